// LOGFONT to fontconfig pattern and back to a face file.
#include "win16/gdi/font_matcher.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <memory>

namespace win16 {

namespace {

// The generic family for the pitch and family bits, tried after the face name.
const char* genericFamily(BYTE pitchAndFamily) {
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

}  // namespace

FontMatcher::FontMatcher() : config_(FcInitLoadConfigAndFonts()) {}

FontMatcher::~FontMatcher() {
    if (config_) FcConfigDestroy(config_);
}

std::optional<FontMatch> FontMatcher::match(const LOGFONT& font) const {
    if (!config_) return std::nullopt;
    Pattern pattern(FcPatternCreate());
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, font.lfFaceName, LF_FACESIZE);
    if (face[0]) FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(genericFamily(font.lfPitchAndFamily)));
    int weight = font.lfWeight > 0 ? font.lfWeight : FW_NORMAL;
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, font.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if ((font.lfPitchAndFamily & 0x03) == FIXED_PITCH) FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result;
    Pattern found(FcFontMatch(config_, pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!found || FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    FontMatch m;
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
    bool sheared = FcPatternGetMatrix(found.get(), FC_MATRIX, 0, &matrix) == FcResultMatch && matrix->xy != 0;
    m.oblique = sheared || (font.lfItalic && slant == FC_SLANT_ROMAN);
    return m;
}

}  // namespace win16
