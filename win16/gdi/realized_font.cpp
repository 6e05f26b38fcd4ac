// Sizing a FreeType face the way the platform sizes its fonts, and rendering its glyphs.
#include "win16/gdi/realized_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

#include "win16/base/ansi.h"
#include "win16/gdi/free_type_library.h"

namespace win16 {

namespace {

constexpr int kDefaultCellHeight = 12;
constexpr double kMaxEmPixels = 2048;  // beyond any screen; bounds a glyph's memory

// Halves round up for negative values too: 2.5 gives 3 and -2.5 gives -2.
int roundToInt(double v) { return int(std::floor(v + 0.5)); }

}  // namespace

std::shared_ptr<RealizedFont> RealizedFont::open(std::shared_ptr<FreeTypeLibrary> library,
                                                 const FontMatch& match, const LOGFONT& font,
                                                 int deviceHeight) {
    if (!library || !library->get()) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library->get(), match.file.c_str(), match.index, &face)) return nullptr;
    // Sizing below scales outlines, so a bitmap-only face is refused. No RealizedFont owns the
    // face yet, so it is released by hand.
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    // From here on the destructor releases the face.
    std::shared_ptr<RealizedFont> f(new RealizedFont(std::move(library), face, match));
    f->measure(font, deviceHeight);
    return f;
}

RealizedFont::RealizedFont(std::shared_ptr<FreeTypeLibrary> library, FT_FaceRec_* face, const FontMatch& match)
    : library_(std::move(library)), face_(face), embolden_(match.embolden), oblique_(match.oblique) {
    // Symbol fonts map the ANSI bytes into the private use area.
    if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE) && !FT_Select_Charmap(face_, FT_ENCODING_MS_SYMBOL))
        symbolMap_ = true;
}

// The body runs before the members are destroyed, so library_ still holds the FreeType library
// while the face is released.
RealizedFont::~RealizedFont() { FT_Done_Face(face_); }

void RealizedFont::measure(const LOGFONT& font, int deviceHeight) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
    // Without usable Windows metrics the face's own are used; its descender is negative below the
    // baseline, hence the sign change.
    bool winMetrics = os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0;
    double winAscent = winMetrics ? os2->usWinAscent : face_->ascender;
    double winDescent = winMetrics ? os2->usWinDescent : -face_->descender;
    double upem = face_->units_per_EM;
    double cellUnits = std::max(winAscent + winDescent, 1.0);

    // Negative: the em is that many pixels; positive (or the default): the cell is.
    int cellAsked = deviceHeight > 0 ? deviceHeight : deviceHeight == 0 ? kDefaultCellHeight : 0;
    // With 2048 units per em and a cell of 1854 + 434 = 2288 units, a height of 16 gives an em of
    // 16 * 2048 / 2288 = 14.32 pixels, while -16 gives exactly 16.
    double em = cellAsked ? cellAsked * upem / cellUnits : -double(deviceHeight);
    em = std::clamp(em, 1.0, kMaxEmPixels);
    // The size is in 1/64 points, and at 72 dpi a point is one pixel. It must be set before the
    // glyphs are loaded for their advances below.
    FT_Set_Char_Size(face_, 0, FT_F26Dot6(std::lround(em * 64)), 72, 72);
    double scale = em / upem;

    FontMetrics& m = metrics_;
    m.ascent = roundToInt(winAscent * scale);
    m.descent = roundToInt(winDescent * scale);
    // Rounding the two parts separately can miss the requested cell by one: 12.5 and 3.5 become 13
    // + 4 for 16, so the descent drops to 3. A larger gap, as when the em was clamped, is left
    // alone.
    if (cellAsked && std::abs(m.ascent + m.descent - cellAsked) <= 1) m.descent = cellAsked - m.ascent;
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - roundToInt(em));
    if (hhea) {
        // External leading is what the hhea line spacing adds beyond the cell; a negative result
        // counts as none.
        double gap = hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
        m.externalLeading = std::max(0, roundToInt(gap * scale));
    }

    // Advances are in 1/64 pixel, and adding 32 rounds to the nearest: 480 (7.5 pixels) gives 8.
    // This loop must precede the average and maximum widths, which read advances_.
    for (int c = 0; c < 256; ++c)
        if (loadGlyph(BYTE(c))) advances_[c] = int((face_->glyph->advance.x + 32) >> 6);
    m.aveCharWidth = os2 && os2->xAvgCharWidth > 0 ? roundToInt(os2->xAvgCharWidth * scale) : advances_['x'];
    m.maxCharWidth = std::max(roundToInt(face_->max_advance_width * scale),
                              *std::max_element(advances_.begin(), advances_.end()));
    m.weight = embolden_ ? FW_BOLD : os2 ? os2->usWeightClass : (face_->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
    m.italic = oblique_ || (face_->style_flags & FT_STYLE_FLAG_ITALIC);
    m.fixedPitch = FT_IS_FIXED_WIDTH(face_);
    m.underline = font.lfUnderline;
    m.strikeOut = font.lfStrikeOut;

    m.underlineThickness = std::max(1, roundToInt(face_->underline_thickness * scale));
    // Font positions count up from the baseline, rows down from the cell's top: with ascent 13, a
    // position of -2 pixels centres the line on row 15.
    int underlineCentre = m.ascent - roundToInt(face_->underline_position * scale);
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    m.underlineTop = std::clamp(underlineCentre - m.underlineThickness / 2, 0, std::max(0, m.height - m.underlineThickness));
    double strikeSize = os2 && os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize : face_->underline_thickness;
    double strikePosition = os2 && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : winAscent / 3;
    m.strikeOutThickness = std::max(1, roundToInt(strikeSize * scale));
    m.strikeOutTop = std::clamp(m.ascent - roundToInt(strikePosition * scale), 0, std::max(0, m.height - 1));
}

// The result lies in the face's single glyph slot, so a caller must read it before the next load.
bool RealizedFont::loadGlyph(BYTE c) {
    char32_t code = codePointFromAnsi(char(c));
    FT_UInt index = FT_Get_Char_Index(face_, symbolMap_ ? 0xF000 + c : code);
    // Some symbol fonts map the plain byte instead of 0xF000 plus it. An index still 0 loads the
    // font's missing-glyph shape.
    if (!index && symbolMap_) index = FT_Get_Char_Index(face_, c);
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP)) return false;
    if (embolden_) FT_GlyphSlot_Embolden(face_->glyph);
    if (oblique_) FT_GlyphSlot_Oblique(face_->glyph);
    return true;
}

const Glyph& RealizedFont::glyph(BYTE c) {
    Glyph& g = glyphs_[c];
    if (rendered_[c]) return g;
    // Marked before the work, so a glyph that fails is not tried again on each call.
    rendered_[c] = true;
    ++glyphsRendered_;
    if (!loadGlyph(c) || FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL)) return g;
    const FT_Bitmap& bitmap = face_->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return g;
    g.left = face_->glyph->bitmap_left;
    g.top = face_->glyph->bitmap_top;
    g.width = int(bitmap.width);
    g.height = int(bitmap.rows);
    g.coverage.resize(std::size_t(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
        // The pitch is the signed byte step between rows and may exceed the width, whereas
        // coverage is packed without padding.
        const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
        for (int x = 0; x < g.width; ++x) {
            // Mono rows hold eight pixels a byte, leftmost in the highest bit: x = 10 reads bit 5
            // of byte 1. A set bit becomes full coverage.
            std::uint8_t v = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY
                                 ? row[x]
                                 : ((row[x / 8] >> (7 - x % 8)) & 1) ? 255 : 0;
            g.coverage[std::size_t(y) * g.width + x] = v;
        }
    }
    return g;
}

}  // namespace win16
