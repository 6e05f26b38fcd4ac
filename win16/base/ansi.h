// The Windows ANSI character set (code page 1252): conversion from and to UTF-8 and the
// platform's letter case, which keeps the length of a text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win16 {

// Nothing when the text is no valid UTF-8 or holds a character outside the set.
std::optional<std::string> ansiFromUtf8(std::string_view utf8);
std::string utf8FromAnsi(std::string_view ansi);
// The Unicode character of one byte of the set.
char32_t codePointFromAnsi(char c);

char ansiUpper(char c);
char ansiLower(char c);
// Compares ignoring the letter case of the set: below 0, 0 or above 0.
int ansiCompareIgnoringCase(std::string_view a, std::string_view b);

}  // namespace win16
