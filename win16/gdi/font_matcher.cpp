// LOGFONT to fontconfig pattern and back to a face file.
#include "win16/gdi/font_matcher.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "win16/base/ansi.h"

namespace win16 {

namespace {

// The generic family for the pitch and family bits, tried after the face name.
const char* genericFamily(BYTE pitchAndFamily) {
    // The family bits decide first and the pitch bits only break the tie: FF_ROMAN with
    // FIXED_PITCH still gives "serif", while a font with no known family and FIXED_PITCH gives
    // "monospace".
    switch (pitchAndFamily & 0xF0) {
        case FF_ROMAN: return "serif";
        case FF_SWISS: return "sans-serif";
        case FF_MODERN: return "monospace";
        default: return (pitchAndFamily & 0x03) == FIXED_PITCH ? "monospace" : "sans-serif";
    }
}

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

struct CharSetDeleter {
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* o) const { FcObjectSetDestroy(o); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* f) const { FcFontSetDestroy(f); }
};

// The printable characters of the Windows ANSI set.
std::unique_ptr<FcCharSet, CharSetDeleter> ansiCharacters() {
    std::unique_ptr<FcCharSet, CharSetDeleter> set(FcCharSetCreate());
    // The counter is an int because a byte-sized one would wrap from 0xFF to 0 and never end the
    // loop.
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        char32_t code = codePointFromAnsi(char(byte));
        // Control characters have no glyphs to ask for; requiring them would drop usable fonts
        // from the list.
        bool control = code == 0x7F || (code >= 0x80 && code <= 0x9F);
        if (!control) FcCharSetAddChar(set.get(), FcChar32(code));
    }
    return set;
}

// The face's name as Windows programs know it: fontconfig lists a face's typographic family
// first and its own (with "Condensed", "Light" and the like) last; English names come first.
std::optional<std::string> faceName(FcPattern* font) {
    // Each accepted name overwrites the one before, so the last English name wins, and the last
    // name in another language serves only when there is no English one: "DejaVu Sans" followed by
    // "DejaVu Sans Condensed" gives the latter.
    std::optional<std::string> chosen, any;
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        std::optional<std::string> ansi = ansiFromUtf8(reinterpret_cast<const char*>(family));
        // A name must fit lfFaceName with its terminator, or a program could not pass it back in a
        // LOGFONT.
        if (!ansi || ansi->empty() || ansi->size() >= LF_FACESIZE) continue;
        FcChar8* lang = nullptr;
        // A name without a language tag counts as English.
        bool english = FcPatternGetString(font, FC_FAMILYLANG, i, &lang) != FcResultMatch ||
                       std::strncmp(reinterpret_cast<const char*>(lang), "en", 2) == 0;
        (english ? chosen : any) = ansi;
    }
    return chosen ? chosen : any;
}

}  // namespace

// The configuration is this object's own and is null when loading fails, which both queries check
// before using it.
FontMatcher::FontMatcher() : config_(FcInitLoadConfigAndFonts()) {}

FontMatcher::~FontMatcher() {
    if (config_) FcConfigDestroy(config_);
}

std::optional<FontMatch> FontMatcher::match(const LOGFONT& font) const {
    if (!config_) return std::nullopt;
    Pattern pattern(FcPatternCreate());
    // The name may fill all of lfFaceName without a terminator; the extra zero byte ends it.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, font.lfFaceName, LF_FACESIZE);
    // fontconfig prefers families in the order they are added, so the asked name must precede the
    // generic one. An empty name leaves the generic family alone.
    if (face[0]) FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(genericFamily(font.lfPitchAndFamily)));
    // A weight of 0 (FW_DONTCARE) means normal. fontconfig has its own weight scale, hence the
    // conversion: 700 becomes 200.
    int weight = font.lfWeight > 0 ? font.lfWeight : FW_NORMAL;
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, font.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if ((font.lfPitchAndFamily & 0x03) == FIXED_PITCH) FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result;
    Pattern found(FcFontMatch(config_, pattern.get(), &result));
    FcChar8* file = nullptr;
    // The string belongs to `found`, so it is copied into the result while `found` lives.
    if (!found || FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    FontMatch m;
    m.family = faceName(found.get()).value_or(std::string());
    m.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(found.get(), FC_INDEX, 0, &m.index);
    // fontconfig's own rules ask for synthetic bold and slant (a shearing matrix); a slant is
    // also ours to add when they leave an italic request upright.
    FcBool embolden = FcFalse;
    FcPatternGetBool(found.get(), FC_EMBOLDEN, 0, &embolden);
    m.embolden = embolden;
    FcMatrix* matrix = nullptr;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(found.get(), FC_SLANT, 0, &slant);
    // Only a nonzero xy term shears; a matrix that merely scales does not count as a slant.
    bool sheared = FcPatternGetMatrix(found.get(), FC_MATRIX, 0, &matrix) == FcResultMatch && matrix->xy != 0;
    m.oblique = sheared || (font.lfItalic && slant == FC_SLANT_ROMAN);
    return m;
}


std::vector<InstalledFace> FontMatcher::installedFaces() const {
    std::vector<InstalledFace> faces;
    if (!config_) return faces;
    Pattern pattern(FcPatternCreate());
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    auto ansi = ansiCharacters();
    // Listing returns only fonts whose character set contains this whole set.
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, ansi.get());
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_WEIGHT, FC_SLANT, nullptr));
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(config_, pattern.get(), objects.get()));
    if (!fonts) return faces;
    for (int i = 0; i < fonts->nfont; ++i) {
        std::optional<std::string> name = faceName(fonts->fonts[i]);
        if (!name) continue;
        // These defaults stand when a face gives no single number for the property.
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(fonts->fonts[i], FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(fonts->fonts[i], FC_SLANT, 0, &slant);
        auto same = [&](const InstalledFace& f) { return ansiCompareIgnoringCase(f.name, *name) == 0; };
        // Faces sharing a name, whatever its letter case, merge into one entry that keeps the
        // first spelling and collects the styles.
        auto it = std::find_if(faces.begin(), faces.end(), same);
        if (it == faces.end()) it = faces.insert(faces.end(), InstalledFace{*name});
        // Four styles must hold every weight: semibold (180) counts as bold, medium (100) and
        // light (50) as regular, and oblique as italic.
        bool bold = weight >= FC_WEIGHT_DEMIBOLD, italic = slant != FC_SLANT_ROMAN;
        (bold ? (italic ? it->boldItalic : it->bold) : (italic ? it->italic : it->regular)) = true;
    }
    // The order uses the comparison that merged the names, so no two entries tie.
    std::sort(faces.begin(), faces.end(), [](const InstalledFace& a, const InstalledFace& b) {
        return ansiCompareIgnoringCase(a.name, b.name) < 0;
    });
    return faces;
}

}  // namespace win16
