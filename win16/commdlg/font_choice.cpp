// The Font dialog's styles, sizes and point conversions.
#include "win16/commdlg/font_choice.h"

#include <array>

#include "win16/base/ansi.h"

namespace win16 {

namespace {

constexpr int kPointsPerInch = 72;
constexpr int kMaxPoints = 999;
constexpr std::array<int, 16> kSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr std::array<FontStyle, 4> kStyles = {FontStyle::Regular, FontStyle::Italic, FontStyle::Bold,
                                              FontStyle::BoldItalic};

// Adding half the denominator rounds to the nearest whole number, halves upwards. This holds for
// numerators that are not negative, since integer division cuts towards zero.
int roundedQuotient(long numerator, long denominator) {
    return int((numerator + denominator / 2) / denominator);
}

}  // namespace

const char* styleName(FontStyle style) {
    switch (style) {
        case FontStyle::Italic: return "Kursiv";
        case FontStyle::Bold: return "Fett";
        case FontStyle::BoldItalic: return "Fett Kursiv";
        default: return "Standard";
    }
}

std::optional<FontStyle> styleNamed(std::string_view name) {
    for (FontStyle s : kStyles)
        if (ansiCompareIgnoringCase(styleName(s), name) == 0) return s;
    return std::nullopt;
}

// The order here is the order of the style list, and its first entry is the dialog's fallback
// style.
std::vector<FontStyle> stylesOf(const InstalledFace& face) {
    std::vector<FontStyle> styles;
    if (face.regular) styles.push_back(FontStyle::Regular);
    if (face.italic) styles.push_back(FontStyle::Italic);
    if (face.bold) styles.push_back(FontStyle::Bold);
    if (face.boldItalic) styles.push_back(FontStyle::BoldItalic);
    return styles;
}

FontStyle styleOf(const LOGFONT& font) {
    // Weights from 600 up count as bold, so 700 and 900 both do, while 500 counts as regular.
    bool bold = font.lfWeight >= FW_SEMIBOLD;
    if (font.lfItalic) return bold ? FontStyle::BoldItalic : FontStyle::Italic;
    return bold ? FontStyle::Bold : FontStyle::Regular;
}

bool isBold(FontStyle style) { return style == FontStyle::Bold || style == FontStyle::BoldItalic; }
bool isItalic(FontStyle style) { return style == FontStyle::Italic || style == FontStyle::BoldItalic; }

std::span<const int> offeredSizes() { return kSizes; }

std::optional<int> parsePoints(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Three characters at most keep the sum below from overflowing; a padded 0012 is refused too.
    if (text.empty() || text.size() > 3) return std::nullopt;
    int points = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        points = points * 10 + (c - '0');
    }
    // Zero gets this far, as 0 or 000, and is refused here.
    if (points < 1 || points > kMaxPoints) return std::nullopt;
    return points;
}

// With 13 pixels at 96 per inch: 13 * 72 = 936, plus 48 is 984, divided by 96 gives 10.
int pointsForEm(int pixels, int pixelsPerInch) {
    return roundedQuotient(long(pixels) * kPointsPerInch, pixelsPerInch);
}

// With 10 points at 96 per inch: 960 plus 36 is 996, divided by 72 gives 13, returned as -13. The
// sign is applied after the rounding, which needs a positive value.
int heightForPoints(int points, int pixelsPerInch) {
    return -roundedQuotient(long(points) * pixelsPerInch, kPointsPerInch);
}

}  // namespace win16
