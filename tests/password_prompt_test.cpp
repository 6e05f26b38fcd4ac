// The password prompt on wake-up and its wrong-password box, driven through saver runs as a
// user meets them: when the prompt comes, what it shows, what it accepts, how it holds on to
// the activation, and every answer of its message tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "password/wake_prompt.h"
#include "shell/saver_window.h"
#include "shell/startup.h"
#include "support/case_name.h"
#include "support/saver_profile.h"
#include "support/saver_run.h"
#include "support/saver_trace.h"
#include "support/stored_password.h"
#include "win16/task/platform.h"
#include "win16/user/window_manager.h"

using namespace tivoran::test;
using win16::Script;
using win16::ScriptHost;

namespace {

// What run() gives back: 0 when the saver has closed, 3 when the script ends with the saver still
// up.
constexpr int kWoke = 0;
constexpr int kStillRunning = 3;
// Control numbers: 107 is the password field, which only the prompt has, and 108 is the icon,
// which both dialogs have.
constexpr int kField = 107, kIcon = 108;

// Builds the text of control.ini. The protection switch and the password lie in different
// sections, and the password goes in as its stored form, never as typed. The switch is passed as
// text so that a test can write "0".
std::string protectedProfile(const std::string& password, const char* protection = "1") {
    return std::string("[Screen Saver.Tivoran Rav3]\r\nPWProtected=") + protection + "\r\n[ScreenSaver]\r\nPassword=" +
           storedForm(password) + "\r\n";
}

// The profile is written on construction, so it is in place before run() starts the saver, which
// reads its settings then.
struct ProtectedRun : SaverRun {
    explicit ProtectedRun(const std::string& password = "Geheim") { writeProfile(*this, protectedProfile(password)); }
};

// Gives the active window if its caption is exactly the saver's title, else a null handle. Both
// dialogs carry this title, so the two helpers below tell them apart by the password field.
HWND titled() {
    HWND active = GetActiveWindow();
    char caption[32] = "";
    GetWindowText(active, caption, sizeof caption);
    return std::strcmp(caption, SaverTitle) == 0 ? active : HWND{};
}
// The prompt holds the password field; the wrong-password box does not.
HWND prompt() { return titled() && GetDlgItem(titled(), kField) ? titled() : HWND{}; }
HWND wrongBox() { return titled() && !GetDlgItem(titled(), kField) ? titled() : HWND{}; }

// Has a meaning only while the prompt is the active window. A test that expects an empty field
// should assert prompt() first, since the text starts out empty here.
std::string fieldText() {
    char text[64] = "";
    GetDlgItemText(prompt(), kField, text, sizeof text);
    return text;
}

// The state that must follow once prompt and box are gone: focus back on the saver window and both
// flags cleared. WrongPasswordEnding is left out on purpose, because it stays 1 after the box has
// been answered.
void expectWatchingAgain() {
    EXPECT_FALSE(titled()) << "no prompt, no box";
    EXPECT_TRUE(IsWindow(SaverWindow));
    EXPECT_EQ(GetFocus(), SaverWindow);
    EXPECT_EQ(WakePromptActive, 0);
    EXPECT_EQ(WrongPasswordShown, 0);
}

// Returns whole lines in trace order, so that resultOf() can still read the result at the end of
// each.
std::vector<std::string> callsNamed(const std::string& trace, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : traceLines(trace))
        if (startsWith(line, prefix)) found.push_back(line);
    return found;
}

struct OffCase {
    const char* name;
    const char* profile;  // nullptr: no file
};

class ProtectionOffTest : public ::testing::TestWithParam<OffCase> {};

TEST_P(ProtectionOffTest, TheFirstKeyClosesWithoutAPromptOrAReadOfThePassword) {
    SaverRun run;
    if (GetParam().profile) writeProfile(run, GetParam().profile);
    run.script = Script::Builder().at(10, "key A").build();
    EXPECT_EQ(run.run(), kWoke);
    std::string trace = run.trace();
    EXPECT_EQ(trace.find("DialogBox("), std::string::npos);
    // The search includes the quotation marks, so it finds the key name itself and not a longer
    // name that contains the word.
    EXPECT_EQ(trace.find("\"Password\""), std::string::npos);
    // The key was asked for with default 0, which is what a missing file or a missing key comes
    // down to.
    EXPECT_NE(trace.find("GetPrivateProfileInt(\"Screen Saver.Tivoran Rav3\", \"PWProtected\", 0, \"control.ini\") = 0"),
              std::string::npos);
}

// The last row also stores a password, which shows that the switch alone decides whether the
// prompt comes.
INSTANTIATE_TEST_SUITE_P(
    Table, ProtectionOffTest,
    ::testing::Values(OffCase{"NoFile", nullptr}, OffCase{"NoKey", "[Screen Saver.Tivoran Rav3]\r\nSpeed=250\r\n"},
                      OffCase{"Zero", "[Screen Saver.Tivoran Rav3]\r\nPWProtected=0\r\n[ScreenSaver]\r\nPassword=x\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WakePrompt, OpensCentredWithItsIconTheFieldFocusedAndCloseGreyed) {
    ProtectedRun run;
    run.script = Script::Builder()
                     .at(10, "key A")
                     .at(20, [](ScriptHost& host) {
                         // Steps return void, so ASSERT_TRUE is allowed in them, but it leaves
                         // only this step: the rest of the script still runs.
                         HWND dialog = prompt();
                         ASSERT_TRUE(dialog);
                         EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kField));
                         EXPECT_TRUE(IsWindowVisible(dialog));
                         EXPECT_FALSE(IsWindowEnabled(SaverWindow)) << "its owner waits";
                         const win16::Window* w = win16::Platform::current().windows().find(dialog);
                         EXPECT_FALSE(w->closeItemEnabled());
                         // 328 x 155 on 640 x 480: 320 - 164 and 240 - 77, the half height truncated.
                         RECT r;
                         GetWindowRect(dialog, &r);
                         EXPECT_EQ(r.right - r.left, 328);
                         EXPECT_EQ(r.bottom - r.top, 155);
                         EXPECT_EQ(r.left, 156);
                         // Each half is truncated by itself: 480 / 2 - 155 / 2 = 240 - 77 = 163.
                         // Halving the difference, (480 - 155) / 2, would give 162.
                         EXPECT_EQ(r.top, 163);
                         EXPECT_NE(host.windowTree().find("#32770 id=0 \"TIVORAN: RAV 3\" 156,163 328x155 visible active"),
                                   std::string::npos)
                             << "above the topmost saver window:\n" << host.windowTree();
                         // Another size is centred by the same rule: 275 x 150 lands at (183, 165).
                         MoveWindow(dialog, 0, 0, 275, 150, FALSE);
                         // Runs the opening steps a second time on the resized dialog. The trace
                         // therefore holds them twice, and the checks after the run look up the
                         // first lines.
                         DLGGETPASSWORD(dialog, WM_INITDIALOG, 0, 0);
                         GetWindowRect(dialog, &r);
                         EXPECT_EQ(r.left, 183);
                         EXPECT_EQ(r.top, 165);
                     })
                     .build();
    // Nothing answers the prompt, so the saver is still running when the script ends.
    EXPECT_EQ(run.run(), kStillRunning);
    const std::vector<std::string> lines = traceLines(run.trace());
    // Handles are not known beforehand, so they are read from the trace: the dialog's from the
    // first SetWindowText, then the field's and the menu's from the calls made with it. The
    // expected lines below are put together from them.
    const std::string d = firstArgument(firstLine(lines, "SetWindowText("));
    ASSERT_FALSE(d.empty()) << "the caption is set";
    const std::string fieldHandle = resultOf(firstLine(lines, "GetDlgItem(" + d + ", 107) = "));
    const std::string menuHandle = resultOf(firstLine(lines, "GetSystemMenu(" + d + ", 0) = "));
    // The opening steps in their order, from the check's first call on; DialogBox itself is
    // traced when it returns.
    EXPECT_TRUE(inOrder(lines, {
        "GetWindowWord(",
        "LoadIcon(0x0000, 0x7F03) = ",
        "SendDlgItemMessage(" + d + ", 108, 1024, ",  // STM_SETICON
        "SetWindowText(" + d + ", \"TIVORAN: RAV 3\")",
        "GetWindowRect(" + d + ", ",
        "GetSystemMetrics(0) = 640",
        "GetSystemMetrics(1) = 480",
        "MoveWindow(" + d + ", 156, 163, 328, 155, 0)",
        "GetDlgItem(" + d + ", 107) = " + fieldHandle,
        "PostMessage(" + fieldHandle + ", 1045, 20, 0) = 1",  // EM_LIMITTEXT 20
        "ShowWindow(" + d + ", 1)",
        "GetSystemMenu(" + d + ", 0) = " + menuHandle,
        "EnableMenuItem(" + menuHandle + ", 61536, 3) = 0",  // Close disabled and greyed
    }));
}

struct RightCase {
    const char* set;
    const char* typed;
    // GoogleTest finds this function through the argument's type and uses it to print a case.
    friend void PrintTo(const RightCase& c, std::ostream* os) { *os << c.set << " typed as " << c.typed; }
};

class RightPasswordTest : public ::testing::TestWithParam<RightCase> {};

TEST_P(RightPasswordTest, ClosesTheSaverInAnyLetterCase) {
    ProtectedRun run(GetParam().set);
    run.script = Script::Builder()
                     .at(10, "key SPACE")
                     .at(20, std::string("type ") + GetParam().typed)
                     .at(30, "key RETURN")
                     .at(40, [](ScriptHost&) {
                         // Walks the whole buffer, because a zero in the first place alone would
                         // leave the other characters in memory.
                         for (char c : PromptPassword) EXPECT_EQ(c, 0) << "the typed password is cleared";
                         for (char c : PromptStoredForm) EXPECT_EQ(c, 0) << "so is the stored form";
                     })
                     .build();
    EXPECT_EQ(run.run(), kWoke) << GetParam().set << " typed as " << GetParam().typed;
    // Proves that the saver closed by way of the prompt. With protection off the first key would
    // give the same result without a dialog.
    EXPECT_NE(run.trace().find("DialogBox(0x"), std::string::npos);
}

// Case is varied on both sides, in the password that was set and in the one typed. The last row
// mixes in digits, which have no case.
INSTANTIATE_TEST_SUITE_P(Table, RightPasswordTest,
                         ::testing::Values(RightCase{"Geheim", "Geheim"}, RightCase{"Geheim", "geheim"},
                                           RightCase{"GEHEIM", "geheim"}, RightCase{"geheim", "GEHEIM"},
                                           RightCase{"a1b2", "A1B2"}),
                         tivoran::test::PrintedName());

TEST(WakePrompt, AWrongPasswordShowsTheBoxThenTheSaverRunsOnAndAsksAnew) {
    ProtectedRun run;
    run.script =
        Script::Builder()
            .at(10, "key A")
            .at(20, "type falsch")
            .at(30, "key RETURN")
            .at(40,
                [](ScriptHost& host) {
                    HWND box = wrongBox();
                    ASSERT_TRUE(box) << host.windowTree();
                    // While the box is up this flag is 1, and the prompt beneath it stops holding
                    // the activation. WrongPasswordEnding stays 0 until the box is answered.
                    EXPECT_EQ(WrongPasswordShown, 1);
                    EXPECT_EQ(WrongPasswordEnding, 0);
                    EXPECT_EQ(GetFocus(), GetDlgItem(box, IDOK));
                    const win16::Window* w = win16::Platform::current().windows().find(box);
                    EXPECT_TRUE(w->closeItemEnabled()) << "the box keeps its Close";
                    EXPECT_EQ(SendDlgItemMessage(box, kIcon, STM_GETICON, 0, 0), LoadIcon(HINSTANCE{}, IDI_HAND).value);
                    // Not centred: at (8, 16) dialog units from the prompt's client area.
                    HWND owner = HWND(win16::Platform::current().windows().find(box)->owner);
                    // The expected place is worked out in two parts: the corner of the prompt's
                    // client area in screen coordinates, and the offset of the box.
                    POINT origin{0, 0};
                    ClientToScreen(owner, &origin);
                    RECT units{8, 16, 0, 0};
                    // Turns dialog units into pixels for this box. Only left and top are used, so
                    // the other two sides stay 0.
                    MapDialogRect(box, &units);
                    RECT r;
                    GetWindowRect(box, &r);
                    EXPECT_EQ(r.left, origin.x + units.left);
                    EXPECT_EQ(r.top, origin.y + units.top);
                    // While it is up the prompt lets the activation go; the box itself does not.
                    EXPECT_EQ(DLGGETPASSWORD(owner, WM_NCACTIVATE, 0, 0), FALSE);
                    // The box goes by WrongPasswordEnding, which is still 0 here, so it holds on
                    // although WrongPasswordShown is 1.
                    EXPECT_EQ(DLGINVALIDPASSWORD(box, WM_NCACTIVATE, 0, 0), TRUE);
                })
            .at(50, "key RETURN")
            .at(60, [](ScriptHost&) { expectWatchingAgain(); })
            .at(70, "key B")
            .at(80,
                [](ScriptHost&) {
                    ASSERT_TRUE(prompt()) << "the next key asks again";
                    EXPECT_EQ(fieldText(), "") << "with an empty field";
                    // The prompt holds on only with WrongPasswordShown at 0, so this also shows
                    // that the flag was cleared after the box.
                    EXPECT_EQ(DLGGETPASSWORD(prompt(), WM_NCACTIVATE, 0, 0), TRUE) << "and holds on again";
                })
            .build();
    EXPECT_EQ(run.run(), kStillRunning);
    std::string trace = run.trace();
    const std::vector<std::string> lines = traceLines(trace);
    const std::string first = firstArgument(firstLine(lines, "SetWindowText("));
    // DialogBox is traced when it returns, so the inner call comes first: the box's line (0x7D2 =
    // 2002), then the prompt's EndDialog, and last the prompt's own line (0x7D1 = 2001).
    EXPECT_TRUE(inOrder(lines, {"LoadIcon(0x0000, 0x7F01) = ", "DialogBox(0x1F0E, 0x7D2, " + first + ", ",
                                "EndDialog(" + first + ", 0)", "DialogBox(0x1F0E, 0x7D1, "}))
        << "dialog 2002 with the stop icon, owned by the first prompt, which then ends";
    // By the end of the script a second prompt has been opened, so the number of lines is left
    // open and only the first is judged.
    std::vector<std::string> prompts = callsNamed(trace, "DialogBox(0x1F0E, 0x7D1, ");
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(resultOf(prompts[0]), "0") << "the first prompt ended with 0";
}

struct BoxEnd {
    const char* name;
    std::vector<std::string> commands;
};

class WrongBoxEndTest : public ::testing::TestWithParam<BoxEnd> {};

// The box offers no way back to the prompt: Enter, Escape, Space and both forms of Close all lead
// to the running saver.
TEST_P(WrongBoxEndTest, AnyCommandEndsTheBoxAndThePrompt) {
    ProtectedRun run;
    // Cases with a single command fill the second slot with a pointer move, so the script has the
    // same steps for each row. Only the menu way needs both: one key opens the menu, the next
    // picks Close.
    run.script = Script::Builder()
                     .at(10, "key A")
                     .at(20, "key RETURN")  // an empty field is wrong while a password is stored
                     .at(30, [](ScriptHost&) { ASSERT_TRUE(wrongBox()); })
                     .at(40, GetParam().commands[0])
                     .at(45, GetParam().commands.size() > 1 ? GetParam().commands[1] : "move 320 240")
                     .at(50, [](ScriptHost&) {
                         expectWatchingAgain();
                         // The flag keeps its 1 after the box has gone, and it is cleared when the
                         // next box opens.
                         EXPECT_EQ(WrongPasswordEnding, 1);
                     })
                     .build();
    EXPECT_EQ(run.run(), kStillRunning) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Ways, WrongBoxEndTest,
                         ::testing::Values(BoxEnd{"Enter", {"key RETURN"}}, BoxEnd{"Escape", {"key ESCAPE"}},
                                           BoxEnd{"Space", {"key SPACE"}}, BoxEnd{"AltF4", {"key ALT+F4"}},
                                           BoxEnd{"MenuClose", {"key ALT+SPACE", "key S"}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CancelWay {
    const char* name;
    std::vector<std::string> commands;
};

class PromptCancelTest : public ::testing::TestWithParam<CancelWay> {};

// Part of the password is typed first, so cancelling is tried with text in the field.
TEST_P(PromptCancelTest, LeavesTheSaverRunning) {
    ProtectedRun run;
    Script::Builder script;
    script.at(10, "key A");
    script.at(20, "type Geh");
    std::uint64_t t = 20;
    // Each command comes 10 after the one before, and the check 10 after the last. For the row
    // with three keys that is 30, 40, 50 and then 60.
    for (const std::string& c : GetParam().commands) script.at(t += 10, c);
    script.at(t + 10, [](ScriptHost&) { expectWatchingAgain(); });
    run.script = script.build();
    EXPECT_EQ(run.run(), kStillRunning) << GetParam().name;
    std::string trace = run.trace();
    std::vector<std::string> prompts = callsNamed(trace, "DialogBox(0x1F0E, 0x7D1, ");
    // Exactly one prompt: cancelling ends it and does not open it anew.
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(resultOf(prompts[0]), "0");
    const std::vector<std::string> lines = traceLines(trace);
    // The first EndDialog of the run belongs to the prompt, since no box was shown.
    const std::string dialog = firstArgument(firstLine(lines, "EndDialog("));
    // The 1 in GetSystemMenu asks for the standard menu back, which undoes the greyed Close from
    // the opening.
    EXPECT_TRUE(inOrder(lines, {"EnableMenuItem(", "GetSystemMenu(" + dialog + ", 1) = 0x0000", "EndDialog(" + dialog + ", 0)"}))
        << "the standard menu is put back before the dialog ends";
    EXPECT_EQ(trace.find("\"ScreenSaver\", \"Password\""), std::string::npos) << "Abbruch reads no password";
}

// In the last row two Tabs move the focus from the field past the first button to the second, and
// Space presses it.
INSTANTIATE_TEST_SUITE_P(Ways, PromptCancelTest,
                         ::testing::Values(CancelWay{"Escape", {"key ESCAPE"}}, CancelWay{"AltA", {"key ALT+A"}},
                                           CancelWay{"TabToAbbruch", {"key TAB", "key TAB", "key SPACE"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WakePrompt, HoldsOnToItselfAgainstCloseAndSwitching) {
    ProtectedRun run;
    Script::Builder script;
    script.at(10, "key A");
    std::uint64_t t = 20;
    // The order matters: the Escape follows ALT+SPACE and so goes to the open system menu. Pressed
    // in the prompt itself it would cancel, as PromptCancelTest shows.
    for (const char* key : {"key ALT+F4", "key ALT+SPACE", "key ESCAPE", "key F1", "key ALT+TAB"})
        script.at(t += 10, key);
    script.at(t += 10, [](ScriptHost&) {
        ASSERT_TRUE(prompt()) << "still up after Alt+F4, the menu, F1";
        // The handle is kept so that the check below proves it is the same dialog, not a new one
        // opened after a close.
        HWND dialog = prompt();
        for (WPARAM command : {SC_CLOSE, SC_TASKLIST, SC_HOTKEY, SC_NEXTWINDOW, SC_PREVWINDOW})
            SendMessage(dialog, WM_SYSCOMMAND, command, 0);
        EXPECT_EQ(prompt(), dialog) << "every one of them swallowed";
    });
    // Close with a low bit set is not Close: it gets the default handling, which closes.
    script.at(t += 10, [](ScriptHost&) { SendMessage(prompt(), WM_SYSCOMMAND, SC_CLOSE | 1, 0); });
    script.at(t += 10, [](ScriptHost&) { expectWatchingAgain(); });
    run.script = script.build();
    EXPECT_EQ(run.run(), kStillRunning);
    EXPECT_EQ(run.trace().find("WinHelp("), std::string::npos) << "F1 does nothing in the prompt";
}

struct TableRow {
    // 0 stands for HelpMessage, whose value is read when the row is checked and not when the table
    // is built.
    UINT message;
    WPARAM wParam;
    WORD flag;  // WrongPasswordShown for the prompt, WrongPasswordEnding for the box
    BOOL result;
};

void PrintTo(const TableRow& r, std::ostream* os) {
    *os << "message 0x" << std::hex << r.message << " wParam 0x" << r.wParam << " flag " << r.flag;
}

// Every row of the two message tables, asked of the procedures while their dialogs are up.
void checkTable(BOOL(CALLBACK* proc)(HWND, UINT, WPARAM, LPARAM), HWND dialog, WORD& flag,
                const std::vector<TableRow>& rows) {
    for (const TableRow& r : rows) {
        // Set afresh for every row, so no row depends on what an earlier one left behind.
        flag = r.flag;
        UINT message = r.message ? r.message : HelpMessage;
        // The procedure is called directly, so a FALSE is not followed by the default handling and
        // rows such as SC_MOVE have no effect on the screen. Both sides are compared as truth
        // values, because a BOOL may be any number other than 0.
        EXPECT_EQ(proc(dialog, message, r.wParam, 0) != 0, r.result != 0) << ::testing::PrintToString(r);
    }
    // Leaves the flag as it is while nothing is ending, so the script can go on with the dialog.
    flag = 0;
}

TEST(WakePrompt, AnswersEveryRowOfBothMessageTables) {
    // With the flag at 0 the prompt answers TRUE to losing the activation (wParam 0) and to
    // switching windows; with 1 it lets both pass. Close, the task list and the hot key do not
    // depend on the flag. Commands are matched exactly, low bits included, so SC_CLOSE + 2 is not
    // Close.
    const std::vector<TableRow> promptRows = {
        {WM_ACTIVATE, 0, 0, TRUE},         {WM_ACTIVATE, 0, 1, FALSE},         {WM_ACTIVATE, WA_ACTIVE, 0, FALSE},
        {WM_ACTIVATE, WA_CLICKACTIVE, 0, FALSE},                               {WM_ACTIVATEAPP, 0, 0, TRUE},
        {WM_ACTIVATEAPP, 0, 1, FALSE},     {WM_ACTIVATEAPP, 1, 0, FALSE},      {WM_NCACTIVATE, 0, 0, TRUE},
        {WM_NCACTIVATE, 0, 1, FALSE},      {WM_NCACTIVATE, 1, 0, FALSE},       {WM_COMMAND, 3, 0, FALSE},
        {WM_COMMAND, 107, 0, FALSE},       {WM_SYSCOMMAND, SC_NEXTWINDOW, 0, TRUE},
        {WM_SYSCOMMAND, SC_NEXTWINDOW, 1, FALSE},                              {WM_SYSCOMMAND, SC_PREVWINDOW, 0, TRUE},
        {WM_SYSCOMMAND, SC_PREVWINDOW, 1, FALSE},                              {WM_SYSCOMMAND, SC_CLOSE, 0, TRUE},
        {WM_SYSCOMMAND, SC_CLOSE, 1, TRUE}, {WM_SYSCOMMAND, SC_TASKLIST, 0, TRUE}, {WM_SYSCOMMAND, SC_HOTKEY, 1, TRUE},
        {WM_SYSCOMMAND, SC_NEXTWINDOW + 1, 0, FALSE},                          {WM_SYSCOMMAND, SC_PREVWINDOW + 15, 0, FALSE},
        {WM_SYSCOMMAND, SC_CLOSE + 2, 0, FALSE},                               {WM_SYSCOMMAND, SC_TASKLIST + 1, 0, FALSE},
        {WM_SYSCOMMAND, SC_HOTKEY + 8, 0, FALSE},                              {WM_SYSCOMMAND, SC_MOVE, 0, FALSE},
        {WM_SYSCOMMAND, SC_SCREENSAVE, 0, FALSE},                              {WM_KEYDOWN, VK_F1, 0, FALSE},
        {0, 0, 0, FALSE},  // the help message
    };
    // The box is looser than the prompt: only WM_NCACTIVATE depends on its flag, WM_ACTIVATE and
    // WM_ACTIVATEAPP pass, and SC_CLOSE passes because the box may be closed. The commands for
    // switching are swallowed here too.
    const std::vector<TableRow> boxRows = {
        {WM_NCACTIVATE, 0, 0, TRUE},       {WM_NCACTIVATE, 0, 1, FALSE},       {WM_NCACTIVATE, 1, 0, FALSE},
        {WM_ACTIVATE, 0, 0, FALSE},        {WM_ACTIVATEAPP, 0, 0, FALSE},      {WM_SYSCOMMAND, SC_NEXTWINDOW, 0, TRUE},
        {WM_SYSCOMMAND, SC_PREVWINDOW, 1, TRUE},                               {WM_SYSCOMMAND, SC_TASKLIST, 0, TRUE},
        {WM_SYSCOMMAND, SC_HOTKEY, 0, TRUE}, {WM_SYSCOMMAND, SC_CLOSE, 0, FALSE}, {WM_SYSCOMMAND, SC_NEXTWINDOW + 1, 0, FALSE},
        {WM_SYSCOMMAND, SC_HOTKEY + 1, 0, FALSE},                              {0, 0, 0, FALSE},
    };
    ProtectedRun run;
    // The steps capture by reference. That works because the tables and the run itself live until
    // run() has returned.
    run.script = Script::Builder()
                     .at(10, "key A")
                     .at(20, [&](ScriptHost&) {
                         ASSERT_TRUE(prompt());
                         checkTable(DLGGETPASSWORD, prompt(), WrongPasswordShown, promptRows);
                     })
                     .at(30, "key RETURN")
                     .at(40, [&](ScriptHost&) {
                         ASSERT_TRUE(wrongBox());
                         // This flag belongs to the prompt waiting beneath the box, so it gets
                         // back the value it had before the rows were tried.
                         WORD saved = WrongPasswordShown;
                         checkTable(DLGINVALIDPASSWORD, wrongBox(), WrongPasswordEnding, boxRows);
                         WrongPasswordShown = saved;
                         EXPECT_EQ(DLGINVALIDPASSWORD(wrongBox(), WM_INITDIALOG, 0, 0), TRUE);
                         EXPECT_EQ(WrongPasswordEnding, 0) << "cleared when it opens";
                     })
                     .at(50, "key F1")
                     .at(60, [](ScriptHost&) { EXPECT_TRUE(wrongBox()) << "F1 does nothing in the box"; })
                     .at(70, "key RETURN")
                     .build();
    EXPECT_EQ(run.run(), kStillRunning);
}

TEST(WakePrompt, TheFieldTakesTwentyCharacters) {
    ProtectedRun run("abcdefghijklmnopqrst");
    // 25 letters are typed and the field keeps the first 20, up to t. Since exactly these were set
    // as the password, OK must accept them.
    run.script = Script::Builder()
                     .at(10, "key A")
                     .at(20, "type abcdefghijklmnopqrstuvwxy")
                     .at(30, [](ScriptHost&) { EXPECT_EQ(fieldText(), "abcdefghijklmnopqrst"); })
                     .at(40, "key RETURN")
                     .build();
    EXPECT_EQ(run.run(), kWoke) << "the twenty characters are the password";
}

// The prompt compares with the stored form that the saver started with, though the file says
// otherwise when OK is pressed, and each check takes the protection of the start.
class PasswordAtOkTest : public ::testing::TestWithParam<std::pair<const char*, int>> {};

// The file is rewritten while the prompt is open. "neu" matches only the new file and is refused;
// "alt" matches what was stored at the start and closes the saver.
TEST_P(PasswordAtOkTest, ThePasswordAtOkIsTheOneOfTheStart) {
    ProtectedRun run("Alt");
    // The second Enter is there for the refused case, where it answers the wrong-password box. In
    // the other case the first one has already let the saver close.
    run.script = Script::Builder()
                     .at(10, "key A")
                     .at(20, [&](ScriptHost&) { writeProfile(run, protectedProfile("Neu")); })
                     .at(30, std::string("type ") + GetParam().first)
                     .at(40, "key RETURN")
                     .at(50, "key RETURN")
                     .build();
    EXPECT_EQ(run.run(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Table, PasswordAtOkTest,
                         ::testing::Values(std::pair{"neu", kStillRunning}, std::pair{"alt", kWoke}),
                         [](const auto& info) { return std::string(info.param.first); });

// The first prompt is cancelled before the file changes, so the second key starts a whole new
// check. It must still ask, although the file now says 0.
TEST(WakePrompt, EveryCheckTakesTheProtectionOfTheStart) {
    ProtectedRun run;
    run.script = Script::Builder()
                     .at(10, "key A")
                     .at(20, "key ESCAPE")
                     .at(30, [&](ScriptHost&) { writeProfile(run, protectedProfile("Geheim", "0")); })
                     .at(40, "key A")
                     .at(50, [](ScriptHost&) { ASSERT_TRUE(prompt()) << "protection switched off in the file"; })
                     .at(60, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), kStillRunning);
}

// Protection is on but no password exists, so the empty field is the right answer and any text is
// wrong. With a password stored it is the other way round: there an empty field brings up the box.
TEST(WakePrompt, WithNoPasswordStoredOnlyTheEmptyFieldIsRight) {
    SaverRun run;
    writeProfile(run, "[Screen Saver.Tivoran Rav3]\r\nPWProtected=1\r\n");
    run.script = Script::Builder()
                     .at(10, "key A")
                     .at(20, "type x")
                     .at(30, "key RETURN")
                     .at(40, [](ScriptHost&) { ASSERT_TRUE(wrongBox()); })
                     .at(50, "key RETURN")
                     .at(60, "key A")
                     .at(70, "key RETURN")
                     .build();
    EXPECT_EQ(run.run(), kWoke);
}

// MakeProcInstance: 1 the hook, 2 the prompt, 3 the box; DialogBox: 1 the prompt, 2 the box.
class PromptFailureTest : public ::testing::TestWithParam<const char*> {};

// If the prompt cannot be shown, the key must not close the saver: a failure counts as a refusal,
// and the saver goes on watching with its flags cleared.
TEST_P(PromptFailureTest, RefusesWithoutShowingAnything) {
    ProtectedRun run;
    run.options.faults = GetParam();
    run.script = Script::Builder().at(10, "key A").at(20, [](ScriptHost&) { expectWatchingAgain(); }).build();
    EXPECT_EQ(run.run(), kStillRunning) << GetParam();
}

// The second procedure instance is the prompt's, because the hook has taken the first.
INSTANTIATE_TEST_SUITE_P(Table, PromptFailureTest, ::testing::Values("MakeProcInstance@2", "DialogBox@1"),
                         tivoran::test::PrintedName());

class WrongBoxFailureTest : public ::testing::TestWithParam<const char*> {};

// Without the box the wrong password is still refused: the prompt ends with 0 as if the box had
// been answered, and WrongPasswordShown must not be left at 1, or the next prompt would not hold
// the activation.
TEST_P(WrongBoxFailureTest, StillEndsThePromptWithZero) {
    ProtectedRun run;
    run.options.faults = GetParam();
    run.script = Script::Builder()
                     .at(10, "key A")
                     .at(20, "type falsch")
                     .at(30, "key RETURN")
                     .at(40, [](ScriptHost&) { expectWatchingAgain(); })
                     .build();
    EXPECT_EQ(run.run(), kStillRunning) << GetParam();
    std::vector<std::string> prompts = callsNamed(run.trace(), "DialogBox(0x1F0E, 0x7D1, ");
    // One line only: the failed box does not lead to a second prompt.
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(resultOf(prompts[0]), "0");
}

// Either step towards the box can fail, making its procedure instance or opening the dialog, and
// both must end alike.
INSTANTIATE_TEST_SUITE_P(Table, WrongBoxFailureTest, ::testing::Values("MakeProcInstance@3", "DialogBox@2"),
                         tivoran::test::PrintedName());

TEST(WakePrompt, TheTraceNeverShowsThePasswordOrItsStoredForm) {
    ProtectedRun run;
    const std::string stored = storedForm("Geheim");
    // One wrong and one right attempt, so that both outcomes of the comparison pass through the
    // trace. The Enter at 40 answers the box, and the key at 50 brings up the second prompt.
    run.script = Script::Builder()
                     .at(10, "key A")
                     .at(20, "type geheiX")
                     .at(30, "key RETURN")
                     .at(40, "key RETURN")
                     .at(50, "key A")
                     .at(60, "type geheim")
                     .at(70, "key RETURN")
                     .build();
    EXPECT_EQ(run.run(), kWoke);
    std::string trace = run.trace();
    // Looks for the typed words in capitals as well, because the check ignores letter case and a
    // converted copy could show up in a traced call.
    for (const std::string& secret : {std::string("geheim"), std::string("GEHEIM"), std::string("geheiX"),
                                      std::string("GEHEIX"), stored})
        EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
    // The text is masked but the result is the real one, so the trace still tells whether the
    // comparison matched. There is one star for each character: "geheim" gives six, and its length
    // stays visible.
    EXPECT_NE(trace.find("lstrcmp(\"******\", \"******\") = 0"), std::string::npos);
    EXPECT_NE(trace.find("lstrlen(\"******\") = 6"), std::string::npos);
}

}  // namespace
