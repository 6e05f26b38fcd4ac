// The platform's string services: wsprintf, the ANSI comparisons and case mapping, and the
// conversion between Windows ANSI and UTF-8.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win16/base/ansi.h"
#include "win16/kernel/text_buffer.h"
#include "win16/windows.h"

namespace {

// Formats into a local buffer and returns a copy. On the way it checks for every pattern that the
// returned length counts the characters without the terminator.
template <class... Args>
std::string format(const char* pattern, Args... args) {
    // Twice the 1024 bytes at which wsprintf stops, so no pattern can overrun it.
    char buffer[2048];
    int length = wsprintf(buffer, pattern, args...);
    EXPECT_EQ(length, int(std::strlen(buffer))) << pattern;
    return buffer;
}

struct FormatCase {
    std::string actual;
    const char* expected;
};

TEST(Wsprintf, FormatsAsThe16BitPlatform) {
    // format() runs while the table is built, before the loop compares anything. Arguments are cut
    // to the platform's widths: 40000 - 65536 = -25536, 0x12345 keeps 0x2345 = 9029, and
    // 0x123456789 keeps 0x23456789 = 591751049. A minus flag overrides a zero flag, an unknown
    // conversion prints its letter, and a lone % at the end prints nothing.
    const FormatCase cases[] = {
        {format("%d", 250), "250"},
        {format("%d", -1), "-1"},
        {format("%d", 40000), "-25536"},  // an int is 16 bits
        {format("%d", 0x12345), "9029"},
        {format("%u", -1), "65535"},
        {format("%u", 40000), "40000"},
        {format("%x", 0xBEEF), "beef"},
        {format("%X", 0xBEEF), "BEEF"},
        {format("%x", -1), "ffff"},
        {format("%ld", 100000L), "100000"},
        {format("%ld", -100000L), "-100000"},
        {format("%lu", 4000000000L), "4000000000"},
        {format("%lx", 0xDEADBEEFL), "deadbeef"},
        {format("%ld", 0x123456789L), "591751049"},  // a long is 32 bits
        {format("%02d:%02d", 7, 5), "07:05"},
        {format("%02d", 123), "123"},
        {format("%5d|", 42), "   42|"},
        {format("%-5d|", 42), "42   |"},
        {format("%05d", -42), "-0042"},
        {format("%-05d|", 42), "42   |"},
        {format("%c%c", 'O', 'K'), "OK"},
        {format("[%s]", "Rav"), "[Rav]"},
        {format("[%6s]", "Rav"), "[   Rav]"},
        {format("[%-6s]", "Rav"), "[Rav   ]"},
        {format("[%s]", (const char*)nullptr), "[(null)]"},
        {format("100%%"), "100%"},
        {format("%d%%", 50), "50%"},
        {format("%q"), "q"},
        {format("end%"), "end"},
        {format("%d %s %u", -5, "x", 7), "-5 x 7"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Wsprintf, StopsAt1024BytesWithTheTerminator) {
    std::string longText(3000, 'a');
    char buffer[4096];
    // The filler shows which bytes were written: a '#' that survives was not touched.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(wsprintf(buffer, "%s", longText.c_str()), 1023);
    EXPECT_EQ(buffer[1022], 'a');
    EXPECT_EQ(buffer[1023], '\0');
    EXPECT_EQ(buffer[1024], '#');  // nothing written past the limit

    // Padding counts towards the same limit. In full this would be 1999 spaces and the digit, so
    // the cut falls inside the padding.
    EXPECT_EQ(wsprintf(buffer, "%2000d", 1), 1023);
    EXPECT_EQ(buffer[1023], '\0');
}

TEST(Lstrcmpi, IgnoresLetterCaseOfTheAnsiSet) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // The literal with ß is split because \xDF followed by e would be read as one longer hex
    // escape. That pair differs at the fifth character, where 0xDF is greater than 'S'.
    const Case cases[] = {
        {"abc", "ABC", 0},
        {"Password", "pASSWORD", 0},
        {"\xE4\xF6\xFC", "\xC4\xD6\xDC", 0},  // äöü, ÄÖÜ
        {"\xFF\x9A", "\x9F\x8A", 0},          // ÿš, ŸŠ
        {"", "", 0},
        {"a", "b", -1},
        {"B", "a", 1},
        {"ab", "abc", -1},
        {"abc", "ab", 1},
        {"stra\xDF" "e", "STRASSE", 1},  // ß has no capital: it is no "SS"
    };
    for (const Case& c : cases) {
        int r = lstrcmpi(c.a, c.b);
        // Only the sign of the result is checked, brought to -1, 0 or 1; its size is left open.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    }
}

// Stored passwords are compared with it: only the same bytes are equal, and letter case counts.
TEST(Lstrcmp, ComparesByteForByte) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // The first differing byte decides: in "Sy" against "sY" that is 0x53 against 0x73, hence -1.
    const Case cases[] = {
        {"abc", "abc", 0},
        {"", "", 0},
        {"Sy", "sY", -1},  // equal ignoring case: the stored forms of "AP" and "A3"
        {"abc", "ABC", 1},
        {"\xE4", "\xC4", 1},  // ä, Ä
        {"\x80", "\x7F", 1},  // bytes above 0x7F are not negative
        {"ab", "abc", -1},
        {"abc", "ab", 1},
    };
    for (const Case& c : cases) {
        int r = lstrcmp(c.a, c.b);
        // Unlike the test of lstrcmpi, this takes the result as it is: lstrcmp must return exactly
        // -1, 0 or 1.
        EXPECT_EQ(r, c.sign) << c.a << " / " << c.b;
    }
    // Null compares equal to the empty string.
    EXPECT_EQ(lstrcmp(nullptr, ""), 0);
}

TEST(AnsiUpper, UpperCasesInPlaceKeepingTheLength) {
    // Capitals do not all lie 0x20 below their small letters: ä goes from 0xE4 to 0xC4, but ÿ from
    // 0xFF to 0x9F and š from 0x9A to 0x8A. ß, ÷ and µ stay as they are.
    char text[] = "stra\xDF" "e \xE4\xF6\xFC \xE0\xFE \xF7 \xFF\x9A\x9C\x9E \xB5 abc123!";
    const char expected[] = "STRA\xDF" "E \xC4\xD6\xDC \xC0\xDE \xF7 \x9F\x8A\x8C\x8E \xB5 ABC123!";
    std::size_t length = std::strlen(text);
    EXPECT_EQ(AnsiUpper(text), text);
    EXPECT_STREQ(text, expected);
    EXPECT_EQ(std::strlen(text), length);
}

// A pointer whose value is just a character code stands for that one character. It has to be
// recognised before anything is read through it, and the capital comes back in the same form.
TEST(AnsiUpper, OneCharacterInThePointer) {
    EXPECT_EQ(AnsiUpper((LPSTR)(std::uintptr_t)'a'), (LPSTR)(std::uintptr_t)'A');
    EXPECT_EQ(AnsiUpper((LPSTR)(std::uintptr_t)0xE4), (LPSTR)(std::uintptr_t)0xC4);
}

// Checks both directions, so two small letters sharing one capital would fail: the way back can
// lead to only one of them.
TEST(AnsiCase, LowerUndoesUpperForEveryCapital) {
    for (int b = 1; b < 256; ++b) {
        char c = char(b);
        char upper = win16::ansiUpper(c);
        if (upper != c) {
            EXPECT_EQ(win16::ansiLower(upper), c) << "byte " << b;
        }
        char lower = win16::ansiLower(c);
        if (lower != c) {
            EXPECT_EQ(win16::ansiUpper(lower), c) << "byte " << b;
        }
    }
    // Neither has a partner in the set. A plain shift by 0x20 would turn ß into 0xBF and × into
    // 0xF7, which is ÷.
    EXPECT_EQ(win16::ansiUpper('\xDF'), '\xDF');  // ß
    EXPECT_EQ(win16::ansiLower('\xD7'), '\xD7');  // ×
}

TEST(KernelStrings, LengthAndCopy) {
    EXPECT_EQ(lstrlen("control.ini"), 11);
    EXPECT_EQ(lstrlen(""), 0);
    EXPECT_EQ(lstrlen(nullptr), 0);
    // Filled to the last place, so the comparison below also proves that the terminator was
    // copied.
    char buffer[16] = "xxxxxxxxxxxxxxx";
    EXPECT_EQ(lstrcpy(buffer, "Rav 3"), buffer);
    EXPECT_STREQ(buffer, "Rav 3");
}

TEST(CopyToBuffer, CutsToTheSizeLessOne) {
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // Size 6 leaves room for five characters and the terminator at index 5, so index 6 keeps its
    // '#'. With size 1 only the terminator fits; with size 0 or a null buffer the result is 0.
    EXPECT_EQ(win16::copyToBuffer("PWProtected", buffer, 6), 5);
    EXPECT_STREQ(buffer, "PWPro");
    EXPECT_EQ(buffer[6], '#');
    EXPECT_EQ(win16::copyToBuffer("ab", buffer, 8), 2);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(win16::copyToBuffer("ab", buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(win16::copyToBuffer("ab", buffer, 0), 0);
    EXPECT_EQ(win16::copyToBuffer("ab", nullptr, 8), 0);
}

TEST(AnsiConversion, EveryByteSurvivesARoundTrip) {
    std::string all;
    // Byte 0 is left out, and the other 255 values must each come back as the same byte.
    for (int b = 1; b < 256; ++b) all += char(b);
    std::optional<std::string> back = win16::ansiFromUtf8(win16::utf8FromAnsi(all));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, all);
}

TEST(AnsiConversion, KnowsTheWindowsCharacters) {
    EXPECT_EQ(win16::ansiFromUtf8("\xC3\x84ndere Kennwort..."), "\xC4ndere Kennwort...");
    EXPECT_EQ(win16::ansiFromUtf8("\xE2\x82\xAC"), "\x80");      // €
    EXPECT_EQ(win16::ansiFromUtf8("\xE2\x80\x93"), "\x96");      // –
    EXPECT_EQ(win16::ansiFromUtf8("\xC5\xB8"), "\x9F");          // Ÿ
    EXPECT_EQ(win16::utf8FromAnsi("\x80\xDF"), "\xE2\x82\xAC\xC3\x9F");
    // Between 0x80 and 0x9F a byte is not its own code point: 0x9F is U+0178, whereas 0xE4 is
    // U+00E4.
    EXPECT_EQ(win16::codePointFromAnsi('\x9F'), U'\u0178');
    EXPECT_EQ(win16::codePointFromAnsi('\xE4'), U'\u00E4');
}

TEST(AnsiConversion, RefusesWhatTheSetCannotHold) {
    const char* refused[] = {
        "\xC4\x80",          // Ā: outside the set
        "\xE2\x86\x92",      // →
        "\xF0\x9F\x98\x80",  // an emoji
        "\xC3",              // a sequence cut short
        "\xC0\xAF",          // an overlong '/'
        "\xFF",              // no UTF-8 at all
        "\xC2\x80",          // U+0080 is not one of the set's characters
    };
    // One character that does not fit refuses the whole text; no substitute is put in its place.
    for (const char* text : refused) EXPECT_FALSE(win16::ansiFromUtf8(text)) << text;
}

}  // namespace
