// The characters of the Windows ANSI set (code page 1252) as Unicode code points, for looking
// up glyphs. The bytes the set leaves undefined map to the control characters of the same
// value, as the platform's own conversion does.
#pragma once

#include <array>

#include "win16/windows.h"

namespace win16 {

inline char32_t unicodeFromAnsi(BYTE c) {
    static constexpr std::array<char16_t, 32> k80to9F = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    return c >= 0x80 && c < 0xA0 ? k80to9F[c - 0x80] : char32_t(c);
}

}  // namespace win16
