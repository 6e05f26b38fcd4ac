// The arrow control driven as a user drives it, in virtual time: the notifications with their
// times for presses, holds, Shift, both buttons, the dividing row and sliding; the inverted
// half on the screen; the class; the width helper.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "controls/arrow_control.h"
#include "support/platform_run.h"
#include "win16/task/platform.h"
#include "win16/user/window_manager.h"

using tivoran::test::PlatformRun;
using win16::Script;
using win16::ScriptHost;

namespace {

// Runs the arrow control in real windows on the simulated platform and compares what a recording
// parent receives, and what the screen shows, with expectations worked out by hand. The fixture
// creates the parent and the control, adds the script's end and pumps messages, while script steps
// press, move and inspect at fixed virtual times. A window procedure has no access to the fixture,
// so the notification records travel through globals that SetUp clears before a run. The later
// tests do without the fixture: they call the width helper and ApplyArrowCode directly, or compare
// whole pictures written as text.
constexpr WORD kId = 7;
// The parent covers (10, 10)-(110, 90); the control lies at (30, 20)-(45, 51) on the screen, so
// its halves are the rows 20 to 34 and 36 to 50, and row 35 divides them.
constexpr int kLeft = 30, kTop = 20, kWidth = 15, kHeight = 31;
// Screen positions for the script. Column 37 is the middle of the control, and the rows fall in
// the upper half, the lower half and the dividing row; 80 80 is off the control but still on the
// parent.
constexpr const char* kUp = "37 25";
constexpr const char* kDown = "37 45";
constexpr const char* kRow = "37 35";
constexpr const char* kOff = "80 80";

// The defaulted comparison takes in both fields, so the right code at the wrong time fails a test.
struct Notification {
    WPARAM code;
    DWORD time;
    friend bool operator==(const Notification&, const Notification&) = default;
};

std::vector<Notification> received;
bool lParamsNameTheControl = true;
bool postedNotification = false;
// Must name the control that is alive now, because the parent checks the high word of each lParam
// against it; a test that replaces the control has to assign it again.
HWND arrow;

LRESULT CALLBACK RecordingParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_VSCROLL) {
        received.push_back({wParam, GetTickCount()});
        // The flag can only go from true to false, so one wrong lParam among many still shows
        // after the run.
        lParamsNameTheControl = lParamsNameTheControl && LOWORD(DWORD(lParam)) == kId &&
                                HIWORD(DWORD(lParam)) == arrow.value;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

std::string describe(const std::vector<Notification>& list) {
    std::ostringstream out;
    for (const Notification& n : list) out << "  code " << n.code << " at " << n.time << "\n";
    return out.str();
}

// Codes 0..8 by name, for the expectations.
std::vector<Notification> at(DWORD time, std::initializer_list<WPARAM> codes) {
    std::vector<Notification> list;
    for (WPARAM c : codes) list.push_back({c, time});
    return list;
}
std::vector<Notification> operator+(std::vector<Notification> a, const std::vector<Notification>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// One code repeated at `from`, `from` + 50, ... up to and including `last`.
std::vector<Notification> repeats(WPARAM code, DWORD from, DWORD last) {
    std::vector<Notification> list;
    // The last time is included when it lies on the 50 ms grid: 1200 to 2000 gives 17 entries, and
    // 1200 to 1250 gives two.
    for (DWORD t = from; t <= last; t += 50) list.push_back({code, t});
    return list;
}

// A grey parent with one arrow control, run until the script ends; `task` runs before the
// message loop, `extra` may add its own checks at the script's times.
class ArrowControl : public ::testing::Test {
protected:
    // The table test also calls this by hand before each case, so that the notifications of one
    // case do not count for the next.
    void SetUp() override {
        received.clear();
        lParamsNameTheControl = true;
        postedNotification = false;
        platform.options.width = 128;
        platform.options.height = 96;
    }

    void expectNotifications(const std::vector<Notification>& expected) {
        EXPECT_EQ(received, expected) << "expected:\n" << describe(expected) << "got:\n" << describe(received);
        EXPECT_TRUE(lParamsNameTheControl) << "every lParam: the identifier low, the control high";
        EXPECT_FALSE(postedNotification) << "notifications are sent, never posted";
    }

    // The end step at 60000 ms is added to the caller's own builder, well after the latest step
    // used here, at 3000 ms. The tests expect 3 from this function, not the 0 that the lambda
    // returns.
    int run(Script::Builder& script) {
        platform.script = script.at(60000, "end").build();
        return platform.run([] {
            RegisterArrowControl(HINSTANCE{});
            WNDCLASS wc{};
            wc.lpfnWndProc = RecordingParentProc;
            wc.lpszClassName = "Parent";
            // A class background given as a system colour is the colour's index plus one, which
            // keeps index 0 apart from having no brush.
            wc.hbrBackground = HBRUSH(WORD(COLOR_BTNFACE + 1));
            RegisterClass(&wc);
            HWND parent = CreateWindowEx(0, "Parent", "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80, HWND{},
                                         HMENU{}, HINSTANCE{}, nullptr);
            // A child is placed relative to its parent's client area, which starts at (10, 10) on
            // the screen, hence the subtraction. For a child window the menu argument carries the
            // identifier, here the one the parent expects in the low word of lParam.
            arrow = CreateWindowEx(0, "cpArrow", "", WS_CHILD | WS_VISIBLE, kLeft - 10, kTop - 10, kWidth,
                                   kHeight, parent, HMENU(kId), HINSTANCE{}, nullptr);
            MSG msg;
            while (GetMessage(&msg, HWND{}, 0, 0)) {
                // A sent message goes straight to the window procedure, so WM_VSCROLL can turn up
                // in this loop only if it was posted.
                postedNotification = postedNotification || msg.message == WM_VSCROLL;
                DispatchMessage(&msg);
            }
            return 0;
        });
    }

    PlatformRun platform;
};

// What the control shows now, row by row.
using Pixels = std::vector<std::uint32_t>;
// Copies the control's area off the screen row by row, leaving out the top byte of each pixel.
// invertedRows computes its index from this order, so the two must change together.
Pixels controlPixels() {
    const win16::Framebuffer& s = win16::Platform::current().screen();
    Pixels p;
    for (int y = kTop; y < kTop + kHeight; ++y)
        for (int x = kLeft; x < kLeft + kWidth; ++x) p.push_back(s.at(x, y) & 0xFFFFFF);
    return p;
}
// The plain picture with the rows [top, bottom) of the control inverted.
Pixels invertedRows(Pixels p, int top, int bottom) {
    // Rows count from the top of the control: [0, 15) is the upper half, screen rows 20 to 34, and
    // [16, 31) is the lower half, rows 36 to 50. Row 15 is in neither range and so must look the
    // same whichever half is pressed.
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < kWidth; ++x) p[std::size_t(y) * kWidth + x] ^= 0xFFFFFF;
    return p;
}
Pixels plain;
enum class Shown { Plain, UpperInverted, LowerInverted };
// Builds a step to be run later. The arguments are copied into it, but the global plain picture is
// read only when the step runs, so rememberPlain has to come earlier in the same script.
std::function<void(ScriptHost&)> expectShown(Shown shown, const char* when) {
    return [=](ScriptHost&) {
        Pixels expected = shown == Shown::Plain           ? plain
                          : shown == Shown::UpperInverted ? invertedRows(plain, 0, 15)
                                                          : invertedRows(plain, 16, 31);
        EXPECT_TRUE(controlPixels() == expected) << when;
    };
}
// Scheduled at time 0, before the first press, so that the picture holds no inverted half.
void rememberPlain(ScriptHost&) { plain = controlPixels(); }

// The release at 2025 falls between the ticks due at 2000 and 2050, so its order against a tick is
// never in doubt. One press, 17 repeats and one end make the 19 entries counted at the bottom. The
// step at 2100 looks at the resources only after the release has had time to give them back.
TEST_F(ArrowControl, AHeldLeftButtonRepeatsAfter200msThenEvery50msAndEndsOnce) {
    // A hold of 1025 ms: the press and 17 repeats (200, 250, ..., 1000 ms after it).
    Script::Builder script;
    script.at(1000, std::string("down ") + kUp).at(2025, std::string("up ") + kUp).at(2100, [](ScriptHost&) {
        win16::ResourceCounts counts = win16::Platform::current().counts();
        EXPECT_EQ(counts.timers, 0) << "the repeat timer is killed";
        EXPECT_EQ(counts.procInstances, 0) << "its procedure instance is freed";
        EXPECT_EQ(counts.deviceContexts, 0);
        EXPECT_FALSE(GetCapture());
    });
    EXPECT_EQ(run(script), 3);
    expectNotifications(at(1000, {SB_LINEUP}) + repeats(SB_LINEUP, 1200, 2000) + at(2025, {SB_ENDSCROLL}));
    EXPECT_EQ(received.size(), 19u);
}

struct PressCase {
    const char* name;
    bool shift;
    const char* button;
    const char* where;
    std::vector<Notification> expected;  // for a press at 1000 ms released at 1275 ms
};

// Releasing at 1275 leaves room for exactly two ticks, at 1200 and 1250. In the shifted cases only
// the button's release is scripted and the key is never let go, so the unshifted dividing-row case
// that follows them depends on a run starting with Shift up.
TEST_F(ArrowControl, EachButtonWithAndWithoutShiftOnEachHalf) {
    const PressCase cases[] = {
        {"left on up", false, "left", kUp, at(1000, {SB_LINEUP}) + repeats(SB_LINEUP, 1200, 1250) + at(1275, {SB_ENDSCROLL})},
        {"left on down", false, "left", kDown, at(1000, {SB_LINEDOWN}) + repeats(SB_LINEDOWN, 1200, 1250) + at(1275, {SB_ENDSCROLL})},
        {"right on up", false, "right", kUp, at(1000, {SB_PAGEUP}) + repeats(SB_PAGEUP, 1200, 1250) + at(1275, {SB_ENDSCROLL})},
        {"right on down", false, "right", kDown, at(1000, {SB_PAGEDOWN}) + repeats(SB_PAGEDOWN, 1200, 1250) + at(1275, {SB_ENDSCROLL})},
        // Shift: the code and SB_ENDSCROLL at once, no repeat and nothing at the release.
        {"Shift left on up", true, "left", kUp, at(1000, {SB_TOP, SB_ENDSCROLL})},
        {"Shift left on down", true, "left", kDown, at(1000, {SB_BOTTOM, SB_ENDSCROLL})},
        {"Shift right on up", true, "right", kUp, at(1000, {SB_THUMBPOSITION, SB_ENDSCROLL})},
        {"Shift right on down", true, "right", kDown, at(1000, {SB_THUMBTRACK, SB_ENDSCROLL})},
        // The dividing row is neither arrow: no code, though the repeat runs and ends.
        {"left on the dividing row", false, "left", kRow, at(1275, {SB_ENDSCROLL})},
        {"Shift left on the dividing row", true, "left", kRow, at(1000, {SB_ENDSCROLL})},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Script::Builder script;
        // Down 100 ms before the button, so that Shift is already held when the press arrives.
        if (c.shift) script.at(900, "keydown SHIFT");
        script.at(1000, std::string("down ") + c.where + " " + c.button)
            .at(1275, std::string("up ") + c.where + " " + c.button)
            .at(1400, [](ScriptHost&) { EXPECT_EQ(win16::Platform::current().counts().timers, 0); });
        EXPECT_EQ(run(script), 3);
        expectNotifications(c.expected);
    }
}

// The tick at 1200 finds the cursor on the dividing row and sends nothing, yet the timer keeps
// running. After the move at 1220 the tick at 1250 sends the first code, and the release at 1260
// comes before the next one.
TEST_F(ArrowControl, ARepeatStartedOnTheDividingRowSendsOnceTheCursorIsOverAnArrow) {
    Script::Builder script;
    script.at(0, rememberPlain)
        .at(1000, std::string("down ") + kRow)
        .at(1010, expectShown(Shown::Plain, "pressed on the row: nothing inverted"))
        .at(1220, std::string("move ") + kDown)
        .at(1230, expectShown(Shown::LowerInverted, "over the down arrow"))
        .at(1260, std::string("up ") + kDown);
    EXPECT_EQ(run(script), 3);
    expectNotifications(at(1250, {SB_LINEDOWN}) + at(1260, {SB_ENDSCROLL}));
}

// The code is chosen afresh at each tick from where the cursor is. The tick at 1200 sends up and
// those at 1250 and 1300 send down; 1350 and 1400 pass in silence because the cursor is off the
// control. The timer is not restarted on the way back, so the next code comes at 1450, still on
// the original 50 ms grid, and not 200 ms after the return.
TEST_F(ArrowControl, SlidingSwitchesTheArrowAndOffTheControlTheRepeatsPause) {
    Script::Builder script;
    script.at(0, rememberPlain)
        .at(1000, std::string("down ") + kUp)
        .at(1010, expectShown(Shown::UpperInverted, "pressed on the up arrow"))
        .at(1230, std::string("move ") + kDown)
        .at(1240, expectShown(Shown::LowerInverted, "slid onto the down arrow"))
        .at(1330, std::string("move ") + kOff)
        .at(1340, expectShown(Shown::Plain, "slid off the control"))
        .at(1430, std::string("move ") + kUp)
        .at(1440, expectShown(Shown::UpperInverted, "back on the up arrow"))
        .at(1460, std::string("up ") + kUp)
        .at(1470, expectShown(Shown::Plain, "released"));
    EXPECT_EQ(run(script), 3);
    expectNotifications(at(1000, {SB_LINEUP}) + at(1200, {SB_LINEUP}) + repeats(SB_LINEDOWN, 1250, 1300) +
                        at(1450, {SB_LINEUP}) + at(1460, {SB_ENDSCROLL}));
}

// The right press at 1100 also carries the cursor to the down arrow, so the tick at 1200 sends
// SB_LINEDOWN: the half comes from the cursor, but the line code still comes from the left button.
// A control that went over to the second button would send SB_PAGEDOWN, and one that ended on any
// release would send SB_ENDSCROLL at 1150.
TEST_F(ArrowControl, TheOtherButtonWhileOneIsHeldChangesNothing) {
    Script::Builder script;
    script.at(0, rememberPlain)
        .at(1000, std::string("down ") + kUp)
        .at(1100, std::string("down ") + kDown + " right")
        .at(1110, expectShown(Shown::LowerInverted, "the held left button follows the cursor"))
        .at(1150, std::string("up ") + kDown + " right")
        .at(1160, expectShown(Shown::LowerInverted, "the right release ends nothing"))
        .at(1225, std::string("up ") + kDown)
        .at(1230, expectShown(Shown::Plain, "the left release ends the press"));
    EXPECT_EQ(run(script), 3);
    expectNotifications(at(1000, {SB_LINEUP}) + at(1200, {SB_LINEDOWN}) + at(1225, {SB_ENDSCROLL}));
}

// Shift is read at the press alone. Letting the key go at 1050 with the button still down must not
// turn the press into a repeating one, and the hold until 3000 would give such repeats ample time
// to appear.
TEST_F(ArrowControl, ShiftWithAHoldNeverRepeatsAndItsReleaseSendsNothing) {
    Script::Builder script;
    script.at(900, "keydown SHIFT").at(1000, std::string("down ") + kDown + " right").at(1050, "keyup SHIFT");
    script.at(3000, std::string("up ") + kDown + " right");
    EXPECT_EQ(run(script), 3);
    expectNotifications(at(1000, {SB_THUMBTRACK, SB_ENDSCROLL}));
}

// The class has no CS_DBLCLKS, so the second press arrives as an ordinary button-down message and
// not as a double-click message, which the control would have to handle separately. Both clicks
// happen within the same virtual millisecond, hence four entries at 1000.
TEST_F(ArrowControl, TwoQuickClicksAreTwoPresses) {
    Script::Builder script;
    script.at(1000, std::string("dblclick ") + kUp);
    EXPECT_EQ(run(script), 3);
    expectNotifications(at(1000, {SB_LINEUP, SB_ENDSCROLL, SB_LINEUP, SB_ENDSCROLL}));
}

TEST_F(ArrowControl, ARepaintWhileHeldKeepsThePressedLook) {
    Script::Builder script;
    script.at(0, rememberPlain)
        .at(1000, std::string("down ") + kUp)
        .at(1010, [](ScriptHost&) {
            // Rows 5 to 24 are erased and painted again while rows 0 to 4 keep their old pixels.
            // The upper half must come out evenly inverted, which fails if the repaint forgets the
            // press or inverts the untouched rows a second time.
            RECT part{0, 5, 15, 25};  // across both halves
            InvalidateRect(arrow, &part, TRUE);
        })
        .at(1020, expectShown(Shown::UpperInverted, "repainted while held"))
        .at(1030, std::string("up ") + kUp)
        .at(1040, expectShown(Shown::Plain, "released"));
    EXPECT_EQ(run(script), 3);
}

TEST_F(ArrowControl, AControlDestroyedWhileHeldLeavesTheOthersFreeToPress) {
    Script::Builder script;
    script.at(1000, std::string("down ") + kUp)
        .at(1100, [](ScriptHost&) {
            HWND parent = GetParent(arrow);
            // No release has arrived yet, so the control itself must kill its timer, free its
            // procedure instance and give up the capture while it is being destroyed. The counts
            // are read straight afterwards, before any other message could tidy up.
            DestroyWindow(arrow);
            win16::ResourceCounts counts = win16::Platform::current().counts();
            EXPECT_EQ(counts.timers, 0);
            EXPECT_EQ(counts.procInstances, 0);
            EXPECT_FALSE(GetCapture());
            // The new control takes the same place, so the release at 1200 lands on one that was
            // never pressed and must send nothing. The click at 1300 then shows that no press
            // state is left over from the old control to block it.
            arrow = CreateWindowEx(0, "cpArrow", "", WS_CHILD | WS_VISIBLE, kLeft - 10, kTop - 10, kWidth, kHeight,
                                   parent, HMENU(kId), HINSTANCE{}, nullptr);
        })
        .at(1200, std::string("up ") + kUp)
        .at(1300, std::string("click ") + kDown);
    EXPECT_EQ(run(script), 3);
    expectNotifications(at(1000, {SB_LINEUP}) + at(1300, {SB_LINEDOWN, SB_ENDSCROLL}));
}

TEST_F(ArrowControl, WithoutAProcedureInstanceAPressSendsItsCodeButNeverRepeats) {
    // Makes MakeProcInstance fail, so the control has no procedure to give to a timer. The hold
    // from 1000 to 1500 would otherwise bring repeats from 1200 on; here the press code is the
    // only notification, and the release adds no SB_ENDSCROLL.
    platform.options.faults = "MakeProcInstance";
    Script::Builder script;
    script.at(1000, std::string("down ") + kUp).at(1500, std::string("up ") + kUp).at(1600, [](ScriptHost&) {
        EXPECT_EQ(win16::Platform::current().counts().timers, 0) << "no timer left ticking";
    });
    EXPECT_EQ(run(script), 3);
    expectNotifications(at(1000, {SB_LINEUP}));
}

TEST_F(ArrowControl, TheClassIsRegisteredAsTabled) {
    Script::Builder script;
    script.at(10, [](ScriptHost&) {
        const win16::Window* w = win16::Platform::current().windows().find(arrow);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->cls->style, UINT(CS_VREDRAW | CS_HREDRAW)) << "no CS_DBLCLKS";
        EXPECT_EQ(w->cls->background.value, COLOR_WINDOW + 1);
        EXPECT_EQ(w->cls->cursor, LoadCursor(HINSTANCE{}, IDC_ARROW));
        EXPECT_EQ(w->cls->windowExtra, 0);
        // The fixture has already registered the class in this run, so a second attempt has to
        // report failure.
        EXPECT_EQ(RegisterArrowControl(HINSTANCE{}), 0) << "registered once";
        // Sent directly to the control, with no press before it; the empty list expected at the
        // end shows that the parent heard nothing of it.
        EXPECT_EQ(SendMessage(arrow, WM_LBUTTONUP, 0, 0), 0) << "a release without a press";
    });
    EXPECT_EQ(run(script), 3);
    expectNotifications({});
}

// ---- MakeArrowWidthOdd --------------------------------------------------------------------------

TEST(MakeArrowWidthOdd, WidensAnEvenControlByOnePixelToTheRightAndLeavesAnOddOne) {
    PlatformRun platform;
    platform.options.width = 128;
    platform.options.height = 96;
    EXPECT_EQ(platform.run([] {
        RegisterArrowControl(HINSTANCE{});
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "Framed";
        RegisterClass(&wc);
        // A parent with a caption and a border, so that its client origin is not its corner.
        HWND parent = CreateWindowEx(0, "Framed", "", WS_POPUP | WS_VISIBLE | WS_CAPTION, 5, 5, 110, 80, HWND{},
                                     HMENU{}, HINSTANCE{}, nullptr);
        HWND even = CreateWindowEx(0, "cpArrow", "", WS_CHILD | WS_VISIBLE, 10, 4, 16, 31, parent, HMENU(1),
                                   HINSTANCE{}, nullptr);
        HWND odd = CreateWindowEx(0, "cpArrow", "", WS_CHILD | WS_VISIBLE, 40, 4, 15, 31, parent, HMENU(2),
                                  HINSTANCE{}, nullptr);
        RECT before, after;
        GetWindowRect(even, &before);
        // A result of 0 means that the control was widened, from 16 to 17 pixels. The rectangles
        // are in screen coordinates while a child is moved in its parent's client coordinates, so
        // a missing conversion would show here as a changed left or top edge.
        EXPECT_EQ(MakeArrowWidthOdd(even), 0);
        GetWindowRect(even, &after);
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        EXPECT_EQ(after.right, before.right + 1) << "17 wide";
        EXPECT_EQ(after.bottom, before.bottom);

        GetWindowRect(odd, &before);
        // A result of 1 means that the width was odd already; the whole rectangle is compared
        // because nothing may move.
        EXPECT_EQ(MakeArrowWidthOdd(odd), 1);
        GetWindowRect(odd, &after);
        EXPECT_EQ(std::make_tuple(after.left, after.top, after.right, after.bottom),
                  std::make_tuple(before.left, before.top, before.right, before.bottom));
        return 0;
    }), 0);
}

// ---- ApplyArrowCode ------------------------------------------------------------------------------

struct ApplyCase {
    WORD code;
    INT16 value;
    INT16 result;
    BYTE status;
};

TEST(ApplyArrowCode, EachCodeWithinTheRange) {
    // In order: the steps for line up, line down, page up and page down, then the maximum, the
    // minimum, the values for SB_THUMBPOSITION and SB_THUMBTRACK, and the status. Downward steps
    // are negative and are added like the others, so 10 with SB_LINEDOWN is 10 + -1 = 9.
    ArrowRange range{1, -1, 10, -10, 100, 0, 50, 25, 0xFF};
    const ApplyCase cases[] = {
        {SB_LINEUP, 10, 11, ARROW_IN_RANGE},        {SB_LINEDOWN, 10, 9, ARROW_IN_RANGE},
        {SB_PAGEUP, 10, 20, ARROW_IN_RANGE},        {SB_PAGEDOWN, 10, 0, ARROW_IN_RANGE},
        {SB_THUMBPOSITION, 10, 50, ARROW_IN_RANGE}, {SB_THUMBTRACK, 10, 25, ARROW_IN_RANGE},
        {SB_TOP, 10, 100, ARROW_IN_RANGE},          {SB_BOTTOM, 10, 0, ARROW_IN_RANGE},
        {SB_ENDSCROLL, 10, 10, ARROW_IN_RANGE},     {9, 10, 10, ARROW_IN_RANGE},
        {0xFFFF, 10, 10, ARROW_IN_RANGE},
        {SB_LINEUP, 100, 100, ARROW_CUT_TO_MAXIMUM}, {SB_PAGEUP, 95, 100, ARROW_CUT_TO_MAXIMUM},
        {SB_LINEDOWN, 0, 0, ARROW_CUT_TO_MINIMUM},   {SB_PAGEDOWN, 5, 0, ARROW_CUT_TO_MINIMUM},
        // A value already outside is cut by any code that keeps it, SB_ENDSCROLL included.
        {SB_ENDSCROLL, 120, 100, ARROW_CUT_TO_MAXIMUM}, {12, -3, 0, ARROW_CUT_TO_MINIMUM},
    };
    for (const ApplyCase& c : cases) {
        // Filled with a value that none of the cases expects, so that a call which leaves the
        // status alone is caught even when the result is in range.
        range.status = 0xFF;
        EXPECT_EQ(ApplyArrowCode(c.code, c.value, &range), c.result) << "code " << c.code << " from " << c.value;
        EXPECT_EQ(range.status, c.status) << "code " << c.code << " from " << c.value;
    }
}

// The status is not reset between these cases, so each call has to replace what the one before it
// left: the first cuts 11 to 10, and the next must report in range again. Landing exactly on the
// minimum, as SB_BOTTOM does from 7, is not a cut.
TEST(ApplyArrowCode, TheCasesOfTheSmallRange) {
    ArrowRange range{1, -1, 2, -2, 10, 0, 5, 5, 0xFF};
    const ApplyCase cases[] = {
        {SB_LINEUP, 10, 10, ARROW_CUT_TO_MAXIMUM}, {SB_BOTTOM, 7, 0, ARROW_IN_RANGE},
        {SB_ENDSCROLL, 5, 5, ARROW_IN_RANGE},      {9, 5, 5, ARROW_IN_RANGE},
        {SB_ENDSCROLL, 12, 10, ARROW_CUT_TO_MAXIMUM},
    };
    for (const ApplyCase& c : cases) {
        EXPECT_EQ(ApplyArrowCode(c.code, c.value, &range), c.result) << "code " << c.code << " from " << c.value;
        EXPECT_EQ(range.status, c.status) << "code " << c.code << " from " << c.value;
    }
}

// The sum wraps before it is compared with the limits. -10000 + -30000 is -40000, which in sixteen
// bits becomes 25536 and lies within the range, so no cut is reported.
TEST(ApplyArrowCode, AdditionsAreSixteenBitAndTheMaximumIsTestedFirst) {
    ArrowRange wide{1, -1, 30000, -30000, 32767, -32768, 0, 0, 0};
    EXPECT_EQ(ApplyArrowCode(SB_LINEUP, 32767, &wide), -32768) << "32767 + 1 wraps round";
    EXPECT_EQ(wide.status, ARROW_IN_RANGE);
    EXPECT_EQ(ApplyArrowCode(SB_PAGEDOWN, -10000, &wide), 25536);
    EXPECT_EQ(wide.status, ARROW_IN_RANGE);

    // With the limits crossed, the order of the tests decides. 5 + 1 = 6 is above the maximum 0
    // and is cut to 0, without then being raised to the minimum 10; -5 - 1 = -6 passes the maximum
    // test and is raised to 10.
    ArrowRange crossed{1, -1, 10, -10, 0, 10, 0, 0, 0};  // minimum above maximum
    EXPECT_EQ(ApplyArrowCode(SB_LINEUP, 5, &crossed), 0);
    EXPECT_EQ(crossed.status, ARROW_CUT_TO_MAXIMUM);
    EXPECT_EQ(ApplyArrowCode(SB_LINEDOWN, -5, &crossed), 10);
    EXPECT_EQ(crossed.status, ARROW_CUT_TO_MINIMUM);
}

// ---- the picture ---------------------------------------------------------------------------------

// The control alone on a screen of its size: '.' the button face, '#' the button text, 'w' the
// window colour.
std::vector<std::string> arrowPicture(int width, int height, const char* faults = "") {
    PlatformRun platform;
    platform.options.width = width;
    platform.options.height = height;
    platform.options.faults = faults;
    std::vector<std::string> rows;
    // The step writes into the local rows through a reference, which holds because platform.run
    // below is over before this function returns.
    platform.script = Script::Builder()
                          .at(0, [&](ScriptHost& host) {
                              const win16::Framebuffer& s = host.screen();
                              for (int y = 0; y < s.height(); ++y) {
                                  std::string row;
                                  for (int x = 0; x < s.width(); ++x) {
                                      std::uint32_t p = s.at(x, y) & 0xFFFFFF;
                                      // Any colour other than the three known ones becomes '?', so
                                      // that a stray shade stays visible in the printed picture
                                      // and is not taken for one of them.
                                      row += p == 0xC0C0C0 ? '.' : p == 0 ? '#' : p == 0xFFFFFF ? 'w' : '?';
                                  }
                                  rows.push_back(row);
                              }
                          })
                          .build();
    platform.run([=] {
        RegisterArrowControl(HINSTANCE{});
        // A popup at the origin, as large as the screen, so that screen coordinates are the
        // control's own and no parent shows in the picture.
        HWND arrow = CreateWindowEx(0, "cpArrow", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, HWND{}, HMENU{},
                                    HINSTANCE{}, nullptr);
        MSG msg;
        while (GetMessage(&msg, HWND{}, 0, 0)) DispatchMessage(&msg);
        DestroyWindow(arrow);
        return 0;
    });
    return rows;
}

std::string joined(const std::vector<std::string>& rows) {
    std::string s;
    for (const std::string& r : rows) s += r + "\n";
    return s;
}

// The platform's rules decide the pixels: coordinates rounded to the nearest pixel, the fill
// taking the left and top edges, a pen of one unit as wide as one unit maps on the x axis (one
// pixel here, three at 45 pixels) while the divider keeps the context's one-pixel pen.
TEST(ArrowPicture, FifteenByThirtyOne) {
    // The drawn divider is row 14 counted from 0, one above the row 15 that the press tests treat
    // as neither arrow; inverting the upper half therefore includes the line.
    const std::vector<std::string> expected = {
        "...............",
        "...............",
        ".......#.......",
        ".......##......",
        "......###......",
        "......####.....",
        ".....#####.....",
        ".....######....",
        "....#######....",
        "....########...",
        "...#########...",
        "...............",
        "...............",
        "...............",
        "###############",
        "...............",
        "...............",
        "...............",
        "...............",
        "...#########...",
        "....########...",
        "....#######....",
        ".....######....",
        ".....#####.....",
        "......####.....",
        "......###......",
        ".......##......",
        ".......#.......",
        "...............",
        "...............",
        "..............."};
    std::vector<std::string> actual = arrowPicture(15, 31);
    EXPECT_EQ(actual, expected) << "actual:\n" << joined(actual);
}

TEST(ArrowPicture, WithoutTheFaceBrushTheClassBackgroundShows) {
    // The first brush the control makes is the face's; the class's erase left COLOR_WINDOW.
    std::vector<std::string> actual = arrowPicture(15, 31, "CreateSolidBrush@1");
    // The expectation is drawn by a run without the fault, and only its face pixels are exchanged
    // for the window colour. The arrows and the divider must therefore come out the same with the
    // face brush missing.
    std::vector<std::string> expected = arrowPicture(15, 31);
    for (std::string& row : expected)
        for (char& c : row)
            if (c == '.') c = 'w';
    EXPECT_EQ(actual, expected) << "actual:\n" << joined(actual);
}

// Each side is three times that of the small picture, 3 x 15 by 3 x 31. The expected rows are read
// from a data file, and the assertion stops the test if it cannot be opened, so that a missing
// file is not reported as a wrong picture.
TEST(ArrowPicture, FortyFiveByNinetyThreeStretchesWithTheControl) {
    std::ifstream in(std::string(TIVORAN_SOURCE_DIR) + "/tests/data/arrow-45x93.txt");
    ASSERT_TRUE(in);
    std::vector<std::string> expected;
    for (std::string row; std::getline(in, row);) expected.push_back(row);
    std::vector<std::string> actual = arrowPicture(45, 93);
    EXPECT_EQ(actual, expected) << "actual:\n" << joined(actual);
}

}  // namespace
