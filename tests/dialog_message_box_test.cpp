// MessageBox: its caption, text, icon and buttons, its place over the owner or the screen,
// the keys that close it and what it answers, and the owner waiting meanwhile.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/case_name.h"
#include "support/platform_run.h"
#include "win16/task/platform.h"

using tivoran::test::PlatformRun;
using win16::Script;
using win16::ScriptHost;

namespace {

constexpr int kIconId = 20;  // the box's icon, its text has no id
constexpr int kTextId = -1;

// The box without an owner is expected around (320, 240), the middle of this size.
PlatformRun screen() {
    PlatformRun run;
    run.options.width = 640;
    run.options.height = 480;
    return run;
}

RECT windowRect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

std::string text(HWND hwnd) {
    // Starts out as zeros, so the result is an empty string if nothing is written. Texts of more
    // than 255 characters come back cut.
    char buffer[256] = {};
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}

int systemFontHeight() {
    // A fresh device context has the system font selected, so its height is the measure for one
    // line of the box's text.
    HDC hdc = GetDC(HWND{});
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    ReleaseDC(HWND{}, hdc);
    return tm.tmHeight;
}

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND makeOwner(int x, int y, int width, int height) {
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "Owner";
    wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
    RegisterClass(&wc);
    return CreateWindowEx(0, "Owner", "Eigner", WS_POPUP | WS_VISIBLE | WS_CAPTION, x, y, width, height, HWND{},
                          HMENU{}, HINSTANCE{}, nullptr);
}

// MessageBox returns only when the box is closed, so the script looks at it and presses the key
// while the call is still waiting. RETURN then presses OK, which has the focus, and the answer
// becomes the run's result.
TEST(MessageBox, ShowsCaptionTextIconAndOkCentredOnTheScreen) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, [](ScriptHost& host) {
                         HWND box = GetActiveWindow();
                         EXPECT_EQ(text(box), "Titel");
                         EXPECT_EQ(SendDlgItemMessage(box, kIconId, STM_GETICON, 0, 0), LRESULT(LoadIcon(HINSTANCE{}, IDI_HAND).value));
                         HWND body = GetDlgItem(box, kTextId);
                         EXPECT_EQ(text(body), "Zeile eins\nZeile zwei");
                         RECT t = windowRect(body);
                         // Exactly two line heights: the \n breaks the text, and no room is added
                         // above or below.
                         EXPECT_EQ(t.bottom - t.top, 2 * systemFontHeight()) << "two lines";
                         HWND ok = GetDlgItem(box, IDOK);
                         EXPECT_EQ(text(ok), "OK");
                         EXPECT_EQ(GetFocus(), ok);
                         RECT r = windowRect(box);
                         // The halves are whole numbers and the box's size may be odd, hence the
                         // one pixel of leeway.
                         EXPECT_LE(std::abs((r.left + r.right) / 2 - 320), 1);
                         EXPECT_LE(std::abs((r.top + r.bottom) / 2 - 240), 1);
                         RECT okRect = windowRect(ok);
                         EXPECT_LE(std::abs((okRect.left + okRect.right) / 2 - (r.left + r.right) / 2), 1) << "OK centred";
                         EXPECT_GT(okRect.top, t.bottom) << "under the text";
                         RECT icon = windowRect(GetDlgItem(box, kIconId));
                         EXPECT_LT(icon.right, t.left) << "the icon left of the text";
                         const win16::Framebuffer& s = host.screen();
                         // Counts the pixels that are not the box's grey. The control may hold the
                         // right handle and still draw nothing, which the STM_GETICON check would
                         // not notice.
                         int coloured = 0;
                         for (int y = icon.top; y < icon.top + 32; ++y)
                             for (int x = icon.left; x < icon.left + 32; ++x) coloured += s.at(x, y) != 0xC0C0C0;
                         EXPECT_GT(coloured, 100) << "the icon is drawn";
                     })
                     .at(20, "key RETURN")
                     .build();
    EXPECT_EQ(run.run([] { return MessageBox(HWND{}, "Zeile eins\nZeile zwei", "Titel", MB_OK | MB_ICONHAND); }), IDOK);
}

struct CloseCase {
    UINT type;
    std::vector<const char*> keys;
    int answer;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    // The low four bits choose the buttons, the icon flags lie above them: MB_OK | MB_ICONHAND is
    // 0x10, and masked it is 0, plain MB_OK.
    const UINT buttons = c.type & 0x0F;
    *os << (buttons == MB_OKCANCEL ? "OK Cancel" : buttons == MB_YESNO ? "Yes No" : "OK");
    for (const char* key : c.keys) *os << ", " << key;
}

class MessageBoxCloseTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(MessageBoxCloseTest, AnswersWhatTheKeyStandsFor) {
    const CloseCase& c = GetParam();
    PlatformRun run = screen();
    Script::Builder script;
    std::uint64_t t = 10;
    // The time is raised before it is used, so the keys come at 20, 30 and so on, one after the
    // other.
    for (const char* key : c.keys) script.at(t += 10, key);
    run.script = script.build();
    // Only the key that closes the box decides the answer. Naming the last key needs a list that
    // is not empty.
    EXPECT_EQ(run.run([&] { return MessageBox(HWND{}, "Text", "Titel", c.type); }), c.answer) << c.keys.back();
}

// With OK alone, each way of closing answers IDOK, even ESCAPE. With OK and Cancel, ESCAPE means
// Cancel, and TAB moves the focus there for RETURN. Yes and No have no neutral way out: the five
// keys before N must leave the box open, and only N gives IDNO.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageBoxCloseTest,
    ::testing::Values(CloseCase{MB_OK | MB_ICONEXCLAMATION, {"key ESCAPE"}, IDOK},
                      CloseCase{MB_OK, {"key SPACE"}, IDOK},
                      CloseCase{MB_OK, {"key ALT+F4"}, IDOK},
                      CloseCase{MB_OK | MB_ICONHAND, {"key ALT+SPACE", "key S"}, IDOK},
                      CloseCase{MB_OKCANCEL, {"key ESCAPE"}, IDCANCEL},
                      CloseCase{MB_OKCANCEL, {"key TAB", "key RETURN"}, IDCANCEL},
                      CloseCase{MB_YESNO, {"key ESCAPE", "key ALT+F4", "key ALT+SPACE", "key S", "key ESCAPE", "key N"}, IDNO},
                      CloseCase{MB_YESNO, {"key J"}, IDYES}),
    tivoran::test::PrintedName());

TEST(MessageBox, CentresOverItsOwnerWhichWaitsMeanwhile) {
    PlatformRun run = screen();
    static HWND owner;
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         HWND box = GetActiveWindow();
                         // Stops this step if the owner is still the active window, as the checks
                         // that follow would then compare the owner with itself.
                         ASSERT_NE(box, owner);
                         RECT r = windowRect(box), o = windowRect(owner);
                         // Left plus right is twice the middle, so a difference of 2 here is one
                         // pixel on the screen.
                         EXPECT_LE(std::abs((r.left + r.right) - (o.left + o.right)), 2);
                         EXPECT_LE(std::abs((r.top + r.bottom) - (o.top + o.bottom)), 2);
                         EXPECT_FALSE(IsWindowEnabled(owner));
                         EXPECT_EQ(GetParent(box), owner);
                     })
                     .at(20, "key RETURN")
                     .build();
    EXPECT_EQ(run.run([] {
        // The owner's middle is (220, 180), away from the screen's (320, 240), so a box centred on
        // the screen would not pass.
        owner = makeOwner(40, 30, 360, 300);
        int answer = MessageBox(owner, "Text", "Titel", MB_OK);
        // The owner was disabled while the box was open; by the time MessageBox returns it must
        // take input again and be the active window.
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(GetActiveWindow(), owner);
        return answer;
    }), IDOK);
}

TEST(MessageBox, StaysOnTheScreenOverAnOwnerAtItsEdge) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         RECT r = windowRect(GetActiveWindow());
                         EXPECT_GE(r.left, 0);
                         EXPECT_GE(r.top, 0);
                         EXPECT_LE(r.right, 640);
                         EXPECT_LE(r.bottom, 480);
                     })
                     .at(20, "key RETURN")
                     .build();
    // The owner's middle would be (650, 490), outside the 640 x 480 screen, so the box has to be
    // moved back in from the right and from below.
    EXPECT_EQ(run.run([] { return MessageBox(makeOwner(600, 460, 100, 60), "Ein recht langer Text", "Titel", MB_OK); }), IDOK);
}

TEST(MessageBox, ALongTextWrapsAndAnEmptyOneStillShowsTheBox) {
    PlatformRun run = screen();
    std::string words;
    // 40 words of 5 characters make 200 characters without a line break, so any second line comes
    // from wrapping.
    for (int i = 0; i < 40; ++i) words += "Wort ";
    // Static so that the lambda without captures can pass it to MessageBox.
    static std::string longText = words;
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         RECT t = windowRect(GetDlgItem(GetActiveWindow(), kTextId));
                         EXPECT_LE(t.right - t.left, 400);
                         EXPECT_GE(t.bottom - t.top, 2 * systemFontHeight());
                         EXPECT_FALSE(GetDlgItem(GetActiveWindow(), kIconId)) << "no icon asked for";
                     })
                     .at(20, "key RETURN")
                     .at(30, [](ScriptHost&) {
                         // The RETURN at 20 closed the first box, so the active window is now the
                         // second one.
                         HWND box = GetActiveWindow();
                         EXPECT_EQ(text(box), "TIVORAN: RAV 3");
                         EXPECT_TRUE(IsWindowVisible(GetDlgItem(box, IDOK)));
                         RECT r = windowRect(box);
                         // With an empty text only the button and the caption are left to set the
                         // width.
                         EXPECT_GT(r.right - r.left, 100) << "wide enough for its caption";
                     })
                     .at(40, "key RETURN")
                     .build();
    EXPECT_EQ(run.run([] {
        int first = MessageBox(HWND{}, longText.c_str(), "Titel", MB_OK);
        int second = MessageBox(HWND{}, "", "TIVORAN: RAV 3", MB_OK);
        // Turns two answers into one result for the run: 0 only if both boxes were closed with
        // IDOK.
        return first == IDOK && second == IDOK ? 0 : 1;
    }), 0);
}

// Both variables are global because a hook is a plain function that gets no data of its own.
std::vector<int> codes;
HOOKPROC nextHook;

LRESULT CALLBACK Recording(int code, WPARAM wParam, LPARAM lParam) {
    codes.push_back(code);
    // Passes the message on along the chain, for which it needs the address of the hook that
    // SetWindowsHook returned.
    return DefHookProc(code, wParam, lParam, &nextHook);
}

TEST(MessageBox, ItsLoopCallsTheHookWithMsgfMessageBox) {
    PlatformRun run = screen();
    codes.clear();
    run.script = Script::Builder().at(10, "key F1").at(20, "key RETURN").build();
    EXPECT_EQ(run.run([] {
        // The hook is set before the box opens and taken away after it closes, so the codes come
        // from the box's own loop.
        nextHook = SetWindowsHook(WH_MSGFILTER, Recording);
        int answer = MessageBox(HWND{}, "Text", "Titel", MB_OK);
        UnhookWindowsHook(WH_MSGFILTER, Recording);
        return answer;
    }), IDOK);
    // all_of is true for an empty list, so this line is what proves that the hook was called at
    // all.
    EXPECT_FALSE(codes.empty());
    EXPECT_TRUE(std::all_of(codes.begin(), codes.end(), [](int c) { return c == MSGF_MESSAGEBOX; }));
}

TEST(MessageBox, LeavesNothingBehind) {
    PlatformRun run = screen();
    run.script = Script::Builder().at(10, "key RETURN").build();
    EXPECT_EQ(run.run([] {
        // Counted inside the run, right around the call, so what the platform holds anyway does
        // not matter. The box is asked for with an icon so that this is part of the balance too.
        win16::ResourceCounts before = win16::Platform::current().counts();
        MessageBox(HWND{}, "Text", "Titel", MB_OK | MB_ICONHAND);
        EXPECT_EQ(win16::Platform::current().counts(), before);
        return 0;
    }), 0);
}

}  // namespace
