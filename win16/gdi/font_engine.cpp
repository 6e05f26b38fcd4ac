// The cache of realised fonts, least recently used out first.
#include "win16/gdi/font_engine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "win16/gdi/font_matcher.h"
#include "win16/gdi/free_type_library.h"

namespace win16 {

namespace {

// Whether two logical fonts come out as the same face, whatever their height.
bool sameFace(const LOGFONT& a, const LOGFONT& b) {
    return a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline &&
           a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

}  // namespace

FontEngine::FontEngine() = default;

FontEngine::~FontEngine() {
    kept_.clear();  // the faces go before the library they came from
}

FontMatcher& FontEngine::matcher() {
    if (!matcher_) {
        matcher_ = std::make_unique<FontMatcher>();
        library_ = std::make_shared<FreeTypeLibrary>();
    }
    return *matcher_;
}

std::vector<InstalledFace> FontEngine::installedFaces() { return matcher().installedFaces(); }

std::string FontEngine::drawnFace(const LOGFONT& font) {
    std::optional<FontMatch> match = matcher().match(font);
    return match ? match->family : std::string();
}

std::shared_ptr<RealizedFont> FontEngine::realize(const LOGFONT& font, int deviceHeight) {
    ++uses_;
    for (Entry& e : kept_)
        if (e.height == deviceHeight && sameFace(e.font, font)) {
            e.lastUse = uses_;
            return e.realized;
        }
    std::shared_ptr<RealizedFont> realized;
    if (std::optional<FontMatch> match = matcher().match(font))
        realized = RealizedFont::open(library_, *match, font, deviceHeight);
    // Without a face the dialogs lay out on nothing and shrink to a few pixels: say why, once.
    if (!realized && !toldNoFont_) {
        toldNoFont_ = true;
        std::fprintf(stderr, "win16: no usable font (fontconfig offers no face FreeType can open); text is not "
                             "drawn: install fonts-dejavu-core\n");
    }
    if (kept_.size() == kKept)
        kept_.erase(std::min_element(kept_.begin(), kept_.end(),
                                     [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; }));
    kept_.push_back({font, deviceHeight, realized, uses_});
    return realized;
}

}  // namespace win16
