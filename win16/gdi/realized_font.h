// A face at one pixel size: its metrics as the platform reports them and its rendered glyphs,
// kept for the life of the font, so that drawing a text again renders and allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "win16/gdi/font_matcher.h"

struct FT_FaceRec_;

namespace win16 {

class FreeTypeLibrary;

// In pixels; rows count down from the top of the character cell.
struct FontMetrics {
    int height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
    int aveCharWidth = 0, maxCharWidth = 0, weight = FW_NORMAL;
    bool italic = false, underline = false, strikeOut = false, fixedPitch = false;
    int underlineTop = 0, underlineThickness = 1;
    int strikeOutTop = 0, strikeOutThickness = 1;
};

// Anti-aliased coverage (0 to 255) placed from the pen position on the baseline.
struct Glyph {
    int left = 0, top = 0;  // top: rows above the baseline
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
};

class RealizedFont {
public:
    // `deviceHeight` as lfHeight means it, in pixels: negative the character (em) height,
    // positive the cell height, 0 a default. Null when the face cannot be opened.
    static std::shared_ptr<RealizedFont> open(std::shared_ptr<FreeTypeLibrary> library,
                                              const FontMatch& match, const LOGFONT& font,
                                              int deviceHeight);
    ~RealizedFont();
    RealizedFont(const RealizedFont&) = delete;
    RealizedFont& operator=(const RealizedFont&) = delete;

    const FontMetrics& metrics() const { return metrics_; }
    // How far each ANSI character moves the pen, in pixels.
    std::span<const int, 256> advances() const { return advances_; }
    const Glyph& glyph(BYTE c);
    int glyphsRendered() const { return glyphsRendered_; }

private:
    RealizedFont(std::shared_ptr<FreeTypeLibrary> library, FT_FaceRec_* face, const FontMatch& match);
    bool loadGlyph(BYTE c);
    void measure(const LOGFONT& font, int deviceHeight);

    std::shared_ptr<FreeTypeLibrary> library_;
    FT_FaceRec_* face_;
    bool embolden_, oblique_;
    bool symbolMap_ = false;
    FontMetrics metrics_;
    std::array<int, 256> advances_{};
    std::array<Glyph, 256> glyphs_;
    std::array<bool, 256> rendered_{};
    int glyphsRendered_ = 0;
};

}  // namespace win16
