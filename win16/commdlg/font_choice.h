// What the Font dialog offers and how a choice becomes a LOGFONT: the four styles, the sizes
// in points, and the conversions between points and pixels at the screen's logical inch.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "win16/gdi/font_matcher.h"

namespace win16 {

enum class FontStyle { Regular, Italic, Bold, BoldItalic };

const char* styleName(FontStyle style);  // "Standard", "Kursiv", "Fett", "Fett Kursiv"
std::optional<FontStyle> styleNamed(std::string_view name);  // ignoring letter case
std::vector<FontStyle> stylesOf(const InstalledFace& face);
FontStyle styleOf(const LOGFONT& font);
bool isBold(FontStyle style);
bool isItalic(FontStyle style);

// The sizes the list offers; any whole number of points from 1 to 999 may be typed.
std::span<const int> offeredSizes();
// A typed size: digits with blanks around them, 1 to 999.
std::optional<int> parsePoints(std::string_view text);

// Whole points for an em of `pixels`, and the lfHeight (negative: the em) for `points`.
int pointsForEm(int pixels, int pixelsPerInch);
int heightForPoints(int points, int pixelsPerInch);

}  // namespace win16
