// Logical fonts to faces: matches through fontconfig, opens with FreeType and keeps the faces
// made last, so that a font made again from the same LOGFONT finds its rendered glyphs.
#pragma once

#include <memory>
#include <vector>

#include "win16/gdi/realized_font.h"

namespace win16 {

class FontMatcher;
class FreeTypeLibrary;

class FontEngine {
public:
    FontEngine();
    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    // The face for `font` at `deviceHeight` pixels (as lfHeight means it); null when no face
    // can be had.
    std::shared_ptr<RealizedFont> realize(const LOGFONT& font, int deviceHeight);
    // The installed faces a program may choose from, and the one the platform draws `font` in
    // (empty when there is none).
    std::vector<InstalledFace> installedFaces();
    std::string drawnFace(const LOGFONT& font);

private:
    FontMatcher& matcher();

    struct Entry {
        LOGFONT font;
        int height;
        std::shared_ptr<RealizedFont> realized;
        unsigned long lastUse;
    };
    static constexpr std::size_t kKept = 16;

    std::unique_ptr<FontMatcher> matcher_;  // made on first use: fontconfig reads its cache then
    std::shared_ptr<FreeTypeLibrary> library_;
    std::vector<Entry> kept_;
    unsigned long uses_ = 0;
    bool toldNoFont_ = false;
};

}  // namespace win16
