// The static control on a small screen: text broken at words and at line breaks, the &
// underline and SS_NOPREFIX, grey text when disabled, icons set with STM_SETICON, and the
// black and grey frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/platform_run.h"
#include "win16/task/platform.h"

using tivoran::test::PlatformRun;
using win16::Rect;
using win16::Script;
using win16::ScriptHost;

namespace {

// The colour of the parent's background brush. A pixel of this colour inside the static means that
// nothing was drawn there.
constexpr std::uint32_t kFace = 0xC0C0C0;
// The helpers below search only this rectangle; right and bottom are the first column and row
// outside it.
constexpr Rect kPlace{0, 0, 120, 70};  // the static, at the screen's top-left

struct StaticCase {
    const char* text;
    DWORD style;
};

// Shows one static over a grey parent that covers the screen, then waits for the script.
int runStatic(const StaticCase& c) {
    static StaticCase current;
    // Copies the pointer to the text, not the text itself, so callers pass string literals.
    current = c;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Parent";
    // A class may name a system colour instead of a brush, written as its index plus one so that
    // index 0 is not taken for no brush.
    wc.hbrBackground = HBRUSH(WORD(COLOR_BTNFACE + 1));
    RegisterClass(&wc);
    HWND parent = CreateWindowEx(0, "Parent", "", WS_POPUP | WS_VISIBLE, 0, 0, 160, 90, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    // The id 5 is how the script steps find the control again with GetDlgItem. The case's style
    // chooses the kind of static.
    CreateWindowEx(0, "Static", current.text, WS_CHILD | WS_VISIBLE | current.style, kPlace.left, kPlace.top,
                   kPlace.width(), kPlace.height(), parent, HMENU(WORD(5)), HINSTANCE{}, nullptr);
    MSG msg;
    while (GetMessage(&msg, HWND{}, 0, 0)) DispatchMessage(&msg);
    // The tests expect 3 from the run, so they fail if the loop ends by WM_QUIT and this 0 comes
    // back.
    return 0;
}

PlatformRun screen() {
    PlatformRun run;
    run.options.width = 160;
    run.options.height = 90;
    return run;
}

// All three channels must be below 0x60. Black text passes, while the face at 0xC0 and a grey of
// 0x80 do not, which is what lets the disabled label count as having no dark pixel.
bool dark(std::uint32_t p) { return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60; }

// The bands of rows that hold dark pixels: one per line of text.
int textLines(const win16::Framebuffer& s) {
    int bands = 0;
    bool inBand = false;
    for (int y = kPlace.top; y < kPlace.bottom; ++y) {
        bool any = false;
        for (int x = kPlace.left; x < kPlace.right; ++x) any = any || dark(s.at(x, y));
        // A band starts only where a dark row follows one without dark pixels. An empty line of
        // text therefore adds nothing, and two lines count as two only if a light row lies between
        // them.
        if (any && !inBand) ++bands;
        inBand = any;
    }
    return bands;
}

// The rightmost column with dark pixels.
int textRight(const win16::Framebuffer& s) {
    // Stays -1 when no pixel is dark, which no real column can be; the disabled label is tested
    // against it.
    int right = -1;
    for (int y = kPlace.top; y < kPlace.bottom; ++y)
        for (int x = kPlace.left; x < kPlace.right; ++x)
            if (dark(s.at(x, y))) right = std::max(right, x);
    return right;
}

int darkPixels(const win16::Framebuffer& s) {
    int n = 0;
    for (int y = kPlace.top; y < kPlace.bottom; ++y)
        for (int x = kPlace.left; x < kPlace.right; ++x) n += dark(s.at(x, y));
    return n;
}

// Shows one static and hands the screen to `check` at time 10. The check has run by the time look
// returns, so callers can store results in local variables and compare them afterwards.
template <class Check>
void look(const StaticCase& c, Check check) {
    PlatformRun run = screen();
    run.script = Script::Builder().at(10, [&](ScriptHost& host) { check(host.screen()); }).build();
    EXPECT_EQ(run.run([&] { return runStatic(c); }), 3);
}

struct LinesCase {
    const char* text;
    DWORD style;
    int lines;
    friend void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.text; }
};

class StaticLinesTest : public ::testing::TestWithParam<LinesCase> {};

// Counts what is seen on the screen, not what the control reports, so both the breaking and the
// drawing have to be right.
TEST_P(StaticLinesTest, BreaksAtWordsAndLineBreaks) {
    const LinesCase& c = GetParam();
    look({c.text, c.style}, [&](const win16::Framebuffer& s) { EXPECT_EQ(textLines(s), c.lines) << c.text; });
}

// The second text is too wide for 120 pixels and has to break at a space. The third has four
// lines, one of them empty, and shows three bands. The last one checks that centred text obeys a
// line break too.
INSTANTIATE_TEST_SUITE_P(Table, StaticLinesTest,
                         // No dotted letters: the dot of an i would count as a line of its own.
                         ::testing::Values(LinesCase{"Ochs Kuh", SS_LEFT, 1},
                                           LinesCase{"Rosa Kuh und Ochs am Pflug", SS_LEFT, 2},
                                           LinesCase{"Ochs\nKuh\n\nRoss", SS_LEFT, 3},
                                           LinesCase{"Mond\nKuh", SS_CENTER, 2}),
                         tivoran::test::PrintedName());

// Three runs with the same letters, compared by their pixels. `right` from the first run is the
// measure for the other two, so the order of the runs matters.
TEST(StaticControl, AnAmpersandUnderlinesTheNextLetterUnlessPrefixesAreOff) {
    int plain = 0, prefixed = 0, right = 0, literal = 0;
    look({"Hxx", SS_LEFT}, [&](const win16::Framebuffer& s) {
        plain = darkPixels(s);
        right = textRight(s);
    });
    look({"&Hxx", SS_LEFT}, [&](const win16::Framebuffer& s) {
        prefixed = darkPixels(s);
        EXPECT_EQ(textRight(s), right) << "the & takes no room";
    });
    look({"&Hxx", SS_LEFT | SS_NOPREFIX}, [&](const win16::Framebuffer& s) { literal = textRight(s); });
    // The letters are the same and end at the same column, so additional dark pixels can only be
    // the line under the H.
    EXPECT_GT(prefixed, plain) << "an underline";
    // A visible & pushes the letters to the right, so the last dark column moves.
    EXPECT_GT(literal, right) << "the & shown";
}

TEST(StaticControl, ADisabledLabelIsGrey) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, [](ScriptHost& host) {
                         // Makes sure that the text was there in dark pixels first; otherwise a
                         // label that is not drawn at all would pass the check at 20.
                         EXPECT_GT(textRight(host.screen()), 0);
                         EnableWindow(GetDlgItem(GetActiveWindow(), 5), FALSE);
                     })
                     .at(20, [](ScriptHost& host) {
                         EXPECT_EQ(textRight(host.screen()), -1) << "no dark pixel left";
                     })
                     .build();
    EXPECT_EQ(run.run([] { return runStatic({"Kennwort", SS_LEFT}); }), 3);
}

TEST(StaticControl, AnIconIsSetAndShown) {
    PlatformRun run = screen();
    // Keeps the first icon's pixels from the step at 20 for the comparison at 30.
    static std::vector<std::uint32_t> hand;
    // Copies the 32 x 32 pixels at the screen's top-left, which is the control's own corner, since
    // kPlace starts at (0, 0).
    auto icon = [](const win16::Framebuffer& s) {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) pixels.push_back(s.at(x, y));
        return pixels;
    };
    run.script = Script::Builder()
                     .at(10, [&](ScriptHost& host) {
                         HWND control = GetDlgItem(GetActiveWindow(), 5);
                         // A static made with SS_ICON and an empty text holds no icon; 0 stands
                         // for that here and as the former icon in the first STM_SETICON.
                         EXPECT_EQ(SendMessage(control, STM_GETICON, 0, 0), 0);
                         EXPECT_EQ(icon(host.screen()), std::vector<std::uint32_t>(32 * 32, kFace)) << "no icon yet";
                         HICON stop = LoadIcon(HINSTANCE{}, IDI_HAND);
                         EXPECT_EQ(SendMessage(control, STM_SETICON, stop.value, 0), 0);
                     })
                     .at(20, [&](ScriptHost& host) {
                         hand = icon(host.screen());
                         // Over 200 of the 1024 pixels must differ from the face, so a few stray
                         // ones are not taken for an icon.
                         EXPECT_GT(std::count_if(hand.begin(), hand.end(), [](std::uint32_t p) { return p != kFace; }), 200);
                         HWND control = GetDlgItem(GetActiveWindow(), 5);
                         HICON exclamation = LoadIcon(HINSTANCE{}, IDI_EXCLAMATION);
                         // The answer is the icon that was replaced. Comparing it with a second
                         // LoadIcon also relies on a stock icon having the same handle at each
                         // load.
                         EXPECT_EQ(SendMessage(control, STM_SETICON, exclamation.value, 0), LRESULT(LoadIcon(HINSTANCE{}, IDI_HAND).value));
                         EXPECT_EQ(SendMessage(control, STM_GETICON, 0, 0), LRESULT(exclamation.value));
                     })
                     .at(30, [&](ScriptHost& host) { EXPECT_NE(icon(host.screen()), hand) << "the new icon"; })
                     .build();
    EXPECT_EQ(run.run([] { return runStatic({"", SS_ICON}); }), 3);
}

struct FrameCase {
    DWORD style;
    std::uint32_t edge;
    // Any style other than SS_BLACKFRAME is printed as grey, so a third kind of frame in the table
    // would need a name of its own here.
    friend void PrintTo(const FrameCase& c, std::ostream* os) { *os << (c.style == SS_BLACKFRAME ? "black" : "grey"); }
};

class StaticFrameTest : public ::testing::TestWithParam<FrameCase> {};

// One point on each of three edges, right and bottom being one less than the rectangle's ends. The
// point at (1, 1) must already show the face, so the frame is one pixel thick at that corner; (60,
// 30) shows that the middle is not filled.
TEST_P(StaticFrameTest, DrawsTheEdgesAndLeavesTheInside) {
    const FrameCase& c = GetParam();
    look({"", c.style}, [&](const win16::Framebuffer& s) {
        EXPECT_EQ(s.at(kPlace.left, kPlace.top), c.edge);
        EXPECT_EQ(s.at(kPlace.right - 1, kPlace.top + 20), c.edge);
        EXPECT_EQ(s.at(kPlace.left + 30, kPlace.bottom - 1), c.edge);
        EXPECT_EQ(s.at(kPlace.left + 1, kPlace.top + 1), kFace);
        EXPECT_EQ(s.at(kPlace.left + 60, kPlace.top + 30), kFace);
    });
}

INSTANTIATE_TEST_SUITE_P(Table, StaticFrameTest,
                         ::testing::Values(FrameCase{SS_BLACKFRAME, 0x000000}, FrameCase{SS_GRAYFRAME, 0x808080}),
                         tivoran::test::PrintedName());

}  // namespace
