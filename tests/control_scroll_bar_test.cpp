// The scroll bar control driven by the mouse, the keys and the wheel: what its parent receives
// for each part, the repeat while a part is held, the thumb's drag, its look; and the scroll
// bar calls on a control and on a window's own bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/notice_parent.h"
#include "support/platform_run.h"
#include "win16/task/platform.h"

using namespace tivoran::test;
using win16::Script;
using win16::ScriptHost;

namespace {

// Only used to create the bars: the notices are matched by window handle, never by this id.
constexpr int kBarId = 9;
// Set by the code that runs inside a PlatformRun and read by the script's steps in the same run.
// Each run creates its own bar, so a value left from an earlier run must not be used.
HWND bar;

// A vertical bar 17 x 80 at (10, 10) in the parent, so at (20, 20) on the screen, with the
// range 0 to 10 and the thumb at `pos`. Its arrows span screen y 20-37 and 83-100; with the
// thumb at 5 it spans y 52-69, the page areas lie above and below it.
int runBar(int pos) {
    HWND parent = createNoticeParent();
    bar = CreateWindowEx(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 17, 80, parent,
                         HMENU(WORD(kBarId)), HINSTANCE{}, nullptr);
    // The range comes before the position, since a position is kept inside the range in force:
    // asking for 10 needs the upper limit of 10 to be there already.
    SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
    SetScrollPos(bar, SB_CTL, pos, FALSE);
    // The key commands go to the window with the focus; without this line the "keys" case would
    // reach no bar.
    SetFocus(bar);
    return runMessageLoop();
}

PlatformRun screen() { return PlatformRun(320, 120); }

// Reads `bar` at the moment of the call, so it belongs in a script step, after runBar has created
// the window. The position stays 0 except for the two thumb codes.
ScrollNotice vs(WPARAM code, WORD pos = 0) { return {WM_VSCROLL, code, pos, bar.value}; }

// Text for failure messages, with code and position only. A press on the up arrow reads "(0,0)
// (8,0) ", as SB_LINEUP is 0 and SB_ENDSCROLL is 8; an empty list gives an empty string.
std::string describe(const std::vector<ScrollNotice>& list) {
    std::string s;
    for (const ScrollNotice& n : list) s += "(" + std::to_string(n.code) + "," + std::to_string(n.pos) + ") ";
    return s;
}

// The expected notices are plain pairs rather than ScrollNotice values, because the table is built
// before there is a bar whose handle they could hold.
struct BarCase {
    const char* name;
    // Times are the script's milliseconds; all of them must lie before 2000, when the test
    // compares the result.
    std::vector<std::pair<std::uint64_t, const char*>> input;  // at, command
    std::vector<std::pair<WPARAM, WORD>> expected;             // code, position
};

// Lets a failure show the case's name instead of the raw bytes of the struct.
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class ScrollBarInputTest : public ::testing::TestWithParam<BarCase> {};

// Plays one row's input on a bar with the thumb at 5 and compares the whole list of notices, so an
// extra, missing or misplaced one fails as well as a wrong code.
TEST_P(ScrollBarInputTest, TheParentReceives) {
    const BarCase& c = GetParam();
    PlatformRun run = screen();
    Script::Builder script;
    for (const auto& [at, command] : c.input) script.at(at, command);
    // The last input comes at 510, so a repeat that went on after the release would have added
    // many notices by 2000. The step holds its own copy of the case.
    script.at(2000, [c](ScriptHost&) {
        std::vector<ScrollNotice> expected;
        // The handle is added here, not in the table, because only now is `bar` set.
        for (const auto& [code, pos] : c.expected) expected.push_back(vs(code, pos));
        EXPECT_EQ(scrollNotices, expected) << c.name << ": got " << describe(scrollNotices);
        // The parent used here does not answer with SetScrollPos, so even after a drag to 10 the
        // bar must be back at 5.
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 5) << "the parent moves the thumb, not the bar itself";
    });
    run.script = script.build();
    EXPECT_EQ(run.run([] { return runBar(5); }), 3);
}

// Click points are screen positions: y 28 and 92 hit the arrows, 45 and 76 the page areas, 60 the
// thumb. A press at 10 repeats at 410, 460 and 510, and the repeat due at 510 still precedes the
// release, which makes four lines. The thumb's top is y 52 at position 5 and y 67 at 10, so about
// 3 pixels make one position: a pull of 4 gives 6, and a pull to y 200 stops at 10. The wheel at x
// 100 misses the bar, which gets nothing although it has the focus.
INSTANTIATE_TEST_SUITE_P(
    Parts, ScrollBarInputTest,
    ::testing::Values(
        BarCase{"up arrow", {{10, "click 28 28"}}, {{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}},
        BarCase{"down arrow", {{10, "click 28 92"}}, {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}},
        BarCase{"above the thumb", {{10, "click 28 45"}}, {{SB_PAGEUP, 0}, {SB_ENDSCROLL, 0}}},
        BarCase{"below the thumb", {{10, "click 28 76"}}, {{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}},
        BarCase{"a double click is two presses", {{10, "dblclick 28 92"}},
                {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}},
        // Held: at once, after 400 ms, then every 50 ms until the release at 500 ms.
        BarCase{"holding an arrow repeats", {{10, "down 28 92"}, {510, "up 28 92"}},
                {{SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}},
        BarCase{"held off the arrow, it waits", {{10, "down 28 92"}, {20, "move 200 92"}, {510, "up 200 92"}},
                {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}},
        BarCase{"the thumb dragged to the end and let go",
                {{10, "down 28 60"}, {20, "move 28 64"}, {30, "move 28 200"}, {40, "up 28 200"}},
                {{SB_THUMBTRACK, 6}, {SB_THUMBTRACK, 10}, {SB_THUMBPOSITION, 10}, {SB_ENDSCROLL, 0}}},
        BarCase{"the thumb let go where it was", {{10, "down 28 60"}, {20, "up 28 60"}},
                {{SB_THUMBPOSITION, 5}, {SB_ENDSCROLL, 0}}},
        BarCase{"keys", {{10, "key DOWN"}, {20, "key UP"}, {30, "key PAGEDOWN"}, {40, "key HOME"}, {50, "key END"}},
                {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}, {SB_LINEUP, 0}, {SB_ENDSCROLL, 0}, {SB_PAGEDOWN, 0},
                 {SB_ENDSCROLL, 0}, {SB_TOP, 0}, {SB_ENDSCROLL, 0}, {SB_BOTTOM, 0}, {SB_ENDSCROLL, 0}}},
        BarCase{"a notch of the wheel is three lines", {{10, "wheel 28 60 up 1"}},
                {{SB_LINEUP, 0}, {SB_LINEUP, 0}, {SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}},
        BarCase{"the wheel beside the bar", {{10, "wheel 100 60 down 2"}}, {}}),
    NamedCase());

// Drops the top byte, so that the comparisons see only the colour as 0xRRGGBB.
std::uint32_t pixel(ScriptHost& host, int x, int y) { return host.screen().at(x, y) & 0xFFFFFF; }

// At position 10 the thumb starts at y 67, so the page area above it reaches from the arrow at y
// 37 to there. A press at y 40 inverts the whole area, which is why y 45 is looked at: 0xFF - 0xC0
// = 0x3F in each channel. The release must bring the track's 0xC0 back.
TEST(ScrollBarControl, TheThumbShowsThePositionAndAHeldPageAreaIsInverted) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, [](ScriptHost& host) {
                         EXPECT_EQ(pixel(host, 28, 52), 0x000000u) << "the thumb's lower edge at position 0";
                         // TRUE asks for a redraw; the next step reads the same pixel again to see
                         // that the thumb has left it.
                         SetScrollPos(bar, SB_CTL, 10, TRUE);
                     })
                     .at(20, [](ScriptHost& host) {
                         EXPECT_EQ(pixel(host, 28, 52), 0xC0C0C0u) << "the track, now that the thumb is at the end";
                         EXPECT_EQ(pixel(host, 28, 67), 0x000000u) << "the thumb's upper edge at position 10";
                     })
                     .at(30, "down 28 40")
                     .at(31, [](ScriptHost& host) { EXPECT_EQ(pixel(host, 28, 45), 0x3F3F3Fu) << "held: inverted"; })
                     .at(32, "up 28 40")
                     .at(33, [](ScriptHost& host) { EXPECT_EQ(pixel(host, 28, 45), 0xC0C0C0u); })
                     .build();
    EXPECT_EQ(run.run([] { return runBar(0); }), 3);
}

// The steps build on one another: each SetScrollPos must return what the call before it left,
// first 5 from runBar, then 7, and the 99 that was cut to 10 is what the new range then pushes
// down to 3.
TEST(ScrollBarCalls, RangeAndPositionOfAControl) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         EXPECT_EQ(SetScrollPos(bar, SB_CTL, 7, TRUE), 5) << "the old position";
                         EXPECT_EQ(GetScrollPos(bar, SB_CTL), 7);
                         EXPECT_EQ(SetScrollPos(bar, SB_CTL, 99, TRUE), 7);
                         EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10) << "kept in the range";
                         // The lower limit is negative on purpose: limits are signed, and
                         // GetScrollRange must give -4 back unchanged.
                         SetScrollRange(bar, SB_CTL, -4, 3, TRUE);
                         int low = 0, high = 0;
                         GetScrollRange(bar, SB_CTL, &low, &high);
                         EXPECT_EQ(low, -4);
                         EXPECT_EQ(high, 3);
                         EXPECT_EQ(GetScrollPos(bar, SB_CTL), 3) << "a smaller range takes the thumb along";
                         // SB_VERT means the bar in a window's frame, SB_CTL the control itself.
                         // The control stands at 3 here, so a 0 shows that the two are kept apart.
                         EXPECT_EQ(GetScrollPos(bar, SB_VERT), 0) << "a control has no bar of its own";
                         EXPECT_EQ(SetScrollPos(GetParent(bar), SB_CTL, 1, TRUE), 0) << "a window is no control";
                         // A handle that belongs to no window gives 0 as well, the same answer as
                         // a missing bar.
                         EXPECT_EQ(GetScrollPos(HWND(WORD(0x7777)), SB_CTL), 0);
                     })
                     .build();
    EXPECT_EQ(run.run([] { return runBar(5); }), 3);
}

TEST(ScrollBarCalls, AWindowsOwnBarComesAndGoesWithItsRange) {
    PlatformRun run = screen();
    // Static so that the lambdas, which capture nothing, can both set and read it.
    static HWND window;
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         RECT client;
                         GetClientRect(window, &client);
                         // 100 wide, less 2 for the borders and 17 for the bar, plus the 1 column
                         // that bar and border share: 82. WS_VSCROLL at creation is enough to show
                         // the bar, before any range is set.
                         EXPECT_EQ(client.right, 100 - 2 - 17 + 1) << "the bar lies on the border";
                         // A range whose ends are equal leaves nothing to scroll: the bar goes,
                         // its style bit is cleared and the client area grows to 100 - 2 = 98.
                         SetScrollRange(window, SB_VERT, 0, 0, TRUE);
                         EXPECT_FALSE(GetWindowLong(window, GWL_STYLE) & WS_VSCROLL);
                         GetClientRect(window, &client);
                         EXPECT_EQ(client.right, 98);
                         // A real range brings the bar and the style bit back, which the click at
                         // time 20 needs. The position starts from 0, and 9 is cut to the new
                         // limit of 4.
                         SetScrollRange(window, SB_VERT, 0, 4, TRUE);
                         EXPECT_TRUE(GetWindowLong(window, GWL_STYLE) & WS_VSCROLL);
                         EXPECT_EQ(SetScrollPos(window, SB_VERT, 9, TRUE), 0);
                         EXPECT_EQ(GetScrollPos(window, SB_VERT), 4);
                     })
                     .at(20, "click 104 15")  // the upper arrow, at the window's right edge
                     .at(21, [](ScriptHost&) {
                         // The last field is 0 because a bar in the frame has no window of its own
                         // to name; a control would put its handle there.
                         EXPECT_EQ(scrollNotices, (std::vector<ScrollNotice>{{WM_VSCROLL, SB_LINEUP, 0, 0},
                                                                              {WM_VSCROLL, SB_ENDSCROLL, 0, 0}}))
                             << describe(scrollNotices);
                     })
                     .build();
    EXPECT_EQ(run.run([] {
                  HWND parent = createNoticeParent();
                  // A child that passes what its bar says to the parent, so the parent records it.
                  WNDCLASS wc{};
                  wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                      // A frame bar tells its own window, not the parent. Without this hand-over
                      // the list of notices would stay empty.
                      if (message == WM_VSCROLL) return SendMessage(GetParent(hwnd), message, wParam, lParam);
                      return DefWindowProc(hwnd, message, wParam, lParam);
                  };
                  wc.lpszClassName = "Scrolled";
                  RegisterClass(&wc);
                  // On the screen the window spans x 15 to 115 and starts at y 10. Its bar takes
                  // the columns from x 98 on, so the click at (104, 15) lands on the upper arrow.
                  window = CreateWindowEx(0, "Scrolled", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 5, 0,
                                          100, 60, parent, HMENU{}, HINSTANCE{}, nullptr);
                  return runMessageLoop();
              }),
              3);
}

}  // namespace

namespace {

// The codes are the same as for a vertical bar, left counting as up and right as down; only the
// message differs. Being a control, the bar names itself in the last field.
TEST(ScrollBarControl, AHorizontalBarTellsItsParentWithHScroll) {
    PlatformRun run = screen();
    static HWND across;
    run.script = Script::Builder()
                     .at(10, "click 25 28")  // the left arrow
                     .at(20, "click 95 28")  // the right arrow
                     .at(30, [](ScriptHost&) {
                         EXPECT_EQ(scrollNotices, (std::vector<ScrollNotice>{{WM_HSCROLL, SB_LINEUP, 0, across.value},
                                                                              {WM_HSCROLL, SB_ENDSCROLL, 0, across.value},
                                                                              {WM_HSCROLL, SB_LINEDOWN, 0, across.value},
                                                                              {WM_HSCROLL, SB_ENDSCROLL, 0, across.value}}))
                             << describe(scrollNotices);
                     })
                     .build();
    EXPECT_EQ(run.run([] {
                  HWND parent = createNoticeParent();
                  // Width and height are swapped against runBar: the bar spans x 20 to 100 and y
                  // 20 to 37 on the screen, so x 25 lies in the left arrow and x 95 in the right
                  // one.
                  across = CreateWindowEx(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 10, 80, 17, parent,
                                          HMENU(WORD(kBarId)), HINSTANCE{}, nullptr);
                  SetScrollRange(across, SB_CTL, 0, 10, FALSE);
                  return runMessageLoop();
              }),
              3);
}

}  // namespace

namespace {

// A parent may destroy the bar in answer to what it says, in the middle of a press or a drag.
TEST(ScrollBarControl, AParentMayDestroyTheBarWhileItIsHeld) {
    // The two presses reach the parent at different moments. The arrow at y 92 speaks at once, so
    // the bar goes during the press; the thumb at y 60 says nothing until the move at 20, so it
    // goes during the drag. The later move and release then find no bar.
    for (const char* press : {"down 28 92", "down 28 60"}) {
        PlatformRun run = screen();
        run.script = Script::Builder()
                         .at(10, press)
                         .at(20, "move 28 100")
                         .at(500, "up 28 100")
                         .at(510, [](ScriptHost&) { EXPECT_FALSE(IsWindow(bar)); })
                         .build();
        EXPECT_EQ(run.run([] {
                      WNDCLASS wc{};
                      wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                          // For a control, the high word of lParam is its window handle. The bar
                          // is destroyed while its own notice is still being handled.
                          if (message == WM_VSCROLL) DestroyWindow(HWND(HIWORD(DWORD(lParam))));
                          return DefWindowProc(hwnd, message, wParam, lParam);
                      };
                      wc.lpszClassName = "Destroyer";
                      RegisterClass(&wc);
                      // The presses count on the bar lying at (20, 20) on the screen, so this
                      // window has to stand at kParentX, kParentY.
                      HWND parent = CreateWindowEx(0, "Destroyer", "", WS_POPUP | WS_VISIBLE, kParentX, kParentY, 300,
                                                   100, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
                      bar = CreateWindowEx(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 17, 80, parent,
                                           HMENU(WORD(kBarId)), HINSTANCE{}, nullptr);
                      SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
                      // Position 5 puts the thumb at y 52 to 69, under the press at y 60.
                      SetScrollPos(bar, SB_CTL, 5, FALSE);
                      return runMessageLoop();
                  }),
                  3)
            << press;
    }
}

}  // namespace
