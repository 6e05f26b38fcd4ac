// Finds the installed face for a logical font through fontconfig: by face name, weight,
// italic and pitch, with fontconfig's substitutes for names that are not installed; and lists
// the installed faces as the platform offers them to programs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win16/windows.h"

struct _FcConfig;

namespace win16 {

struct FontMatch {
    std::string family;  // the face's name as the platform lists it (ANSI)
    std::string file;
    int index = 0;
    bool embolden = false;  // the face is lighter than asked: thicken its glyphs
    bool oblique = false;   // the face is upright and italic was asked: slant its glyphs
};

// A scalable face that covers the Windows ANSI set, and which of its four styles it has.
struct InstalledFace {
    std::string name;  // ANSI
    bool regular = false, italic = false, bold = false, boldItalic = false;
};

class FontMatcher {
public:
    FontMatcher();
    ~FontMatcher();
    FontMatcher(const FontMatcher&) = delete;
    FontMatcher& operator=(const FontMatcher&) = delete;

    // Nothing when fontconfig knows no face at all.
    std::optional<FontMatch> match(const LOGFONT& font) const;
    // Every such face once, sorted by name without regard to letter case: one fontconfig query.
    std::vector<InstalledFace> installedFaces() const;

private:
    _FcConfig* config_;
};

}  // namespace win16
