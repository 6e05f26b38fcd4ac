// Code page 1252: Latin-1 plus the typographic characters in 0x80..0x9F.
#include "win16/base/ansi.h"

#include <algorithm>
#include <array>

namespace win16 {

namespace {

// The characters of 0x80..0x9F. The five unassigned bytes stand for the C1 controls of the
// same value, as the platform's own conversion does, so every byte survives a round trip.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Outside 0x80..0x9F the byte equals the code point; the rest is searched in the table, whose
// index plus 0x80 is the byte. U+20AC at index 0 gives 0x80, and U+0081 is found at index 1.
// U+0080 is in neither place and gives nothing.
std::optional<unsigned char> byteOf(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == cp) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// Three bytes at most are enough, since the set's highest character is U+2122. U+20AC becomes E2
// 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `text[i]`, advancing i; nothing for a malformed one.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& i) {
    // Needs i < text.size(). The index moves on even when the sequence proves malformed, so after
    // a failure it may stand in the middle of one.
    unsigned char lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    int extra;
    char32_t cp;
    // The leading one bits of the first byte tell how many bytes follow; the mask keeps its
    // payload.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07;
    } else {
        // A continuation byte without a lead, or a byte from 0xF8 on.
        return std::nullopt;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size()) return std::nullopt;
        unsigned char next = static_cast<unsigned char>(text[i++]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Indexed by the number of following bytes. C1 81 decodes to 0x41, below the 0x80 that two
    // bytes must reach, and is refused.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[extra]) return std::nullopt;  // overlong forms hide characters
    return cp;
}

}  // namespace

// All or nothing: one bad character discards the whole text, while an empty text gives an empty
// string. Surrogates and values beyond Unicode pass the decoder but have no byte in byteOf, so
// they fail here too.
std::optional<std::string> ansiFromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        std::optional<char32_t> cp = nextCodePoint(utf8, i);
        if (!cp) return std::nullopt;
        std::optional<unsigned char> byte = byteOf(*cp);
        if (!byte) return std::nullopt;
        out += char(*byte);
    }
    return out;
}

std::string utf8FromAnsi(std::string_view ansi) {
    std::string out;
    // Only a lower bound, as bytes from 0x80 on grow to two or three.
    out.reserve(ansi.size());
    for (char c : ansi) appendUtf8(out, codePointFromAnsi(c));
    return out;
}

char32_t codePointFromAnsi(char c) {
    // Where char is signed, a byte from 0x80 on would be negative and miss the table's range
    // without this cast.
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

// Most pairs lie 0x20 apart; those that involve 0x80..0x9F do not and are listed singly.
char ansiUpper(char c) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return char(b - 0x20);
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return char(b - 0x20);  // à..þ, not ÷
    switch (b) {
        case 0x9A: return char(0x8A);  // š
        case 0x9C: return char(0x8C);  // œ
        case 0x9E: return char(0x8E);  // ž
        case 0xFF: return char(0x9F);  // ÿ
        default: return c;             // ß and µ have no capital of one character
    }
}

char ansiLower(char c) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') return char(b + 0x20);
    // The range must end at 0xDE: ß at 0xDF would otherwise turn into ÿ at 0xFF.
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return char(b + 0x20);  // À..Þ, not ×
    switch (b) {
        case 0x8A: return char(0x9A);
        case 0x8C: return char(0x9C);
        case 0x8E: return char(0x9E);
        case 0x9F: return char(0xFF);
        default: return c;
    }
}

// Orders by the value of the lowercase bytes, not by a dictionary: "_" (0x5F) comes before "A",
// which counts as 0x61. When one text begins the other, the shorter comes first.
int ansiCompareIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int x = static_cast<unsigned char>(ansiLower(a[i]));
        int y = static_cast<unsigned char>(ansiLower(b[i]));
        if (x != y) return x - y;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace win16
