// The change-password dialog driven as a user drives it from the configuration dialog: its two
// modes as they open, the field rules on every change of a field, the old-password and mismatch
// errors, what OK writes and Abbruch does not, the length limit, help requests, a failed write,
// and a trace that never shows a password.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>

#include "password/change_password.h"
#include "support/saver_dialogs.h"
#include "support/saver_profile.h"
#include "support/saver_run.h"
#include "support/saver_trace.h"
#include "support/script_steps.h"
#include "support/stored_password.h"

using namespace tivoran::test;
using win16::ScriptHost;

namespace {

// These ids belong to dialog 2000. The configuration dialog has an edit field 101 of its own, so
// an id says something only together with the dialog in which it is looked up.
constexpr int kOldLabel = 100, kNewLabel = 101, kConfirmLabel = 102;
constexpr int kOld = 104, kNew = 105, kConfirm = 106;
constexpr int kBoxIcon = 20, kBoxText = -1;  // a message box's icon and text
constexpr int kConfigured = 1;               // the exit code of configuration mode

const std::string kWrongOldText =
    "Das alte Kennwort stimmt nicht.\n\nPr\xFC" "fen Sie die Eingabe und versuchen Sie es erneut.";
const std::string kMismatchText =
    "Das neue Kennwort und die Kontrolleingabe stimmen nicht \xFC" "berein.\n\nVersuchen Sie es erneut.";

// A configuration-mode run whose protection box is marked, with `password` stored (as typed;
// empty: none).
struct ChangeRun : SaverRun {
    explicit ChangeRun(const std::string& password = "") {
        commandLine = "/c";
        std::string profile = "[Screen Saver.Tivoran Rav3]\r\nPWProtected=1\r\n";
        // Without a password the key is left out altogether, so dialog 2000 opens in its
        // first-password mode. With one, the key holds the stored form and the dialog asks for the
        // old password. The protection flag above is set in both cases, which lets the tests open
        // the dialog with ALT+S straight away.
        if (!password.empty()) profile += "[ScreenSaver]\r\nPassword=" + storedForm(password) + "\r\n";
        writeProfile(*this, profile);
    }
};

// Each command of a table row, with the controls it names placed (see `placed`).
std::vector<std::string> placedAll(const std::vector<std::string>& commands) {
    std::vector<std::string> out;
    for (const std::string& c : commands) out.push_back(placed(c));
    return out;
}

// The result is null when the dialog has no such control. The helpers below use this to recognise
// a dialog by a control that it must have, and to show that a message box has no Abbruch button.
HWND item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// What the dialog shows: which fields can be used, OK, the default button and the focus.
struct Look {
    // `oldOn` covers field 104 and its label, `newOn` the fields 105 and 106 with theirs. The
    // fields of a group are expected to switch together, so one flag is enough for each group.
    bool oldOn, newOn, okOn;
    int defaultId;
    int focusId;  // 0: not looked at
};
// The two states in which the dialog can open. Without a stored password OK is disabled and
// Abbruch is the default, so Enter cancels. With one, OK is usable at once but the new fields wait
// until something is typed into the old one.
constexpr Look kFirstOpened{false, true, false, IDCANCEL, kNew};
constexpr Look kChangeOpened{true, false, true, IDOK, kOld};

void expectLook(const Look& want, const std::string& when) {
    // Looks at whatever window is active when the script step runs, so a message box still on the
    // screen fails the next line. That ASSERT leaves just this helper; the script goes on to its
    // closing keys and the run can still end.
    HWND d = GetActiveWindow();
    ASSERT_TRUE(item(d, kOld)) << when << ": dialog 2000 is the active window";
    for (int id : {kOld, kOldLabel})
        EXPECT_EQ(bool(IsWindowEnabled(item(d, id))), want.oldOn) << when << ", control " << id;
    for (int id : {kNew, kNewLabel, kConfirm, kConfirmLabel})
        EXPECT_EQ(bool(IsWindowEnabled(item(d, id))), want.newOn) << when << ", control " << id;
    EXPECT_EQ(bool(IsWindowEnabled(item(d, IDOK))), want.okOn) << when << ", OK";
    // The default mark has to move, not spread. Checking that the other button lacks it catches a
    // dialog that marks the new default without clearing the old one.
    const int other = want.defaultId == IDOK ? IDCANCEL : IDOK;
    EXPECT_TRUE(looksDefault(d, want.defaultId)) << when << ", default " << want.defaultId;
    EXPECT_FALSE(looksDefault(d, other)) << when << ", not default " << other;
    if (want.focusId) {
        EXPECT_EQ(GetFocus(), item(d, want.focusId)) << when << ", focus";
    }
}

void expectLengths(int old, int typed, int confirm, const std::string& when) {
    // Compares lengths and not contents, which is enough to tell an emptied field (0), a full one
    // (20) and one that kept its text (7 for \"Wolke42\").
    HWND d = GetActiveWindow();
    EXPECT_EQ(GetWindowTextLength(item(d, kOld)), old) << when << ", field 104";
    EXPECT_EQ(GetWindowTextLength(item(d, kNew)), typed) << when << ", field 105";
    EXPECT_EQ(GetWindowTextLength(item(d, kConfirm)), confirm) << when << ", field 106";
}

// The active window is a message box with OK alone, owned by dialog 2000, which waits.
void expectBox(const char* caption, const std::string& text, bool stopIcon, const std::string& when) {
    HWND box = GetActiveWindow();
    // Zeroed first, so that a title that cannot be read compares as an empty string and not as
    // stray bytes.
    char title[64] = {};
    GetWindowText(box, title, sizeof title);
    EXPECT_STREQ(title, caption) << when;
    EXPECT_EQ(itemText(box, kBoxText), text) << when;
    LRESULT icon = SendDlgItemMessage(box, kBoxIcon, STM_GETICON, 0, 0);
    // A box without an icon is expected to answer 0. A box with one must hold the very handle that
    // LoadIcon gives for the stop sign, so another icon fails too.
    EXPECT_EQ(icon, stopIcon ? LRESULT(LoadIcon(HINSTANCE{}, IDI_HAND).value) : 0) << when << ", icon";
    EXPECT_TRUE(item(box, IDOK)) << when;
    EXPECT_FALSE(item(box, IDCANCEL)) << when << ", OK alone";
    // The owner is recognised by having field 104. A modal box disables its owner while it is up,
    // which is the waiting checked below.
    HWND owner = GetParent(box);
    EXPECT_TRUE(item(owner, kOld)) << when << ", owned by dialog 2000";
    EXPECT_FALSE(IsWindowEnabled(owner)) << when << ", which waits";
}

// The buffers that held what was typed are cleared once it has been looked at.
void expectTypedPasswordsCleared(const std::string& when) {
    // Each buffer is checked over 21 bytes, 20 characters and the terminator. Looking at all of
    // them matters: a buffer whose first byte alone was zeroed reads as an empty string but still
    // holds the rest of the password.
    for (const char* buffer : {OldPassword, NewPassword, ConfirmPassword, FieldRuleText})
        EXPECT_TRUE(std::all_of(buffer, buffer + 21, [](char ch) { return ch == 0; })) << when;
}

void expectConfigDialogBack(const std::string& when) {
    EXPECT_TRUE(activeDialog(kConfigCaption)) << when << ": dialog 2000 is gone";
}

// Neither a typed password, in any letter case, nor its stored form shows in the trace.
void expectNoSecrets(const std::string& trace, const std::vector<std::string>& typed) {
    // The cast is needed because toupper is undefined for negative values, and an accented letter
    // such as 0xFC is negative where char is signed.
    auto upper = [](std::string s) {
        for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string all = upper(trace);
    // Callers must leave out empty passwords: an empty string is found at position 0 of any text
    // and would fail the check. The typed text is compared without regard to letter case, the
    // stored form exactly as written.
    for (const std::string& t : typed) {
        EXPECT_EQ(all.find(upper(ansi(t))), std::string::npos) << "the trace shows " << t;
        EXPECT_EQ(trace.find(storedForm(t)), std::string::npos) << "the trace shows the stored form of " << t;
    }
}

// Gives a masked password as the trace shows it, quotes included: 7 becomes seven asterisks in
// quotes, and 0 becomes an empty pair of quotes.
std::string stars(std::size_t n) { return "\"" + std::string(n, '*') + "\""; }

// The handle that dialog 2000 took for control `id` when it opened.
std::string handleOf(const std::vector<std::string>& lines, int id) {
    // The pattern must match the whole line, with the id in the second argument and the handle in
    // the result. The first match wins, so when the dialog is opened twice this is the handle from
    // the first opening.
    const std::regex taken("GetDlgItem\\(0x[0-9A-F]+, " + std::to_string(id) + "\\) = (0x[0-9A-F]+)");
    std::smatch m;
    for (const std::string& line : lines)
        if (std::regex_match(line, m, taken)) return m[1];
    // No handle looks like this, so a comparison with it fails and the message shows that the line
    // was not there.
    return "(none)";
}

// Dialog 2000 as it first opened: the window whose field 104 it took.
std::string changeDialogHandle(const std::vector<std::string>& lines) {
    // Here the first argument is captured, the window that was asked, and not the result as in
    // `handleOf`.
    const std::regex taken("GetDlgItem\\((0x[0-9A-F]+), 104\\) = .*");
    std::smatch m;
    for (const std::string& line : lines)
        if (std::regex_match(line, m, taken)) return m[1];
    return "(none)";
}

// The fields that the dialog emptied after the message box of line `box`, in their order,
// and the window it then gave the focus to.
struct Emptied {
    std::vector<int> ids;
    std::string focus;
};

Emptied emptiedAfter(const std::vector<std::string>& lines, std::size_t box) {
    const std::regex emptied("SetDlgItemText\\(0x[0-9A-F]+, (\\d+), \"\"\\)");
    const std::regex focus("SetFocus\\((0x[0-9A-F]+)\\) = .*");
    Emptied out;
    std::smatch m;
    // Starts behind the box and stops at the first SetFocus, so fields emptied later in the run
    // are not counted. Three lines that empty 105, 106 and 104, followed by a SetFocus, give the
    // ids {105, 106, 104} and that window. If no SetFocus follows, `focus` stays empty and the
    // caller's comparison fails.
    for (std::size_t i = box + 1; i < lines.size(); ++i) {
        if (std::regex_match(lines[i], m, emptied)) out.ids.push_back(std::stoi(m[1]));
        if (std::regex_match(lines[i], m, focus)) {
            out.focus = m[1];
            break;
        }
    }
    return out;
}

// The result of the first DialogBox of template 2000.
std::string changeDialogResult(const std::string& trace) {
    // 0x7D0 is 2000, the template's number in the trace. The line carries the result with which
    // the dialog ended: \"1\" after OK that wrote, \"0\" after Abbruch.
    for (const std::string& line : traceLines(trace))
        if (startsWith(line, "DialogBox(") && line.find(", 0x7D0, ") != std::string::npos) return resultOf(line);
    return "(not opened)";
}

// --- Opening ---

struct OpeningCase {
    const char* name;
    const char* profile;  // nullptr: no file, the protection box is marked by the user first
    bool changeMode;
};

class ChangePasswordOpening : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(ChangePasswordOpening, ChoosesItsModeFromWhetherAPasswordIsStored) {
    const OpeningCase& c = GetParam();
    SaverRun run;
    run.commandLine = "/c";
    if (c.profile) writeProfile(run, c.profile);
    ScriptSteps steps;
    // Without a profile the protection box starts unmarked, so ALT+K marks it before ALT+S can
    // open dialog 2000. The other rows have the mark in their profile.
    if (!c.profile) steps.then("key ALT+K");
    steps.then("key ALT+S")
        .then([&](ScriptHost&) { expectLook(c.changeMode ? kChangeOpened : kFirstOpened, "as it opens"); })
        .then({"key ESCAPE", "key ESCAPE"});
    run.script = steps.build();
    EXPECT_EQ(run.run(), kConfigured) << c.name;
    // The size 21 makes room for 20 characters and the terminator, the same limit that the fields
    // keep. The default is an empty string, so a missing key and an empty one look alike to the
    // dialog.
    EXPECT_NE(run.trace().find("GetPrivateProfileString(\"ScreenSaver\", \"Password\", \"\", 21, \"control.ini\")"),
              std::string::npos);
}

// The mode depends on whether the stored text is empty, not on what it says: a key without a value
// counts as no password, while a single \"x\" is enough for change mode. The last row shows that a
// protection value of 2 lets the dialog open as 1 does.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangePasswordOpening,
    ::testing::Values(OpeningCase{"NoFile", nullptr, false},
                      OpeningCase{"NoPasswordKey", "[Screen Saver.Tivoran Rav3]\r\nPWProtected=1\r\n", false},
                      OpeningCase{"EmptyPassword",
                                  "[Screen Saver.Tivoran Rav3]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=\r\n", false},
                      OpeningCase{"PasswordStored",
                                  "[Screen Saver.Tivoran Rav3]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=x\r\n", true},
                      OpeningCase{"PasswordStoredAndProtectionTwo",
                                  "[Screen Saver.Tivoran Rav3]\r\nPWProtected=2\r\n[ScreenSaver]\r\nPassword=*(C\r\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The field rules ---

struct RuleStep {
    std::string command;
    Look look;
};

// Plays a table of commands against the open dialog and checks the whole look after each one, so a
// rule that is applied one step late is caught at the step where it should have applied.
void runRuleSteps(ChangeRun& run, const std::vector<RuleStep>& table, const Look& opened) {
    ScriptSteps steps;
    steps.then("key ALT+S").then([opened](ScriptHost&) { expectLook(opened, "as it opens"); });
    // The lambda refers to the row itself and does not copy it, so the table must live until the
    // run is over. It does, because the run takes place inside this function.
    for (const RuleStep& s : table)
        steps.then(s.command).then([&s](ScriptHost&) { expectLook(s.look, "after " + s.command); });
    // The first Escape closes dialog 2000, the second the configuration dialog, which ends the run
    // with `kConfigured`.
    steps.then({"key ESCAPE", "key ESCAPE"});
    run.script = steps.build();
    EXPECT_EQ(run.run(), kConfigured);
}

TEST(ChangePassword, InChangeModeTheNewFieldsCanBeUsedExactlyWhileTheOldOneHoldsText) {
    ChangeRun run("Geheim7");
    // With \"ab\" typed, LEFT puts the caret between the letters, BACK removes \"a\" and DELETE
    // then removes \"b\". The new fields must stay usable until that last character goes,
    // whichever key removes it. Moving the focus alone must change nothing but the focus.
    static const std::vector<RuleStep> table = {
        {"type x", {true, true, true, IDOK, kOld}},
        {"key BACK", {true, false, true, IDOK, kOld}},
        {"type ab", {true, true, true, IDOK, kOld}},
        {"key LEFT", {true, true, true, IDOK, kOld}},
        {"key BACK", {true, true, true, IDOK, kOld}},  // "b" is left
        {"key DELETE", {true, false, true, IDOK, kOld}},
        {"type q", {true, true, true, IDOK, kOld}},
        {"key ALT+N", {true, true, true, IDOK, kNew}},
        {"type n", {true, true, true, IDOK, kNew}},
        {"key BACK", {true, true, true, IDOK, kNew}},  // OK stays, whatever field 105 holds
        {"key ALT+K", {true, true, true, IDOK, kOld}},
        {"key DELETE", {true, false, true, IDOK, kOld}},  // the selected text goes
    };
    runRuleSteps(run, table, kChangeOpened);
}

TEST(ChangePassword, InFirstPasswordModeOkIsEnabledAndTheDefaultExactlyWhileTheNewFieldHoldsText) {
    ChangeRun run;
    // Coming back with ALT+N selects the field's text, and END drops the selection so that each
    // BACK removes one character. \"xy\" becomes \"x\", with OK still the default, and then
    // nothing, at which OK is disabled and the default returns to Abbruch. Without END the first
    // BACK would remove both.
    static const std::vector<RuleStep> table = {
        {"type a", {false, true, true, IDOK, kNew}},
        {"key BACK", {false, true, false, IDCANCEL, kNew}},
        {"type xy", {false, true, true, IDOK, kNew}},
        {"key ALT+E", {false, true, true, IDOK, kConfirm}},
        {"type z", {false, true, true, IDOK, kConfirm}},
        {"key ALT+N", {false, true, true, IDOK, kNew}},
        {"key END", {false, true, true, IDOK, kNew}},
        {"key BACK", {false, true, true, IDOK, kNew}},
        {"key BACK", {false, true, false, IDCANCEL, kNew}},
        {"key ALT+E", {false, true, false, IDCANCEL, kConfirm}},
        {"type w", {false, true, false, IDCANCEL, kConfirm}},  // the confirmation changes nothing
        {"key ALT+K", {false, true, false, IDCANCEL, kConfirm}},  // the old field's label is disabled
    };
    runRuleSteps(run, table, kFirstOpened);
}

TEST(ChangePassword, AChangeOfTheOldFieldMadeByAnyoneAppliesTheRules) {
    ChangeRun run("Geheim7");
    // The text is set by a call and not by keys, so the rules must follow the field's change
    // notification. Code that looked at key presses would miss both changes. The focus is expected
    // to stay where it was.
    run.script = ScriptSteps()
                     .then({"key ALT+S", "type abc"})
                     .then([](ScriptHost&) { SetDlgItemText(GetActiveWindow(), kOld, ""); })
                     .then([](ScriptHost&) { expectLook({true, false, true, IDOK, kOld}, "emptied"); })
                     .then([](ScriptHost&) { SetDlgItemText(GetActiveWindow(), kOld, "x"); })
                     .then([](ScriptHost&) { expectLook({true, true, true, IDOK, kOld}, "filled"); })
                     .then({"key ESCAPE", "key ESCAPE"})
                     .build();
    EXPECT_EQ(run.run(), kConfigured);
}

// --- The two errors ---

// What a row of a table types into dialog 2000 over a profile with `stored`.
struct TypingCase {
    const char* name;
    const char* stored;  // as typed; empty: first-password mode
    std::vector<std::string> typing;
    std::vector<std::string> secrets;  // typed passwords that the trace must not show
};

// Opens dialog 2000 and does what the row says.
ScriptSteps openedAndTyped(const std::vector<std::string>& typing) {
    ScriptSteps steps;
    // The rows pass through `placedAll`, so they can name a dialog and a control, as in \"@click
    // 2000 1\", mixed with ordinary key commands.
    steps.then("key ALT+S").then(placedAll(typing));
    return steps;
}

enum class Error { WrongOld, Mismatch };

struct ErrorCase {
    Error error;
    TypingCase row;
};

// After its box: the fields emptied in their order, where the focus goes and what is left.
struct ErrorOutcome {
    // A reference member: it must be bound to a string that outlives the outcome. `outcomeOf`
    // gives it one of the two text constants above; a temporary would be gone before the box is
    // compared.
    const std::string& text;
    std::vector<int> emptied;
    int focusId;
    Look look;
    int oldLength;
};

ErrorOutcome outcomeOf(Error error, bool changeMode) {
    // A wrong old password empties all three fields, the old one last. With field 104 empty the
    // new fields are disabled again, and the focus goes back to where typing has to start.
    if (error == Error::WrongOld) return {kWrongOldText, {kNew, kConfirm, kOld}, kOld, {true, false, true, IDOK, kOld}, 0};
    // A mismatch keeps the old password, so just the two new fields have to be typed again. 7 is
    // the length of \"Geheim7\", which the change-mode rows type in one letter case or the other.
    if (changeMode) return {kMismatchText, {kNew, kConfirm}, kNew, {true, true, true, IDOK, kNew}, 7};
    // In first-password mode the emptied new field also disables OK and hands the default back to
    // Abbruch, by the same rule as when the user empties it.
    return {kMismatchText, {kNew, kConfirm}, kNew, {false, true, false, IDCANCEL, kNew}, 0};
}

class ChangePasswordError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ChangePasswordError, ShowsItsBoxEmptiesTheFieldsInOrderAndKeepsTheDialogOpen) {
    const TypingCase& c = GetParam().row;
    const bool changeMode = *c.stored != 0;
    const ErrorOutcome want = outcomeOf(GetParam().error, changeMode);
    ChangeRun run(c.stored);
    // Taken before the run so that the whole file can be compared afterwards, the protection
    // section included. The search for a write call in the trace covers the other way round: a
    // write that would leave the file the same.
    const std::string before = readProfile(run);
    run.script = openedAndTyped(c.typing)
                     .then([&](ScriptHost&) {
                         expectBox(kChangeCaption, want.text, true, "the error");
                         expectTypedPasswordsCleared("while the box is up");
                     })
                     .then("key RETURN")
                     .then([&](ScriptHost&) {
                         expectLook(want.look, "after the box");
                         expectLengths(want.oldLength, 0, 0, "after the box");
                     })
                     .then({"key ESCAPE", "key ESCAPE"})
                     .build();
    EXPECT_EQ(run.run(), kConfigured) << c.name;
    EXPECT_EQ(readProfile(run), before) << "nothing is written";
    const std::string trace = run.trace();
    const std::vector<std::string> lines = traceLines(trace);
    std::size_t box = findLine(lines, "MessageBox(");
    ASSERT_NE(box, std::string::npos);
    EXPECT_EQ(findLine(lines, "MessageBox(", box + 1), std::string::npos) << "one box, one error";
    Emptied e = emptiedAfter(lines, box);
    EXPECT_EQ(e.ids, want.emptied);
    // The dialog is opened once in these runs, so the handle it took for the control at opening is
    // still the right one to compare with.
    EXPECT_EQ(e.focus, handleOf(lines, want.focusId));
    EXPECT_EQ(findLine(lines, "WritePrivateProfileString("), std::string::npos);
    std::vector<std::string> secrets = c.secrets;
    // The rows do not list the stored password among their secrets. It is added here for change
    // mode alone, because an empty one would make the search fail.
    if (changeMode) secrets.push_back(c.stored);
    expectNoSecrets(trace, secrets);
}

// \"Geheim77\" shows that a correct beginning is not enough for the old password; its confirmation
// is empty as well, and still the old password is the error reported. In the last row \"gEHEIM7\"
// is accepted for \"Geheim7\", so what fails is the comparison of an empty new field with
// \"Wolke24\".
INSTANTIATE_TEST_SUITE_P(
    Table, ChangePasswordError,
    ::testing::Values(
        ErrorCase{Error::WrongOld, {"OldEmpty", "Geheim7", {"key RETURN"}, {}}},
        ErrorCase{Error::WrongOld,
                  {"OldWrong", "Geheim7",
                   {"type Falsch1", "key ALT+N", "type Wolke42", "key ALT+E", "type Wolke42", "key RETURN"},
                   {"Falsch1", "Wolke42"}}},
        ErrorCase{Error::WrongOld,  // the old password is looked at first
                  {"OldWrongAndNewMismatched", "Geheim7",
                   {"type Falsch1", "key ALT+N", "type Wolke42", "key ALT+E", "type Wolke24", "key RETURN"},
                   {"Falsch1", "Wolke42", "Wolke24"}}},
        ErrorCase{Error::WrongOld,
                  {"OldWithOneMore", "Geheim7", {"type Geheim77", "key ALT+N", "type Wolke42", "@click 2000 1"},
                   {"Geheim77", "Wolke42"}}},
        ErrorCase{Error::Mismatch,
                  {"FirstDiffering", "", {"type Wolke42", "key ALT+E", "type Wolke43", "key RETURN"}, {"Wolke42", "Wolke43"}}},
        ErrorCase{Error::Mismatch, {"FirstConfirmationEmpty", "", {"type Wolke42", "key RETURN"}, {"Wolke42"}}},
        ErrorCase{Error::Mismatch,
                  {"FirstConfirmationLonger", "", {"type Wolke42", "key ALT+E", "type Wolke421", "@click 2000 1"},
                   {"Wolke42", "Wolke421"}}},
        ErrorCase{Error::Mismatch,
                  {"ChangeDiffering", "Geheim7",
                   {"type Geheim7", "key ALT+N", "type Wolke42", "key ALT+E", "type Wolke24", "key RETURN"},
                   {"Wolke42", "Wolke24"}}},
        ErrorCase{Error::Mismatch,
                  {"ChangeNewEmpty", "Geheim7", {"type gEHEIM7", "key ALT+E", "type Wolke24", "key RETURN"}, {"Wolke24"}}}),
    [](const auto& info) { return std::string(info.param.row.name); });

// --- Accepted ---

struct AcceptCase {
    const char* name;
    const char* stored;
    std::vector<std::string> typing;
    const char* written;  // the password whose stored form OK writes
    std::vector<std::string> secrets;
};

class ChangePasswordAccept : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(ChangePasswordAccept, WritesTheStoredFormBeforeTheDialogEnds) {
    const AcceptCase& c = GetParam();
    ChangeRun run(c.stored);
    // An empty `written` means that OK removed the password, so the next opening must be in
    // first-password mode.
    const bool passwordLeft = *c.written != 0;
    run.script = openedAndTyped(c.typing)
                     .then([](ScriptHost&) {
                         expectConfigDialogBack("after OK");
                         expectTypedPasswordsCleared("after OK");
                     })
                     .then("key ALT+S")  // the next opening reads the password anew
                     .then([=](ScriptHost&) { expectLook(passwordLeft ? kChangeOpened : kFirstOpened, "opened again"); })
                     .then({"key ESCAPE", "key ESCAPE"})
                     .build();
    EXPECT_EQ(run.run(), kConfigured) << c.name;
    EXPECT_EQ(storedPassword(run), storedForm(c.written));
    const std::string trace = run.trace();
    const std::vector<std::string> lines = traceLines(trace);
    // The dialog runs twice here. The first result is the one that OK gave; the second opening is
    // closed with Escape.
    EXPECT_EQ(changeDialogResult(trace), "1");
    // The mask is counted in the 8-bit character set. The accented row has 6 characters there but
    // 8 bytes in UTF-8, so the size of the source string would give two asterisks too many.
    std::size_t write = findLine(lines, "WritePrivateProfileString(\"ScreenSaver\", \"Password\", " +
                                                stars(ansi(c.written).size()) + ", \"control.ini\") = 1");
    ASSERT_NE(write, std::string::npos) << "written, and shown masked";
    if (*c.stored) {
        // Stored and typed text have the same length, so one mask serves for both arguments. The
        // stored passwords in the table are plain ASCII, so their size is also their number of
        // characters.
        const std::string masked = stars(std::string(c.stored).size());
        EXPECT_NE(findLine(lines, "lstrcmp(" + masked + ", " + masked + ") = 0"), std::string::npos)
            << "the old password against the stored one, both masked";
    }
    // The handle ties the line to dialog 2000, because the configuration dialog ends with a call
    // of its own. The order matters to the user: if the dialog ended first, a failed write could
    // no longer keep it open.
    std::size_t end = findLine(lines, "EndDialog(" + changeDialogHandle(lines) + ", 1)");
    ASSERT_NE(end, std::string::npos);
    EXPECT_LT(write, end) << "written before the dialog ends";
    std::vector<std::string> secrets = c.secrets;
    if (*c.stored) secrets.push_back(c.stored);
    if (passwordLeft) secrets.push_back(c.written);
    expectNoSecrets(trace, secrets);
}

// Two rows type \"Wolke42\" into both fields, yet one expects the stored form of \"Wolke42\" and
// the other that of \"WOLKE42\". Both can hold only because the stored form does not depend on
// letter case. The last row leaves both new fields empty, which is how a password is removed.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangePasswordAccept,
    ::testing::Values(
        AcceptCase{"FirstPassword", "", {"type Wolke42", "key ALT+E", "type Wolke42", "key RETURN"}, "Wolke42",
                   {"Wolke42"}},
        AcceptCase{"ConfirmationInOtherLetterCase", "", {"type Wolke42", "key ALT+E", "type wOLKE42", "@click 2000 1"},
                   "WOLKE42", {"Wolke42"}},
        AcceptCase{"AccentedLettersInOtherCase", "", {"type Gr\u00fcne\u00e9", "key ALT+E", "type GR\u00dcNE\u00c9", "key RETURN"},
                   "GR\u00dcNE\u00c9", {"Gr\u00fcne\u00e9"}},
        AcceptCase{"ChangeWithTheOldInOtherLetterCase", "Geheim7",
                   {"type gEHEIM7", "key ALT+N", "type Wolke42", "key ALT+E", "type Wolke42", "key ALT+O"}, "WOLKE42",
                   {"Wolke42"}},
        AcceptCase{"ChangeToNoPassword", "Geheim7", {"type Geheim7", "key RETURN"}, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChangePassword, NoFieldTakesA21stCharacter) {
    // The old password fills its field exactly. Five more letters are typed behind it and must be
    // dropped, since otherwise it would no longer match the stored one and OK would show an error.
    // Of the 25 new letters the first 20 stay, \"Z\" down to \"G\", and the \"q\" typed into the
    // full confirmation must be refused as well.
    static const std::string old20 = "abcdefghijklmnopqrst", new25 = "ZYXWVUTSRQPONMLKJIHGFEDCB";
    ChangeRun run(old20);
    run.script = ScriptSteps()
                     .then({"key ALT+S", "type " + old20 + "uvwxy"})
                     .then([](ScriptHost&) { expectLengths(20, 0, 0, "the old password typed"); })
                     .then({"key ALT+N", "type " + new25})
                     .then([](ScriptHost&) { expectLengths(20, 20, 0, "the new password typed"); })
                     .then({"key ALT+E", "type " + new25.substr(0, 20), "type q"})
                     .then([](ScriptHost&) { expectLengths(20, 20, 20, "the confirmation typed"); })
                     .then("key RETURN")
                     .then([](ScriptHost&) { expectConfigDialogBack("after OK"); })
                     .then("key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), kConfigured);
    // The first 20 letters are what is stored. This also shows that the extra characters did not
    // replace earlier ones.
    EXPECT_EQ(storedPassword(run), storedForm(new25.substr(0, 20)));
}

// --- Abbruch ---

class ChangePasswordCancel : public ::testing::TestWithParam<TypingCase> {};

TEST_P(ChangePasswordCancel, WritesNothing) {
    const TypingCase& c = GetParam();
    ChangeRun run(c.stored);
    const std::string before = readProfile(run);
    run.script = openedAndTyped(c.typing)
                     .then([](ScriptHost&) { expectConfigDialogBack("after Abbruch"); })
                     .then("key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), kConfigured) << c.name;
    EXPECT_EQ(readProfile(run), before);
    const std::string trace = run.trace();
    // Tells a cancelled dialog from one that OK ended without a change: the unchanged profile
    // alone could not show which it was.
    EXPECT_EQ(changeDialogResult(trace), "0");
    EXPECT_EQ(trace.find("WritePrivateProfileString("), std::string::npos);
    std::vector<std::string> secrets = c.secrets;
    if (*c.stored) secrets.push_back(c.stored);
    expectNoSecrets(trace, secrets);
}

// A complete and valid change, which OK would write. When nothing is written after it, the way of
// closing is the reason and not some error in the fields.
const std::vector<std::string> kAllTyped = {"type Geheim7", "key ALT+N", "type Wolke42", "key ALT+E", "type Wolke42"};

std::vector<std::string> allTypedThen(const std::string& close) {
    std::vector<std::string> out = kAllTyped;
    out.push_back(close);
    return out;
}

// In the last two rows Enter cancels, because without text in the new field the default button is
// Abbruch. Text in the confirmation alone does not alter that, so no mismatch box appears.
INSTANTIATE_TEST_SUITE_P(
    Ways, ChangePasswordCancel,
    ::testing::Values(TypingCase{"AbbruchClicked", "Geheim7", allTypedThen("@click 2000 2"), {"Wolke42"}},
                      TypingCase{"Escape", "Geheim7", allTypedThen("key ESCAPE"), {"Wolke42"}},
                      TypingCase{"AltA", "Geheim7", allTypedThen("key ALT+A"), {"Wolke42"}},
                      TypingCase{"AltF4", "Geheim7", allTypedThen("key ALT+F4"), {"Wolke42"}},
                      TypingCase{"CloseBox", "Geheim7", allTypedThen("@menubox 2000 dblclick"), {"Wolke42"}},
                      TypingCase{"EnterOnAnEmptyFirstPassword", "", {"key RETURN"}, {}},
                      TypingCase{"EnterWithOnlyTheConfirmation", "", {"key ALT+E", "type Wolke42", "key RETURN"},
                                 {"Wolke42"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Help ---

TEST(ChangePassword, F1AsksForTopic9000AndTheRefusalShowsAnEmptyBox) {
    ChangeRun run("Geheim7");
    run.script = ScriptSteps()
                     .then({"key ALT+S", "type Geh", "key F1"})
                     .then([](ScriptHost&) { expectBox(kSaverTitle, "", false, "help refused"); })
                     .then("key RETURN")
                     .then([](ScriptHost&) {
                         // The refused request must leave the dialog as it was: the three letters
                         // of \"Geh\" are still there and the focus is back in the old field.
                         expectLook({true, true, true, IDOK, kOld}, "after the box");
                         expectLengths(3, 0, 0, "after the box");
                     })
                     .then({"key ALT+N", "key F1"})
                     .then([](ScriptHost&) { expectBox(kSaverTitle, "", false, "help refused again"); })
                     .then({"key RETURN", "key ESCAPE"})
                     .then([](ScriptHost&) { expectConfigDialogBack("after Abbruch"); })
                     .then("key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), kConfigured);
    const std::string trace = run.trace();
    const std::vector<std::string> lines = traceLines(trace);
    const std::string dialog = changeDialogHandle(lines);
    // WinHelp's command 1 asks for a topic by number, here 9000, and the result 0 is the refusal.
    // The box that follows has an empty text and no icon, so its last argument is 0.
    const std::string request = "WinHelp(" + dialog + ", \"\", 1, 9000) = 0";
    const std::string box = "MessageBox(" + dialog + ", \"\", \"TIVORAN: RAV 3\", 0) = 1";
    // A call's line is written when it returns, after those made while it ran.
    EXPECT_TRUE(inOrder(lines, {request, box, request, box})) << "a box after each request";
    // Command 2 tells the help to close. Both requests were refused, so closing the dialog must
    // not send it.
    EXPECT_EQ(trace.find(", \"\", 2, 0)"), std::string::npos) << "no help to close";
}

struct HelpQuitCase {
    const char* name;
    std::vector<std::string> actions;  // after the help was taken
    int quits;
};

class ChangePasswordHelpQuit : public ::testing::TestWithParam<HelpQuitCase> {};

TEST_P(ChangePasswordHelpQuit, AfterAnAcceptedRequestEndingTheDialogClosesTheHelp) {
    const HelpQuitCase& c = GetParam();
    ChangeRun run;
    // Help requests are refused in these runs, as the test above shows. The step therefore sets
    // `HelpShown` itself, once the dialog is open, to put the program in the state that follows an
    // accepted request.
    run.script = ScriptSteps()
                     .then("key ALT+S")
                     .then([](ScriptHost&) { HelpShown = 1; })
                     .then(placedAll(c.actions))
                     .then([](ScriptHost&) { expectConfigDialogBack("at the end"); })
                     .then("key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), kConfigured) << c.name;
    const std::vector<std::string> lines = traceLines(run.trace());
    const std::regex quit("WinHelp\\((0x[0-9A-F]+), \"\", 2, 0\\) = 1");
    std::smatch m;
    int quits = 0;
    // Starts at 1 because the line before each match is looked at. That line must be the EndDialog
    // of the same window, so a request that comes earlier, or from another window, fails.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!std::regex_match(lines[i], m, quit)) continue;
        ++quits;
        EXPECT_TRUE(startsWith(lines[i - 1], "EndDialog(" + std::string(m[1]) + ", ")) << "right after its end: " << lines[i - 1];
    }
    EXPECT_EQ(quits, c.quits);
}

// In the mismatch row the second Enter closes the error box, which must not close the help; the
// Escape after it does. In the last row the flag is set once but the dialog ends twice, so 2
// requests show that the first ending does not clear it.
INSTANTIATE_TEST_SUITE_P(
    Ways, ChangePasswordHelpQuit,
    ::testing::Values(HelpQuitCase{"OkThatWrites", {"type Wolke42", "key ALT+E", "type Wolke42", "key RETURN"}, 1},
                      HelpQuitCase{"AbbruchClicked", {"@click 2000 2"}, 1}, HelpQuitCase{"Escape", {"key ESCAPE"}, 1},
                      HelpQuitCase{"CloseBox", {"@menubox 2000 dblclick"}, 1},
                      HelpQuitCase{"MismatchThenEscape", {"type Wolke42", "key RETURN", "key RETURN", "key ESCAPE"}, 1},
                      HelpQuitCase{"EveryLaterOpeningToo", {"key ESCAPE", "key ALT+S", "key ESCAPE"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A write that fails ---

struct WriteFaultCase {
    const char* name;
    const char* faults;       // WIN16_FAIL
    bool directoryInTheWay;   // a folder named control.ini
    bool retry;               // OK again once the fault is gone, else Abbruch
};

class ChangePasswordWriteFault : public ::testing::TestWithParam<WriteFaultCase> {};

TEST_P(ChangePasswordWriteFault, TellsTheUserAndKeepsTheDialogOpen) {
    const WriteFaultCase& c = GetParam();
    ChangeRun run;
    run.options.faults = c.faults;
    const std::filesystem::path file = profileFile(run);
    // The file that ChangeRun wrote has to go first, because a directory cannot be created over
    // it. From then on the profile can be neither read nor written, which makes the write fail for
    // a real reason and not through an injected fault.
    if (c.directoryInTheWay) {
        std::filesystem::remove(file);
        std::filesystem::create_directory(file);
    }
    const std::string before = c.directoryInTheWay ? "" : readProfile(run);
    // Captures by reference the row, the path and the text read before, all of which live until
    // the run is over. An empty folder also shows that the failed write left no partial file
    // inside it.
    auto unchanged = [&](ScriptHost&) {
        if (c.directoryInTheWay)
            EXPECT_TRUE(std::filesystem::is_directory(file) && std::filesystem::is_empty(file));
        else
            EXPECT_EQ(readProfile(run), before) << "nothing is written";
    };
    ScriptSteps steps;
    if (c.directoryInTheWay) steps.then("key ALT+K");  // nothing could be read
    steps.then({"key ALT+S", "type Wolke42", "key ALT+E", "type Wolke42", "key RETURN"})
        .then([](ScriptHost&) {
            expectBox(kChangeCaption, WriteFailureText, true, "the write failed");
            expectTypedPasswordsCleared("while the box is up");
            EXPECT_NE(itemText(GetActiveWindow(), kBoxText).find("Kennwort konnte nicht gespeichert werden"),
                      std::string::npos);
        })
        .then(unchanged)
        .then("key RETURN")
        .then([](ScriptHost&) {
            // A focus of 0 means that it is not checked here. The rest is the look of a filled
            // first password, with OK as the default, so Enter alone is enough to try again.
            expectLook({false, true, true, IDOK, 0}, "after the box");
            expectLengths(0, 7, 7, "the fields keep what was typed");
        });
    if (c.retry) {
        steps.then([&](ScriptHost&) {
            // Clears the way as a user would between the two attempts. In the fault rows there is
            // nothing to do: @1 hits the first write alone, so the second goes through.
            if (c.directoryInTheWay) std::filesystem::remove(file);
        });
        steps.then("key RETURN").then([](ScriptHost&) { expectConfigDialogBack("after OK"); });
    } else {
        steps.then("key ESCAPE").then([](ScriptHost&) { expectConfigDialogBack("after Abbruch"); }).then(unchanged);
    }
    steps.then("key ESCAPE");
    run.script = steps.build();
    EXPECT_EQ(run.run(), kConfigured) << c.name;
    const std::string trace = run.trace();
    const std::vector<std::string> lines = traceLines(trace);
    std::size_t failed = findLine(lines, "WritePrivateProfileString(\"ScreenSaver\", \"Password\", " + stars(7) +
                                                 ", \"control.ini\") = 0");
    ASSERT_NE(failed, std::string::npos) << trace;
    // The search starts at the failed write, so a box shown before it would not count. The handle
    // makes sure that dialog 2000 owns the box.
    const std::size_t box = findLine(lines, "MessageBox(" + changeDialogHandle(lines) + ", ", failed);
    ASSERT_NE(box, std::string::npos) << "a box after the failed write";
    // The next write of any key, not just of the password. With a retry it must come after the
    // box; after Abbruch there must be none.
    const std::size_t next = findLine(lines, "WritePrivateProfileString(", failed + 1);
    if (c.retry) {
        ASSERT_NE(next, std::string::npos) << "OK writes again";
        EXPECT_LT(box, next) << "the box before anything else is written";
    } else {
        EXPECT_EQ(next, std::string::npos) << "nothing more is written";
    }
    if (c.retry) {
        EXPECT_EQ(storedPassword(run), storedForm("Wolke42"));
        EXPECT_EQ(changeDialogResult(trace), "1");
        if (c.directoryInTheWay) {
            // The folder was removed during the run, so the file that is there now was created by
            // the write. Its mode must be 0600, read and write for the owner.
            EXPECT_EQ(std::filesystem::status(file).permissions(),
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
                << "a file the platform creates is its owner's alone";
        }
    } else {
        EXPECT_EQ(changeDialogResult(trace), "0");
    }
    expectNoSecrets(trace, {"Wolke42"});
}

// Two causes of failure, each with both ways out. The fault rows have a readable profile, while
// the folder rows start without one and so need ALT+K before the dialog can be opened.
INSTANTIATE_TEST_SUITE_P(Table, ChangePasswordWriteFault,
                         ::testing::Values(WriteFaultCase{"FaultThenOk", "WritePrivateProfileString@1", false, true},
                                           WriteFaultCase{"FaultThenAbbruch", "WritePrivateProfileString@1", false, false},
                                           WriteFaultCase{"FolderInTheWayThenOk", "", true, true},
                                           WriteFaultCase{"FolderInTheWayThenAbbruch", "", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
