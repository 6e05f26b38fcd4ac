// Finds the installed face for a logical font through fontconfig: by face name, weight,
// italic and pitch, with fontconfig's substitutes for names that are not installed.
#pragma once

#include <optional>
#include <string>

#include "win16/windows.h"

struct _FcConfig;

namespace win16 {

struct FontMatch {
    std::string file;
    int index = 0;
    bool embolden = false;  // the face is lighter than asked: thicken its glyphs
    bool oblique = false;   // the face is upright and italic was asked: slant its glyphs
};

class FontMatcher {
public:
    FontMatcher();
    ~FontMatcher();
    FontMatcher(const FontMatcher&) = delete;
    FontMatcher& operator=(const FontMatcher&) = delete;

    // Nothing when fontconfig knows no face at all.
    std::optional<FontMatch> match(const LOGFONT& font) const;

private:
    _FcConfig* config_;
};

}  // namespace win16
