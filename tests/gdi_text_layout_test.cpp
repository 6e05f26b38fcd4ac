// Where DrawText breaks its lines and what each line shows, with made-up character widths:
// line ends, word breaks, & prefixes and tabs.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "win16/gdi/text_layout.h"

using win16::TextLayout;

namespace {

// Every character 2 pixels wide, a space 1.
std::array<int, 256> widths() {
    std::array<int, 256> w;
    w.fill(2);
    w[' '] = 1;
    return w;
}

// One laid-out line as a reader would see it. The three members run in parallel: `underlined`
// holds '^' or a space for the character at the same index of `text`, and `x` holds that
// character's left edge.
struct Shown {
    std::string text;
    std::string underlined;
    std::vector<int> x;
};

// Calls nextLine from position 0 and resumes at `line.next` until the text is used up, so nextLine
// has to move forward on each call or the loop never ends. An empty text gives no lines.
std::vector<Shown> layout(std::string_view text, UINT format, int maxWidth, int tab = 0) {
    static const std::array<int, 256> w = widths();
    TextLayout l(w, format, tab);
    std::vector<Shown> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        TextLayout::Line line = l.nextLine(text, pos, maxWidth);
        Shown s;
        l.forEachShown(text, line, [&](BYTE c, int x, int, bool underlined) {
            s.text += char(c);
            s.underlined += underlined ? '^' : ' ';
            s.x.push_back(x);
        });
        // A second pass measures the line as the last shown character's x plus its advance. A line
        // that shows nothing stays at 0.
        int width = 0;
        l.forEachShown(text, line, [&](BYTE, int x, int advance, bool) { width = x + advance; });
        EXPECT_EQ(width, line.width) << "the line's width is what it shows";
        lines.push_back(s);
        pos = line.next;
    }
    return lines;
}

std::vector<std::string> texts(const std::vector<Shown>& lines) {
    std::vector<std::string> out;
    for (const Shown& s : lines) out.push_back(s.text);
    return out;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(TextLayout, ASingleLineShowsLineEndsAsCharacters) {
    EXPECT_EQ(texts(layout("ab\r\ncd", DT_SINGLELINE | DT_NOPREFIX, 0)), (Lines{"ab\r\ncd"}));
}

TEST(TextLayout, BreaksAtCrLfAndCrLf) {
    EXPECT_EQ(texts(layout("ab\r\ncd\ref\ngh", DT_NOPREFIX, 100)), (Lines{"ab", "cd", "ef", "gh"}));
    EXPECT_EQ(texts(layout("ab\n\ncd", DT_NOPREFIX, 100)), (Lines{"ab", "", "cd"}));
    EXPECT_EQ(texts(layout("ab\n", DT_NOPREFIX, 100)), (Lines{"ab"})) << "a last line end adds no line";
}

TEST(TextLayout, WordBreakEndsALineBeforeTheWordThatWouldNotFit) {
    // "aaa bb" is 6 + 1 + 4 = 11 pixels.
    EXPECT_EQ(texts(layout("aaa bb cc", DT_WORDBREAK, 11)), (Lines{"aaa bb", "cc"}));
    // One pixel less than "aaa bb" needs moves "bb" down, where "bb cc" takes 4 + 1 + 4 = 9 pixels
    // and fits.
    EXPECT_EQ(texts(layout("aaa bb cc", DT_WORDBREAK, 10)), (Lines{"aaa", "bb cc"}));
    EXPECT_EQ(texts(layout("aaa   bb", DT_WORDBREAK, 7)), (Lines{"aaa", "bb"})) << "the spaces at a break go";
    EXPECT_EQ(texts(layout("aaaaaaa bb", DT_WORDBREAK, 6)), (Lines{"aaaaaaa", "bb"})) << "a long word stays whole";
    // The text needs 2 + 8 = 10 pixels, but the only break would come before any word, so the
    // leading spaces stay with the word.
    EXPECT_EQ(texts(layout("  aaaa", DT_WORDBREAK, 4)), (Lines{"  aaaa"})) << "no empty line before a word";
    EXPECT_EQ(texts(layout("aa bb\ncc dd", DT_WORDBREAK, 100)), (Lines{"aa bb", "cc dd"}));
}

TEST(TextLayout, WordBreakDoesNothingOnASingleLine) {
    EXPECT_EQ(texts(layout("aaa bb cc", DT_WORDBREAK | DT_SINGLELINE, 4)), (Lines{"aaa bb cc"}));
}

TEST(TextLayout, PrefixesUnderlineTheLastMarkedCharacterOfALine) {
    std::vector<Shown> lines = layout("&File &Edit", DT_SINGLELINE, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "File Edit");
    EXPECT_EQ(lines[0].underlined, "     ^   ");
    // "File" takes 8 pixels and the space 1. The ampersands take none.
    EXPECT_EQ(lines[0].x[5], 9);
}

TEST(TextLayout, DoubleAmpersandShowsOneAndALastAmpersandShowsNothing) {
    std::vector<Shown> lines = layout("a&&b&", DT_SINGLELINE, 0);
    EXPECT_EQ(lines[0].text, "a&b");
    EXPECT_EQ(lines[0].underlined, "   ");
    EXPECT_EQ(layout("a&&b&", DT_SINGLELINE | DT_NOPREFIX, 0)[0].text, "a&&b&");
}

// With stops every 8 pixels, the tab at 2 leads to 8 and the tab at 10 leads to 16. The last tab
// already stands on a stop and still moves a full one, to 24.
TEST(TextLayout, ExpandsTabsToTheNextStop) {
    std::vector<Shown> lines = layout("a\tb\t\tc", DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX, 0, 8);
    EXPECT_EQ(lines[0].x, (std::vector<int>{0, 2, 8, 10, 16, 24}));
}
