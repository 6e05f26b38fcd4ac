// The platform's window and message behaviour as message sequences: activation and focus,
// refused deactivation, destruction, the queue's order, timers, keyboard translation and the
// double click's bounds.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/platform_run.h"
#include "win16/task/platform.h"
#include "win16/user/window_manager.h"

using tivoran::test::NamedCase;
using tivoran::test::PlatformRun;
using win16::Script;

namespace {

// One message as RecordingProc noted it. lParam is not kept, so a sequence cannot check it. The
// defaulted comparison lets expectSequence compare whole vectors, where a missing, extra or
// misplaced message makes them unequal.
struct Seen {
    WORD window;
    UINT message;
    WPARAM wParam;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// These are globals because a window procedure is a plain function and can capture nothing from a
// test. They outlive a test, which is why SetUp resets them.
std::vector<Seen> seen;
// The message numbers RecordingProc keeps; while this is empty nothing is recorded. Tests fill it
// after creating their first windows, so the messages of that preparation stay out of the
// sequence.
std::vector<UINT> watched;
// While TRUE, every Recorder window answers 0 to WM_NCACTIVATE with wParam 0. Being activated is
// not affected.
BOOL refuseDeactivation = FALSE;

std::string describe(const std::vector<Seen>& list) {
    std::ostringstream out;
    for (const Seen& s : list) out << "  window 0x" << std::hex << s.window << " message 0x" << s.message << " wParam 0x" << s.wParam << "\n";
    return out.str();
}

// Compares everything recorded so far and clears nothing: a test that checks a second sequence
// must empty `seen` in between.
void expectSequence(const std::vector<Seen>& expected) {
    EXPECT_EQ(seen, expected) << "expected:\n" << describe(expected) << "got:\n" << describe(seen);
}

// Recording comes before the refusal, so a refused WM_NCACTIVATE would still be listed. The
// refusal returns 0 without reaching DefWindowProc; the other messages get the default handling.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (std::find(watched.begin(), watched.end(), message) != watched.end()) seen.push_back({hwnd.value, message, wParam});
    if (message == WM_NCACTIVATE && !wParam && refuseDeactivation) return 0;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Has to run inside platform.run and before the first popup, which creates its window by this
// class name.
void registerRecorder() {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "Recorder";
    ASSERT_TRUE(RegisterClass(&wc));
}

// A visible 10 by 10 window without a border at the top of the screen. Showing it also activates
// it, which the tests rely on: the last popup created is the active one unless the former refuses.
// At x 0 and 20 two of them do not overlap.
HWND popup(int x) { return CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, x, 0, 10, 10, 0, 0, 0, nullptr); }

class WindowMessages : public ::testing::Test {
protected:
    void SetUp() override {
        seen.clear();
        watched.clear();
        refuseDeactivation = FALSE;
        // The default script does nothing but end the run at 60000 ms, a bound for a message loop
        // that would otherwise wait on. Tests needing input replace it before calling run.
        platform.script = Script::Builder().at(60000, "end").build();
    }
    PlatformRun platform;
};

TEST_F(WindowMessages, ActivatingAWindowDeactivatesTheOtherFirst) {
    EXPECT_EQ(platform.run([] {
        registerRecorder();
        HWND a = popup(0);
        // Set only now, so that the activation of `a` itself is not recorded and the sequence
        // starts with the creation of `b`.
        watched = {WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS};
        HWND b = popup(20);
        // Both activation messages of both windows precede the change of focus. The focus messages
        // carry the other side in wParam: WM_KILLFOCUS names the window that gains the focus,
        // WM_SETFOCUS the one that lost it.
        expectSequence({{a.value, WM_NCACTIVATE, 0}, {a.value, WM_ACTIVATE, WA_INACTIVE},
                        {b.value, WM_NCACTIVATE, 1}, {b.value, WM_ACTIVATE, WA_ACTIVE},
                        {a.value, WM_KILLFOCUS, b.value}, {b.value, WM_SETFOCUS, a.value}});
        EXPECT_EQ(GetActiveWindow(), b);
        EXPECT_EQ(GetFocus(), b);
        return 0;
    }), 0);
}

TEST_F(WindowMessages, AWindowThatAnswersZeroToDeactivationStaysActive) {
    EXPECT_EQ(platform.run([] {
        registerRecorder();
        HWND a = popup(0);
        refuseDeactivation = TRUE;
        // The refusal does not stop the window from being created; `b` exists but is left
        // inactive, so it can be used in the SetActiveWindow calls below.
        HWND b = popup(20);
        EXPECT_EQ(GetActiveWindow(), a);
        // The result is the window that was active before, or a zero handle when the change was
        // refused. The later successful call therefore gives `a`.
        EXPECT_FALSE(SetActiveWindow(b));
        EXPECT_EQ(GetActiveWindow(), a);
        refuseDeactivation = FALSE;
        EXPECT_EQ(SetActiveWindow(b), a);
        EXPECT_EQ(GetActiveWindow(), b);
        return 0;
    }), 0);
}

TEST_F(WindowMessages, DestroyingAWindowSendsWmDestroyToItThenItsChildren) {
    EXPECT_EQ(platform.run([] {
        registerRecorder();
        HWND parent = popup(0);
        // For a WS_CHILD window the menu argument carries the child's identifier, here 7, and no
        // menu.
        HWND child = CreateWindowEx(0, "Recorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, parent, HMENU(WORD(7)), 0, nullptr);
        HWND grandchild = CreateWindowEx(0, "Recorder", "", WS_CHILD, 0, 0, 2, 2, child, HMENU(WORD(8)), 0, nullptr);
        watched = {WM_DESTROY};
        EXPECT_TRUE(DestroyWindow(parent));
        expectSequence({{parent.value, WM_DESTROY, 0}, {child.value, WM_DESTROY, 0}, {grandchild.value, WM_DESTROY, 0}});
        EXPECT_FALSE(IsWindow(child));
        // Destroying the parent alone must bring the platform's count to zero, so the child and
        // the grandchild are released with it.
        EXPECT_EQ(win16::Platform::current().counts().windows, 0);
        return 0;
    }), 0);
}

TEST_F(WindowMessages, PostedMessagesComeBeforeTimersAndQuitComesLast) {
    EXPECT_EQ(platform.run([] {
        registerRecorder();
        HWND w = popup(0);
        MSG msg;
        while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) DispatchMessage(&msg);  // painting
        EXPECT_TRUE(SetTimer(w, 5, 100, nullptr));
        EXPECT_TRUE(GetMessage(&msg, HWND{}, 0, 0));
        EXPECT_EQ(msg.message, UINT(WM_TIMER));
        // The time is the script's clock, not the real one: set at 0 with an interval of 100, the
        // first tick is stamped 100.
        EXPECT_EQ(msg.time, 100u);
        PostMessage(w, WM_USER + 1, 0, 0);
        // Posted between two messages on purpose. The quit request does not take a place in the
        // queue: WM_USER + 2, posted after it, is still delivered first.
        PostQuitMessage(4);
        PostMessage(w, WM_USER + 2, 0, 0);
        std::vector<UINT> order;
        while (GetMessage(&msg, HWND{}, 0, 0)) order.push_back(msg.message);
        // GetMessage returns 0 for WM_QUIT, so the loop ends before adding it to `order`; `msg`
        // still holds it, with the exit code 4 in wParam.
        EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
        EXPECT_EQ(msg.message, UINT(WM_QUIT));
        EXPECT_EQ(msg.wParam, 4);
        KillTimer(w, 5);
        return 0;
    }), 0);
}

TEST_F(WindowMessages, ATimerIsPendingOnceHoweverLongNobodyLooked) {
    platform.script = Script::Builder().at(10000, "key A").build();
    EXPECT_EQ(platform.run([] {
        registerRecorder();
        HWND w = popup(0);
        MSG msg;
        while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        // From 0 to 10000 ms at an interval of 100 makes a hundred due times, the last at the very
        // moment of the key.
        SetTimer(w, 1, 100, nullptr);
        // Wait for the key at 10 s without taking timers: the timer came due a hundred times
        // meanwhile, but is pending once.
        EXPECT_TRUE(GetMessage(&msg, HWND{}, WM_KEYDOWN, WM_KEYDOWN));
        EXPECT_EQ(msg.time, 10000u);
        // PeekMessage does not wait for a further tick, so a second hit here could only be one
        // that had piled up during the wait.
        EXPECT_TRUE(PeekMessage(&msg, HWND{}, WM_TIMER, WM_TIMER, PM_REMOVE)) << "the one pending";
        EXPECT_FALSE(PeekMessage(&msg, HWND{}, WM_TIMER, WM_TIMER, PM_REMOVE)) << "no second one";
        KillTimer(w, 1);
        return 0;
    }), 0);
}

TEST_F(WindowMessages, AnIntervalOfZeroIsTheSmallestTick) {
    EXPECT_EQ(platform.run([] {
        registerRecorder();
        HWND w = popup(0);
        MSG msg;
        while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        SetTimer(w, 1, 0, nullptr);
        GetMessage(&msg, HWND{}, 0, 0);
        EXPECT_EQ(msg.message, UINT(WM_TIMER));
        // An interval of 0 is raised to 55 ms, and it stays so for the following ticks: the next
        // is at 110.
        EXPECT_EQ(msg.time, 55u);
        GetMessage(&msg, HWND{}, 0, 0);
        EXPECT_EQ(msg.time, 110u);
        KillTimer(w, 1);
        return 0;
    }), 0);
}

// Global for the same reason as `seen`: the timer procedure cannot capture a counter.
UINT timerCalls = 0;
UINT CALLBACK CountingTimer(HWND, UINT, UINT, DWORD) { return ++timerCalls, 0; }

TEST_F(WindowMessages, ATimerWithAProcedureCallsItThroughDispatch) {
    EXPECT_EQ(platform.run([] {
        timerCalls = 0;
        // Without a window the identifier passed in does not name the timer; the returned one
        // does, and KillTimer needs it.
        UINT id = SetTimer(HWND{}, 0, 50, CountingTimer);
        EXPECT_NE(id, 0u);
        MSG msg;
        // GetMessage only delivers WM_TIMER; it is DispatchMessage that calls the procedure. Three
        // rounds must thus give exactly three calls.
        for (int i = 0; i < 3 && GetMessage(&msg, HWND{}, 0, 0); ++i) DispatchMessage(&msg);
        EXPECT_EQ(timerCalls, 3u);
        EXPECT_TRUE(KillTimer(HWND{}, id));
        EXPECT_EQ(win16::Platform::current().counts().timers, 0);
        return 0;
    }), 0);
}

std::vector<std::pair<DWORD, DWORD>> ticks;  // time and GetMessagePos at each call
UINT CALLBACK FasterEachTime(HWND hwnd, UINT, UINT id, DWORD time) {
    // GetMessagePos packs x into the low word and y into the high word, the same form MAKELONG
    // builds for the expected values.
    ticks.push_back({time, GetMessagePos()});
    // The same identifier on the same window restarts the timer with the new interval.
    if (ticks.size() == 1) SetTimer(hwnd, id, 30, FasterEachTime);
    return 0;
}

TEST_F(WindowMessages, SettingARunningTimerAgainRestartsItAndItsCallbackSeesTheCursorAtTheTick) {
    // The move at 110 falls between the first tick at 100 and the second at 130, so the recorded
    // positions tell the two apart. The end at 200 comes before the tick that would follow at 220.
    platform.script = Script::Builder().at(110, "move 5 6").at(200, "end").build();
    EXPECT_EQ(platform.run([] {
        ticks.clear();
        registerRecorder();
        HWND w = popup(0);
        // Had this interval survived the second SetTimer, a tick at 40 would head the list.
        SetTimer(w, 9, 40, FasterEachTime);
        SetTimer(w, 9, 100, FasterEachTime);  // before its first tick: from now, at the new interval
        MSG msg;
        while (GetMessage(&msg, HWND{}, 0, 0)) DispatchMessage(&msg);
        // The script's end stops the run with status 3 instead of this 0, which is why `ticks` is
        // checked outside the run.
        return 0;
    }), 3);
    // The pointer starts in the middle of the 64 by 48 screen, at 32, 24.
    const DWORD centre = DWORD(MAKELONG(32, 24)), moved = DWORD(MAKELONG(5, 6));
    // The first tick comes at the new interval of 100. Its callback sets 30, giving 100 + 30 =
    // 130, then 160 and 190.
    const std::vector<std::pair<DWORD, DWORD>> expected = {{100, centre}, {130, moved}, {160, moved}, {190, moved}};
    EXPECT_EQ(ticks, expected);
}

TEST_F(WindowMessages, RegisteredMessagesShareNumbersByNameIgnoringCase) {
    EXPECT_EQ(platform.run([] {
        UINT a = RegisterWindowMessage("Tivoran Test Message");
        // Windows sets the numbers from 0xC000 up aside for registered messages, clear of the
        // WM_USER range.
        EXPECT_GE(a, 0xC000u);
        EXPECT_EQ(RegisterWindowMessage("TIVORAN test message"), a);
        EXPECT_NE(RegisterWindowMessage("Another One"), a);
        return 0;
    }), 0);
}

TEST_F(WindowMessages, KeysBecomeKeyDownCharAndKeyUpAtTheFocus) {
    platform.script = Script::Builder().at(10, "key SHIFT+A").at(20, "key ALT+K").build();
    EXPECT_EQ(platform.run([] {
        registerRecorder();
        popup(0);
        std::vector<std::pair<UINT, WPARAM>> got;
        MSG msg;
        // Each chord makes five key messages, so ten end the loop without waiting for input that
        // never comes.
        while (got.size() < 10 && GetMessage(&msg, HWND{}, 0, 0)) {
            // Translation has to precede the dispatch and the next GetMessage: the character it
            // posts is expected between the key's down and up.
            TranslateMessage(&msg);
            if (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSCHAR) got.push_back({msg.message, msg.wParam});
            DispatchMessage(&msg);
        }
        // Key messages carry the virtual key, 'A' or 'K' whatever the modifiers, while character
        // messages carry the typed character: 'A' with Shift but 'k' without it. With ALT held the
        // messages are the WM_SYS ones.
        std::vector<std::pair<UINT, WPARAM>> expected = {
            {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'}, {WM_KEYUP, 'A'}, {WM_KEYUP, VK_SHIFT},
            {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'K'}, {WM_SYSCHAR, 'k'}, {WM_SYSKEYUP, 'K'}, {WM_SYSKEYUP, VK_MENU}};
        EXPECT_EQ(got, expected);
        return 0;
    }), 0);
}

TEST_F(WindowMessages, AnotherProgramTakingTheInputDeactivatesAndGivingItBackActivatesAgain) {
    EXPECT_EQ(platform.run([] {
        registerRecorder();
        HWND a = popup(0);
        HWND b = popup(20);
        watched = {WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_SETFOCUS, WM_KILLFOCUS};
        win16::WindowManager& wm = win16::Platform::current().windows();
        wm.deactivateApp();
        // WM_ACTIVATEAPP goes to both top-level windows, the activation messages only to the
        // active one. WM_KILLFOCUS has wParam 0 because no window of this program gains the focus.
        expectSequence({{b.value, WM_NCACTIVATE, 0}, {b.value, WM_ACTIVATE, WA_INACTIVE},
                        {b.value, WM_ACTIVATEAPP, 0}, {a.value, WM_ACTIVATEAPP, 0}, {b.value, WM_KILLFOCUS, 0}});
        EXPECT_EQ(GetActiveWindow(), HWND{});
        EXPECT_EQ(GetFocus(), HWND{});
        seen.clear();
        wm.reactivateApp();
        // Coming back, WM_ACTIVATEAPP is sent before the activation, the reverse of the way out.
        // The window active before, `b`, gets activation and focus again.
        expectSequence({{b.value, WM_ACTIVATEAPP, 1}, {a.value, WM_ACTIVATEAPP, 1}, {b.value, WM_NCACTIVATE, 1},
                        {b.value, WM_ACTIVATE, WA_ACTIVE}, {b.value, WM_SETFOCUS, 0}});
        EXPECT_EQ(GetActiveWindow(), b);
        EXPECT_EQ(GetFocus(), b);
        return 0;
    }), 0);
}

TEST_F(WindowMessages, AWindowThatRefusesDeactivationLosesItToAnotherProgramAllTheSame) {
    EXPECT_EQ(platform.run([] {
        registerRecorder();
        HWND a = popup(0);
        refuseDeactivation = TRUE;
        win16::WindowManager& wm = win16::Platform::current().windows();
        wm.deactivateApp();
        // Unlike a change between the program's own windows, this one ignores the answer 0 to
        // WM_NCACTIVATE.
        EXPECT_EQ(GetActiveWindow(), HWND{});
        wm.reactivateApp();
        EXPECT_EQ(GetActiveWindow(), a);
        return 0;
    }), 0);
}

TEST_F(WindowMessages, TheInputComingBackFindsTheNextWindowWhenTheActiveOneWentMeanwhile) {
    EXPECT_EQ(platform.run([] {
        registerRecorder();
        HWND a = popup(0);
        HWND b = popup(20);
        win16::WindowManager& wm = win16::Platform::current().windows();
        wm.deactivateApp();
        // `b` is the window that would have been reactivated. Its destruction picks no successor
        // yet; reactivateApp does, and falls back to `a`.
        DestroyWindow(b);
        EXPECT_EQ(GetActiveWindow(), HWND{}) << "no activation while another program has the input";
        wm.reactivateApp();
        EXPECT_EQ(GetActiveWindow(), a);
        EXPECT_EQ(GetFocus(), a);
        return 0;
    }), 0);
}

TEST_F(WindowMessages, MouseMessagesCarryClientCoordinates) {
    platform.script = Script::Builder().at(10, "click 30 20").build();
    EXPECT_EQ(platform.run([] {
        registerRecorder();
        // The popup has no border, so its client area starts at 20, 10 on the screen, and the
        // click at 30, 20 arrives as 10, 10.
        HWND w = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, 20, 10, 30, 30, 0, 0, 0, nullptr);
        MSG msg;
        std::vector<UINT> got;
        // The release ends the loop before it is added to `got`, so the list stops at the press.
        while (GetMessage(&msg, HWND{}, 0, 0) && msg.message != WM_LBUTTONUP) {
            if (msg.message == WM_LBUTTONDOWN) {
                EXPECT_EQ(msg.hwnd, w);
                EXPECT_EQ(LOWORD(DWORD(msg.lParam)), 10);
                EXPECT_EQ(HIWORD(DWORD(msg.lParam)), 10);
                EXPECT_EQ(msg.wParam & MK_LBUTTON, MK_LBUTTON);
            }
            if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK) got.push_back(msg.message);
            DispatchMessage(&msg);
        }
        // The first move: the window appeared under the pointer.
        EXPECT_EQ(got, (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONDOWN}));
        return 0;
    }), 0);
}

TEST_F(WindowMessages, ModifierKeysHeldByThemselvesShowInTheButtonMessages) {
    // keydown and keyup act on one half of a keystroke, so a modifier stays held between them:
    // SHIFT alone at 20 ms, SHIFT and CTRL at 40, neither at 70.
    platform.script = Script::Builder()
                          .at(10, "keydown SHIFT")
                          .at(20, "click 5 5")
                          .at(30, "keydown CTRL")
                          .at(40, "click 5 5 right")
                          .at(50, "keyup SHIFT")
                          .at(60, "keyup CTRL")
                          .at(70, "click 5 5")
                          .build();
    EXPECT_EQ(platform.run([] {
        registerRecorder();
        popup(0);
        std::vector<std::pair<UINT, WPARAM>> got;
        MSG msg;
        while (GetMessage(&msg, HWND{}, 0, 0)) {
            if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_KEYDOWN ||
                msg.message == WM_KEYUP)
                got.push_back({msg.message, msg.wParam});
            DispatchMessage(&msg);
        }
        std::vector<std::pair<UINT, WPARAM>> expected = {
            {WM_KEYDOWN, VK_SHIFT},   {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT},
            {WM_KEYDOWN, VK_CONTROL}, {WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT | MK_CONTROL},
            {WM_KEYUP, VK_SHIFT},     {WM_KEYUP, VK_CONTROL},
            {WM_LBUTTONDOWN, MK_LBUTTON}};
        EXPECT_EQ(got, expected);
        return 0;
    }), 3);
}

TEST_F(WindowMessages, ThePointerIsClampedToTheScreenAndShowsByCount) {
    EXPECT_EQ(platform.run([] {
        SetCursorPos(1000, -5);
        POINT p;
        GetCursorPos(&p);
        // The screen is 64 by 48, so the largest x is 63; the negative y becomes 0.
        EXPECT_EQ(p.x, 63);
        EXPECT_EQ(p.y, 0);
        // ShowCursor returns the count after the change. It starts at 0 and the pointer shows
        // while it is not negative, so two hides need two shows.
        EXPECT_EQ(ShowCursor(FALSE), -1);
        EXPECT_EQ(ShowCursor(FALSE), -2);
        EXPECT_EQ(ShowCursor(TRUE), -1);
        EXPECT_EQ(ShowCursor(TRUE), 0);
        return 0;
    }), 0);
}

TEST_F(WindowMessages, WindowWordsAndLongsDescribeTheWindow) {
    EXPECT_EQ(platform.run([] {
        registerRecorder();
        HWND owner = popup(0);
        HWND child = CreateWindowEx(0, "Recorder", "x", WS_CHILD | WS_VISIBLE | WS_BORDER, 1, 2, 10, 8, owner,
                                    HMENU(WORD(77)), HINSTANCE(WORD(0x1234)), nullptr);
        EXPECT_EQ(GetWindowWord(child, GWW_ID), 77);
        EXPECT_EQ(GetWindowWord(child, GWW_HWNDPARENT), owner.value);
        EXPECT_EQ(GetWindowWord(child, GWW_HINSTANCE), 0x1234);
        EXPECT_EQ(DWORD(GetWindowLong(child, GWL_STYLE)), DWORD(WS_CHILD | WS_VISIBLE | WS_BORDER));
        RECT r;
        // In screen coordinates: the owner's client area starts at 0, 0, so the child's left edge
        // is 1 and its right edge 1 + 10 = 11.
        GetWindowRect(child, &r);
        EXPECT_EQ(r.left, 1);
        EXPECT_EQ(r.right, 11);
        GetClientRect(child, &r);
        // The border takes one pixel on each side: 10 - 2 = 8 wide and 8 - 2 = 6 high.
        EXPECT_EQ(r.right, 8);
        EXPECT_EQ(r.bottom, 6);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 64);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 48);
        EXPECT_EQ(GetSystemMetrics(SM_PENWINDOWS), 0);
        DestroyWindow(owner);
        return 0;
    }), 0);
}

// A second press of the same button on the same window is a double click within 500 ms and
// 2 pixels of the first either way; a press after a double click starts anew.
struct DoubleClickCase {
    const char* name;
    std::vector<std::string> clicks;  // script commands, 100 ms apart unless one says "@T"
    std::vector<UINT> presses;        // the button messages of the presses, in order
    friend void PrintTo(const DoubleClickCase& c, std::ostream* os) { *os << c.name; }
};

// Takes the reset of the globals and the platform from WindowMessages; the script set there is
// replaced by one built from the case.
class DoubleClickTest : public WindowMessages, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClickTest, ASecondPressCountsAsADoubleClickOnlyNearInPlaceAndTime) {
    Script::Builder script;
    std::uint64_t time = 0;
    for (const std::string& click : GetParam().clicks) {
        const bool timed = click.starts_with("@");
        // For "@1500 click 20 20" stoull stops at the blank and gives 1500, and the command is
        // what follows that blank. An untimed command comes 100 ms after the one before, so the
        // first is at 100 and the second at 200.
        time = timed ? std::stoull(click.substr(1)) : time + 100;
        script.at(time, timed ? click.substr(click.find(' ') + 1) : click);
    }
    // Quitting from the script lets GetMessage return 0, so the presses are compared inside the
    // run and it returns 0. Posted 100 ms after the last click, it cannot cut that click off.
    script.at(time + 100, [](win16::ScriptHost&) { PostQuitMessage(0); });
    platform.script = script.build();
    const std::vector<UINT> expected = GetParam().presses;
    EXPECT_EQ(platform.run([expected] {
        WNDCLASS wc{};
        // Only a class with this style is sent double clicks; without it the second press would
        // arrive as another plain button down.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "DoubleClicks";
        EXPECT_TRUE(RegisterClass(&wc));
        // From 0, 0 to 40, 40 the window covers all the places clicked, so a pair of presses can
        // differ in place, time or button but not in the window hit.
        CreateWindowEx(0, "DoubleClicks", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, 0, 0, 0, nullptr);
        std::vector<UINT> presses;
        MSG msg;
        while (GetMessage(&msg, HWND{}, 0, 0)) {
            for (UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK})
                if (msg.message == press) presses.push_back(press);
            DispatchMessage(&msg);
        }
        EXPECT_EQ(presses, expected);
        return 0;
    }), 0);
}

constexpr UINT kDown = WM_LBUTTONDOWN, kDouble = WM_LBUTTONDBLCLK;

// Each bound is tried on both sides: 2 pixels and 500 ms still count, 3 pixels and 501 ms do not.
// The third press comes only 100 ms after the second and in the same place, so its plain button
// down shows that a double click does not serve as the first half of another.
INSTANTIATE_TEST_SUITE_P(
    Bounds, DoubleClickTest,
    ::testing::Values(
        DoubleClickCase{"in the same place", {"click 20 20", "click 20 20"}, {kDown, kDouble}},
        DoubleClickCase{"two pixels right and down", {"click 20 20", "click 22 22"}, {kDown, kDouble}},
        DoubleClickCase{"two pixels left and up", {"click 20 20", "click 18 18"}, {kDown, kDouble}},
        DoubleClickCase{"three pixels right", {"click 20 20", "click 23 20"}, {kDown, kDown}},
        DoubleClickCase{"three pixels left", {"click 20 20", "click 17 20"}, {kDown, kDown}},
        DoubleClickCase{"three pixels down", {"click 20 20", "click 20 23"}, {kDown, kDown}},
        DoubleClickCase{"three pixels up", {"click 20 20", "click 20 17"}, {kDown, kDown}},
        DoubleClickCase{"500 ms later", {"@1000 click 20 20", "@1500 click 20 20"}, {kDown, kDouble}},
        DoubleClickCase{"501 ms later", {"@1000 click 20 20", "@1501 click 20 20"}, {kDown, kDown}},
        DoubleClickCase{"a third press", {"click 20 20", "click 20 20", "click 20 20"}, {kDown, kDouble, kDown}},
        DoubleClickCase{"the other button", {"click 20 20", "click 20 20 right"}, {kDown, WM_RBUTTONDOWN}},
        DoubleClickCase{"the right button twice", {"click 20 20 right", "click 20 20 right"},
                        {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK}}),
    NamedCase{});

}  // namespace
