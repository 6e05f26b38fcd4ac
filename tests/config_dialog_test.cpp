// The configuration dialog driven as a user drives it: what it shows when it opens, what the
// check box enables and stores, what OK stores and Abbruch does not, the Font dialog, the
// information box and the change-password dialog, F1 anywhere in it, and input that it must
// shrug off.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "shell/startup.h"
#include "support/case_name.h"
#include "support/saver_dialogs.h"
#include "support/saver_profile.h"
#include "support/saver_run.h"
#include "support/saver_trace.h"
#include "support/stored_password.h"

using namespace tivoran::test;
using win16::Script;
using win16::ScriptHost;

namespace {

// The control ids of dialog 2003: the interval field, the protection check box, and the buttons
// for password, information and font. The tests find controls by these numbers, so they must agree
// with the dialog's template.
constexpr int kInterval = 101, kProtection = 108, kSetPassword = 109, kInfo = 111, kFont = 112;
constexpr int kConfigured = 1;  // the exit code of configuration mode

const DialogLayout& configLayout() { return saverDialogLayout(2003); }

// A saver run started with "/c", which brings up the configuration dialog instead of the saver. It
// creates no profile by itself, so a test can check that the file is still absent after a cancel.
struct ConfigRun : SaverRun {
    ConfigRun() { commandLine = "/c"; }
    std::filesystem::path profile() const { return options.profileDirectory / "control.ini"; }
    void writeProfile(const std::string& text) {
        std::filesystem::create_directories(options.profileDirectory);
        // Binary mode keeps the "\r\n" as written, which matters where a test compares the file
        // byte for byte. The stream replaces an old file and is closed at the end of the
        // statement, so the text is on disk before the run starts.
        std::ofstream(profile(), std::ios::binary) << text;
    }
};

constexpr char kSaverSection[] = "Screen Saver.Tivoran Rav3";

// The keys of the saver's own section, in the order of the file.
std::vector<std::pair<std::string, std::string>> saverKeys(const ConfigRun& run) { return profileKeys(run, kSaverSection); }

std::string saverKey(const ConfigRun& run, const std::string& key) { return profileValue(run, kSaverSection, key); }

// Looks the dialog up anew at each call, since a handle is only valid during the run. Tests also
// use it to check that the configuration dialog is the active one again after another has closed.
HWND config() { return activeDialog(kConfigCaption); }

// Only builds the text, such as "@click 2003 108"; steps() turns it into a real position. That
// lets the parameter tables use it. Pass 150 for the information box and 2000 for the
// change-password dialog.
std::string clickOn(int id, int dialog = 2003) { return "@click " + std::to_string(dialog) + " " + std::to_string(id); }

// Adds `commands` to the script, 10 ms apart from `ms` on; returns the time after them. A test
// table names controls ("@click 2003 108", "@menubox 150 dblclick"), placed when the test runs.
std::uint64_t steps(Script::Builder& script, std::uint64_t ms, const std::vector<std::string>& commands) {
    // The time is raised before each command: two commands from 0 run at 10 and 20, and the result
    // is 30. A check placed at the returned time therefore runs before the first command of a
    // following steps() call, which comes 10 ms later. With no commands the result is simply ms +
    // 10.
    for (const std::string& c : commands) script.at(ms += 10, placed(c));
    return ms + 10;
}

// Without a profile the dialog shows interval 250 and no protection. Escape must then leave no
// file behind, so merely opening the dialog writes nothing.
TEST(ConfigDialog, OpensWithTheDefaultsWhenNothingIsSaved) {
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         HWND dialog = config();
                         ASSERT_TRUE(dialog);
                         EXPECT_EQ(itemText(dialog, kInterval), "250");
                         EXPECT_EQ(IsDlgButtonChecked(dialog, kProtection), 0u);
                         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kSetPassword)));
                         EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kInterval));
                         // The low word is the start of the selection and the high word its end,
                         // so 0 and 3 mean that all of "250" is selected. Other tests rely on
                         // this: what they type replaces the old interval.
                         EXPECT_EQ(SendDlgItemMessage(dialog, kInterval, EM_GETSEL, 0, 0), MAKELONG(0, 3));
                         EXPECT_TRUE(looksDefault(dialog, IDOK));
                     })
                     .at(20, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), kConfigured);
    EXPECT_FALSE(std::filesystem::exists(run.profile()));
}

// The opposite case to the defaults: with protection stored as 1, the password button must be
// usable from the start, without a click on the check box.
TEST(ConfigDialog, OpensWithTheSavedSettings) {
    ConfigRun run;
    run.writeProfile("[Screen Saver.Tivoran Rav3]\r\nSpeed=700\r\nPWProtected=1\r\n");
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         HWND dialog = config();
                         EXPECT_EQ(itemText(dialog, kInterval), "700");
                         EXPECT_EQ(IsDlgButtonChecked(dialog, kProtection), 1u);
                         EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kSetPassword)));
                     })
                     .at(20, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), kConfigured);
}

// One way for a user to do something, shared by several suites. CheckBoxTest performs `act` twice,
// the other suites once, and only CheckBoxTest and InfoBoxTest use `before`. The name goes into
// the test's name and into failure messages.
struct Way {
    const char* name;
    std::vector<std::string> before;  // to get there
    std::vector<std::string> act;     // done twice
};

class CheckBoxTest : public ::testing::TestWithParam<Way> {};

// Starts without a profile, so the box is unmarked: the first round of `act` must mark it and
// enable the button, the second must undo both.
TEST_P(CheckBoxTest, EnablesSetPasswordExactlyWhileMarked) {
    const Way& way = GetParam();
    ConfigRun run;
    Script::Builder script;
    std::uint64_t t = steps(script, 0, way.before);
    t = steps(script, t, way.act);
    script.at(t, [](ScriptHost&) {
        EXPECT_EQ(IsDlgButtonChecked(config(), kProtection), 1u);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(config(), kSetPassword)));
    });
    t = steps(script, t, way.act);
    script.at(t, [](ScriptHost&) {
        EXPECT_EQ(IsDlgButtonChecked(config(), kProtection), 0u);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(config(), kSetPassword)));
    });
    script.at(t + 10, "key ESCAPE");
    run.script = script.build();
    EXPECT_EQ(run.run(), kConfigured) << way.name;
}

// The focus starts in the interval field. Shift+Tab goes back from there to the check box, so that
// Space toggles it; Tab goes on to a button, where a letter works as a mnemonic without Alt.
INSTANTIATE_TEST_SUITE_P(
    Ways, CheckBoxTest,
    ::testing::Values(Way{"click", {}, {clickOn(kProtection)}},
                      Way{"Alt+K", {}, {"key ALT+K"}},
                      Way{"Space", {"key SHIFT+TAB"}, {"key SPACE"}},
                      Way{"K without Alt on a button", {"key TAB"}, {"key K"}}),
    [](const auto& info) {
        std::string name = info.param.name;
        // googletest accepts only letters, digits and underscores in a test name, so "Alt+K"
        // becomes "Alt_K".
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

class OkTest : public ::testing::TestWithParam<Way> {};

// Runs without a profile, so the keys found afterwards were all written by OK, in the order in
// which it wrote them.
TEST_P(OkTest, StoresTheSixteenKeysInTheirOrder) {
    const Way& way = GetParam();
    ConfigRun run;
    Script::Builder script;
    // Alt+K marks the box and takes the focus there. Five Shift+Tabs then lead back past Info,
    // Font, Abbruch and OK to the interval field, so that Enter is tried from a field and not from
    // a button.
    std::uint64_t t = steps(script, 0, {"type 500", "key ALT+K", "key SHIFT+TAB", "key SHIFT+TAB",
                                        "key SHIFT+TAB", "key SHIFT+TAB", "key SHIFT+TAB"});
    script.at(t, [](ScriptHost&) { EXPECT_EQ(GetFocus(), GetDlgItem(config(), kInterval)); });
    steps(script, t, way.act);
    run.script = script.build();
    EXPECT_EQ(run.run(), kConfigured) << way.name;
    std::vector<std::string> order;
    for (const auto& [key, value] : saverKeys(run)) order.push_back(key);
    // The interval and the protection come first, followed by the fourteen fields of a LOGFONT in
    // the order of that structure. All of them are written even though no font was chosen.
    EXPECT_EQ(order, (std::vector<std::string>{"Speed", "PWProtected", "FontHeight", "FontWidth", "FontEscapement",
                                               "FontOrientation", "FontWeight", "FontItalic", "FontUnderline",
                                               "FontStrikeOut", "FontCharSet", "FontOutPrecision",
                                               "FontClipPrecision", "FontQuality", "FontPitchAndFamily",
                                               "FontFaceName"}));
    EXPECT_EQ(saverKey(run, "Speed"), "500");
    EXPECT_EQ(saverKey(run, "PWProtected"), "1");
}

// This suite uses the names as they are, so they must already be valid test names: "Alt_O" and not
// "Alt+O".
INSTANTIATE_TEST_SUITE_P(Ways, OkTest,
                         ::testing::Values(Way{"click", {}, {clickOn(IDOK)}},
                                           Way{"Enter", {}, {"key RETURN"}},
                                           Way{"Alt_O", {}, {"key ALT+O"}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct IntervalCase {
    const char* typed;  // over the selected interval
    const char* stored;
    friend void PrintTo(const IntervalCase& c, std::ostream* os) { *os << "typed " << (*c.typed ? c.typed : "nothing"); }
};

class IntervalTest : public ::testing::TestWithParam<IntervalCase> {};

// Delete clears the field in one stroke, because the whole interval is selected when the dialog
// opens. An empty `typed` then leaves the field empty for OK.
TEST_P(IntervalTest, OkStoresWhatTheFieldReadsAsAnUnsignedNumber) {
    const IntervalCase& c = GetParam();
    ConfigRun run;
    Script::Builder script;
    script.at(10, "key DELETE");
    if (*c.typed) script.at(20, std::string("type ") + c.typed);
    script.at(30, "key RETURN");
    run.script = script.build();
    EXPECT_EQ(run.run(), kConfigured);
    EXPECT_EQ(saverKey(run, "Speed"), c.stored) << "typed '" << c.typed << "'";
}

// Text that is not a number as a whole counts as 0: "9x" gives 0 and not 9. An empty field gives 0
// as well, and a 0 that was typed is stored without being raised to some minimum.
INSTANTIATE_TEST_SUITE_P(Table, IntervalTest,
                         ::testing::Values(IntervalCase{"", "0"}, IntervalCase{"a", "0"}, IntervalCase{"9x", "0"},
                                           IntervalCase{"0", "0"}, IntervalCase{"75", "75"}, IntervalCase{"999", "999"}),
                         tivoran::test::PrintedName());

class CancelTest : public ::testing::TestWithParam<Way> {};

// Changes the interval, the protection and the font before leaving. The file holds only Speed=300
// and is compared byte for byte, so one added key or a rewritten line would show.
TEST_P(CancelTest, StoresNothing) {
    const Way& way = GetParam();
    ConfigRun run;
    const std::string before = "[Screen Saver.Tivoran Rav3]\r\nSpeed=300\r\n";
    run.writeProfile(before);
    Script::Builder script;
    // A font chosen in the Font dialog is not stored either.
    std::uint64_t t = steps(script, 0, {"type 42", "key ALT+K", configLayout().click(kFont), "key ALT+G", "type 48",
                                        "key RETURN"});
    steps(script, t, way.act);
    run.script = script.build();
    EXPECT_EQ(run.run(), kConfigured) << way.name;
    EXPECT_EQ(readFile(run.profile()), before) << way.name;
}

// Each row is a different way out of the dialog without OK: the button, its keys, Alt+F4, the
// system menu and a double click on its box. All must leave the profile alone.
INSTANTIATE_TEST_SUITE_P(
    Ways, CancelTest,
    ::testing::Values(Way{"click", {}, {clickOn(IDCANCEL)}}, Way{"Escape", {}, {"key ESCAPE"}},
                      Way{"Alt_A", {}, {"key ALT+A"}}, Way{"Alt_F4", {}, {"key ALT+F4"}},
                      Way{"MenuClose", {}, {"key ALT+SPACE", "key S"}},
                      Way{"DoubleClickOnTheSystemMenuBox", {}, {"@menubox 2003 dblclick"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each round opens the information box with F1 from one control, presses F1 again inside it,
// closes it and checks that the focus is back. A round uses eight consecutive milliseconds, so the
// rounds fit into steps of 10 ms.
TEST(ConfigDialog, F1OnEveryControlOpensTheInformationBoxOverIt) {
    ConfigRun run;
    Script::Builder script;
    script.at(10, "key ALT+K");  // marks the box, so that "Setze Kennwort..." takes the focus too
    std::uint64_t t = 20;
    // The ids stand in tab order, starting from the check box, where Alt+K has put the focus. The
    // Tab at the end of each round moves to the next id, so a change of the tab order must be
    // followed here.
    for (int id : {kProtection, kSetPassword, kInterval, IDOK, IDCANCEL, kFont, kInfo}) {
        script.at(t, [id](ScriptHost&) { EXPECT_EQ(GetFocus(), GetDlgItem(config(), id)) << id; });
        script.at(t + 1, "key F1");
        script.at(t + 2, [id](ScriptHost&) {
            HWND info = activeDialog(kInfoCaption);
            EXPECT_TRUE(info) << "F1 on control " << id;
            // A disabled owner shows that the box is modal: the configuration dialog takes no
            // input until the box is closed.
            EXPECT_FALSE(IsWindowEnabled(GetParent(info))) << "its owner waits";
        });
        script.at(t + 3, "key F1");  // the information box itself does nothing with it
        script.at(t + 4, [](ScriptHost& host) {
            EXPECT_TRUE(activeDialog(kInfoCaption));
            std::string tree = host.windowTree();
            // The first and the last occurrence are the same only if there is no second box. Both
            // searches would also agree if there were none, which is why the line before checks
            // that the box is up.
            EXPECT_EQ(tree.find("TIVORAN - Information"), tree.rfind("TIVORAN - Information")) << "one box only";
        });
        script.at(t + 5, "key ESCAPE");
        script.at(t + 6, [id](ScriptHost&) {
            ASSERT_TRUE(config()) << "back in the configuration dialog after " << id;
            EXPECT_EQ(GetFocus(), GetDlgItem(config(), id)) << "the focus comes back to " << id;
        });
        script.at(t + 7, "key TAB");
        t += 10;
    }
    script.at(t, "key ESCAPE");
    run.script = script.build();
    EXPECT_EQ(run.run(), kConfigured);
}

class InfoBoxTest : public ::testing::TestWithParam<Way> {};

// However the information box is closed, its call must answer 1, even for Escape and the close
// box, and the focus must be back on the Info button.
TEST_P(InfoBoxTest, ClosesWithTrue) {
    const Way& way = GetParam();
    ConfigRun run;
    Script::Builder script;
    std::uint64_t t = steps(script, 0, way.before);
    // Makes sure the box is really open before `act` runs, since otherwise an Escape or a Return
    // would hit the configuration dialog instead.
    script.at(t, [](ScriptHost&) { ASSERT_TRUE(activeDialog(kInfoCaption)); });
    t = steps(script, t, way.act);
    script.at(t, [](ScriptHost&) {
        EXPECT_TRUE(config());
        EXPECT_EQ(GetFocus(), GetDlgItem(config(), kInfo)) << "the Info button keeps the focus";
    });
    script.at(t + 10, "key ESCAPE");
    run.script = script.build();
    EXPECT_EQ(run.run(), kConfigured) << way.name;
    std::string trace = run.trace();
    std::size_t call = trace.find("DialogBoxParam(");
    ASSERT_NE(call, std::string::npos) << trace;
    std::string line = trace.substr(call, trace.find('\n', call) - call);
    // 0x96 is 150, the id of the information box; the end of the same trace line holds the value
    // with which the dialog ended.
    EXPECT_NE(line.find(", 0x96, "), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 4), " = 1") << line;
}

// Four Tabs lead from the interval field over OK, Abbruch and Font to Info, which Return or Space
// then presses. The letter O works without Alt, as the focus in the box is on a button and not in
// a field.
INSTANTIATE_TEST_SUITE_P(
    Ways, InfoBoxTest,
    ::testing::Values(Way{"OkClicked", {clickOn(kInfo)}, {clickOn(IDOK, 150)}},
                      Way{"Enter", {"key TAB", "key TAB", "key TAB", "key TAB", "key RETURN"}, {"key RETURN"}},
                      Way{"Escape", {"key TAB", "key TAB", "key TAB", "key TAB", "key SPACE"}, {"key ESCAPE"}},
                      Way{"OWithoutAlt", {clickOn(kInfo)}, {"key O"}},
                      Way{"CloseBoxDoubleClicked", {clickOn(kInfo)}, {"@menubox 150 dblclick"}},
                      Way{"MenuClose", {clickOn(kInfo)}, {"@menubox 150 click", "key DOWN", "key DOWN", "key RETURN"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Opens the Font dialog twice, by click and by Alt+F, and escapes from it both times. OK still
// writes the font keys, so the values read from the profile must have come through both cancelled
// dialogs unchanged.
TEST(ConfigDialog, TheFontButtonLeavesTheFontAsItWasWhenNothingIsChosen) {
    ConfigRun run;
    run.writeProfile("[Screen Saver.Tivoran Rav3]\r\nFontHeight=-40\r\nFontWeight=700\r\nFontFaceName=Courier\r\n");
    run.script = Script::Builder()
                     .at(10, configLayout().click(kFont))
                     .at(20, "key ESCAPE")
                     .at(30, "key ALT+F")
                     .at(40, "key ESCAPE")
                     .at(50, "key ALT+O")
                     .build();
    EXPECT_EQ(run.run(), kConfigured);
    EXPECT_EQ(saverKey(run, "FontHeight"), "-40");
    EXPECT_EQ(saverKey(run, "FontWeight"), "700");
    EXPECT_EQ(saverKey(run, "FontFaceName"), "Courier");
    std::string trace = run.trace();
    std::size_t first = trace.find("ChooseFont(");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(trace.find("ChooseFont(", first + 1), std::string::npos) << "the button and its mnemonic each ask";
}

// How many digits fit depends on the width of the field, so the test first measures it by typing
// slowly and then expects the same result from a fast burst of eighteen digits.
TEST(ConfigDialog, AFullFieldTakesNoMoreCharactersHoweverFastTheyCome) {
    ConfigRun run;
    static std::string slow;
    Script::Builder script;
    script.at(10, "key DELETE");
    std::uint64_t t = 20;
    for (char c : std::string("123456789")) script.at(t++, std::string("type ") + c);
    // Keeps what fitted and empties the field, so that the burst starts from the same state. The
    // later steps compare with `slow` and so have to come after this one.
    script.at(t, [&](ScriptHost&) {
        slow = itemText(config(), kInterval);
        SetDlgItemText(config(), kInterval, "");
    });
    script.at(t + 10, "type 123456789123456789");
    script.at(t + 20, [&](ScriptHost&) {
        EXPECT_EQ(itemText(config(), kInterval), slow);
        // The exact number is left open between 3 and 8 digits; what counts is that the field
        // keeps the first digits and drops the later ones.
        EXPECT_GE(slow.size(), 3u) << "three digits fit";
        EXPECT_LT(slow.size(), 9u) << "the field is narrow";
        EXPECT_EQ(std::string("123456789").substr(0, slow.size()), slow);
    });
    // Moves the caret behind the last digit, to show that a full field also refuses a character
    // typed exactly there.
    script.at(t + 30, "key END");
    script.at(t + 40, "type 0");
    script.at(t + 50, [&](ScriptHost&) { EXPECT_EQ(itemText(config(), kInterval), slow) << "nothing goes in at its end"; });
    script.at(t + 60, "key RETURN");
    run.script = script.build();
    EXPECT_EQ(run.run(), kConfigured);
    std::string stored = saverKey(run, "Speed");
    EXPECT_GE(stored.size(), 3u);
    EXPECT_EQ(std::string("123456789").substr(0, stored.size()), stored) << "what the field shows is stored";
}

// Positions are offsets from the dialog's window rectangle, so they follow the layout. Single,
// double and right clicks on the face, the gaps, the desktop, the caption and a disabled button
// must all leave the focus, the values and the position as they were.
TEST(ConfigDialog, ClicksOutsideAnyControlChangeNothing) {
    ConfigRun run;
    const DialogLayout& layout = configLayout();
    win16::Rect w = layout.window;
    Script::Builder script;
    script.at(10, at({w.left + 20, w.bottom - 80}));          // the dialog's face
    script.at(20, at({w.left + 150, w.top + 60}));            // between the field and the buttons
    script.at(30, at({w.right + 40, w.bottom + 40}));         // the desktop
    script.at(40, at({w.right + 40, w.bottom + 40}, "dblclick"));
    script.at(50, at({w.left + 20, w.bottom - 80}, "click"));
    script.at(60, at({w.left + 20, w.bottom - 80}) + " right");
    script.at(70, layout.clickCaption());
    script.at(80, layout.click(kSetPassword));  // disabled
    script.at(90, [](ScriptHost&) {
        HWND dialog = config();
        ASSERT_TRUE(dialog) << "still up and active";
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kInterval));
        EXPECT_EQ(itemText(dialog, kInterval), "250");
        EXPECT_EQ(IsDlgButtonChecked(dialog, kProtection), 0u);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kSetPassword)));
        RECT r;
        GetWindowRect(dialog, &r);
        // Only the left edge is compared with the layout, which is enough to notice a sideways
        // move.
        EXPECT_EQ(r.left, configLayout().window.left) << "a click on the caption does not move it";
    });
    script.at(100, "key ESCAPE");
    run.script = script.build();
    EXPECT_EQ(run.run(), kConfigured);
    EXPECT_FALSE(std::filesystem::exists(run.profile()));
}

// Tries the mnemonic of the disabled password button twice: with Alt from the interval field, and
// as a bare S once Tab has put the focus on OK. Neither may press the button or move the focus.
TEST(ConfigDialog, KeysOfADisabledControlDoNothing) {
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, "key ALT+S")
                     .at(20, "key TAB")
                     .at(30, "key S")
                     .at(40, [](ScriptHost&) {
                         HWND dialog = config();
                         ASSERT_TRUE(dialog);
                         EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
                         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kSetPassword)));
                     })
                     .at(50, "key SHIFT+TAB")
                     .at(60, "key SHIFT+TAB")
                     .at(70, [](ScriptHost&) {
                         EXPECT_EQ(GetFocus(), GetDlgItem(config(), kProtection)) << "Tab passes over it";
                     })
                     .at(80, "key DOWN")
                     .at(90, [](ScriptHost&) {
                         EXPECT_EQ(GetFocus(), GetDlgItem(config(), IDOK)) << "so do the arrows";
                     })
                     .at(100, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), kConfigured);
}

// With the protection stored as on, the password button is enabled as soon as the dialog opens, so
// a test can click it at once.
constexpr char kProtectedProfile[] = "[Screen Saver.Tivoran Rav3]\r\nPWProtected=1\r\n";

// The handle that a "GetDlgItem(<dialog>, <id>) = <handle>" line of the trace answered first.
std::string traceHandle(const std::vector<std::string>& lines, const std::string& dialog, int id) {
    const std::string prefix = "GetDlgItem(" + dialog + ", " + std::to_string(id) + ") = ";
    for (const std::string& line : lines)
        if (startsWith(line, prefix)) return resultOf(line);
    // A text that cannot be taken for a handle, so a comparison with it fails and shows in the
    // message that the trace had no such line.
    return "(none)";
}

class SetPasswordTest : public ::testing::TestWithParam<Way> {};

// Checks the same thing twice: on the live dialogs while the script runs, and in the trace
// afterwards, where the order of the calls can be seen.
TEST_P(SetPasswordTest, OpensTheChangeDialogOverItAndGivesTheFocusToOkAfter) {
    const Way& way = GetParam();
    ConfigRun run;
    run.writeProfile(kProtectedProfile);
    Script::Builder script;
    std::uint64_t t = steps(script, 0, {clickOn(kSetPassword)});
    script.at(t, [](ScriptHost&) {
        HWND change = activeDialog(kChangeCaption);
        ASSERT_TRUE(change) << "dialog 2000 is up";
        HWND owner = GetParent(change);
        char caption[64] = {};
        GetWindowText(owner, caption, sizeof caption);
        EXPECT_STREQ(caption, kConfigCaption) << "owned by the configuration dialog";
        EXPECT_FALSE(IsWindowEnabled(owner)) << "which waits";
    });
    t = steps(script, t, way.act);
    script.at(t, [](ScriptHost&) {
        ASSERT_TRUE(config()) << "back in the configuration dialog";
        // After the change dialog the focus goes to OK and not back to the button that opened it,
        // whether a password was written or not.
        EXPECT_EQ(GetFocus(), GetDlgItem(config(), IDOK));
        EXPECT_TRUE(looksDefault(config(), IDOK));
    });
    script.at(t + 10, "key ESCAPE");
    run.script = script.build();
    EXPECT_EQ(run.run(), kConfigured) << way.name;
    const std::vector<std::string> lines = traceLines(run.trace());
    // The configuration dialog takes the handle of control 109 first: "GetDlgItem(0x0100, 109)".
    std::size_t made = findLine(lines, "GetDlgItem(");
    ASSERT_NE(made, std::string::npos);
    // Cuts the dialog's handle out of that line, using "0x0100" as the measure for the length of a
    // handle.
    const std::string dialog = lines[made].substr(std::strlen("GetDlgItem("), std::strlen("0x0100"));
    const std::string ok = traceHandle(lines, dialog, IDOK);
    std::size_t open = findLine(lines, "DialogBox(");
    ASSERT_NE(open, std::string::npos);
    // 0x7D0 is 2000, the change-password dialog. The handle after it is its owner, which must be
    // the configuration dialog.
    EXPECT_NE(lines[open].find(", 0x7D0, " + dialog + ", "), std::string::npos) << lines[open];
    // The procedure instance is to be freed directly after the dialog call has returned, and the
    // focus moved only after that, so the two lines are checked by their position.
    EXPECT_TRUE(startsWith(lines[open + 1], "FreeProcInstance(")) << lines[open + 1];
    // 40 is WM_NEXTDLGCTL, and the final 1 says that the value before it is a window handle. The
    // trace shows that value in decimal, hence the conversion: a handle 0x0104 would appear as
    // 260.
    EXPECT_EQ(lines[open + 2], "SendMessage(" + dialog + ", 40, " + std::to_string(std::stoi(ok, nullptr, 16)) + ", 1) = 0");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SetPasswordTest,
    ::testing::Values(Way{"OkThatWrites", {}, {"type Wolke42", "key ALT+E", "type Wolke42", "key RETURN"}},
                      Way{"AbbruchClicked", {}, {clickOn(IDCANCEL, 2000)}}, Way{"Escape", {}, {"key ESCAPE"}},
                      Way{"AltF4", {}, {"key ALT+F4"}}, Way{"CloseBox", {}, {"@menubox 2000 dblclick"}},
                      Way{"MismatchThenEscape", {}, {"type Wolke42", "key RETURN", "key RETURN", "key ESCAPE"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The third MakeProcInstance call fails, so the first press must do nothing at all: no dialog and
// no move of the focus. The fault hits only that call, so the second press has to work.
TEST(ConfigDialog, SetPasswordWithoutAProcedureInstanceOpensNothing) {
    ConfigRun run;
    run.writeProfile(kProtectedProfile);
    run.options.faults = "MakeProcInstance@3";  // after the hook's and the configuration dialog's
    Script::Builder script;
    std::uint64_t t = steps(script, 0, {clickOn(kSetPassword)});
    script.at(t, [](ScriptHost&) {
        ASSERT_TRUE(config()) << "nothing opened";
        EXPECT_EQ(GetFocus(), GetDlgItem(config(), kSetPassword)) << "and nothing moved the focus";
    });
    t = steps(script, t, {"key ALT+S"});
    script.at(t, [](ScriptHost&) { EXPECT_TRUE(activeDialog(kChangeCaption)) << "the next press opens it"; });
    // The first Escape closes the change dialog, the second the configuration dialog.
    steps(script, t, {"key ESCAPE", "key ESCAPE"});
    run.script = script.build();
    EXPECT_EQ(run.run(), kConfigured);
    const std::string trace = run.trace();
    std::size_t failed = trace.find("MakeProcInstance(");
    // Walks on from the first MakeProcInstance call to the third, the one that failed. The checks
    // below then ask for a fourth call, and for dialog 2000 to open only after it.
    for (int i = 0; i < 2 && failed != std::string::npos; ++i) failed = trace.find("MakeProcInstance(", failed + 1);
    ASSERT_NE(failed, std::string::npos);
    std::size_t open = trace.find(", 0x7D0, ");
    ASSERT_NE(open, std::string::npos);
    EXPECT_NE(trace.find("MakeProcInstance(", failed + 1), std::string::npos);
    EXPECT_LT(trace.find("MakeProcInstance(", failed + 1), open) << "dialog 2000 opens only after a second instance";
    EXPECT_EQ(trace.find(", 0x7D0, ", open + 1), std::string::npos) << "once";
    // An instance that was not made must not be freed either.
    EXPECT_EQ(trace.find("FreeProcInstance(0x0)"), std::string::npos);
}

// `clicks` counts the clicks on the check box before OK, and `written` is the value expected in
// the file afterwards.
struct ProtectionCase {
    const char* stored;  // "PWProtected" as the file holds it
    int clicks;
    const char* written;  // by OK
    friend void PrintTo(const ProtectionCase& c, std::ostream* os) { *os << "stored " << c.stored << ", " << c.clicks << " clicks"; }
};

class ProtectionBoxTest : public ::testing::TestWithParam<ProtectionCase> {};

TEST_P(ProtectionBoxTest, ShowsAnyNonzeroValueMarkedAndStoresWhatTheUserLeft) {
    const ProtectionCase& c = GetParam();
    ConfigRun run;
    run.writeProfile(std::string("[Screen Saver.Tivoran Rav3]\r\nPWProtected=") + c.stored + "\r\n");
    // Comparing the text is enough, since "0" is the only form of zero in the table.
    const bool on = std::string(c.stored) != "0";
    Script::Builder script;
    script.at(10, [on](ScriptHost&) {
        EXPECT_EQ(IsDlgButtonChecked(config(), kProtection), on ? 1u : 0u) << "marked, never greyed";
        EXPECT_EQ(bool(IsWindowEnabled(GetDlgItem(config(), kSetPassword))), on);
    });
    std::uint64_t t = 20;
    for (int i = 1; i <= c.clicks; ++i) {
        // An odd number of clicks turns the starting state round, an even number restores it: a
        // box that starts marked is clear after click 1 and marked again after click 2.
        const bool marked = on != (i % 2 == 1);
        t = steps(script, t, {clickOn(kProtection)});
        script.at(t, [marked, i](ScriptHost&) {
            EXPECT_EQ(IsDlgButtonChecked(config(), kProtection), marked ? 1u : 0u) << "after click " << i;
            EXPECT_EQ(bool(IsWindowEnabled(GetDlgItem(config(), kSetPassword))), marked) << "after click " << i;
        });
    }
    steps(script, t, {clickOn(IDOK)});
    run.script = script.build();
    EXPECT_EQ(run.run(), kConfigured);
    EXPECT_EQ(saverKey(run, "PWProtected"), c.written) << c.stored << " clicked " << c.clicks << " times";
}

// An untouched box keeps the stored number, so 2 stays 2 and -1 stays -1. Once clicked, the value
// becomes a plain 0 or 1: from 2, one click gives 0, two give 1 and three give 0 again.
INSTANTIATE_TEST_SUITE_P(Table, ProtectionBoxTest,
                         ::testing::Values(ProtectionCase{"2", 0, "2"}, ProtectionCase{"2", 1, "0"},
                                           ProtectionCase{"2", 2, "1"}, ProtectionCase{"2", 3, "0"},
                                           ProtectionCase{"-1", 0, "-1"}, ProtectionCase{"-1", 1, "0"},
                                           ProtectionCase{"1", 1, "0"}, ProtectionCase{"0", 1, "1"},
                                           ProtectionCase{"0", 2, "0"}),
                         tivoran::test::PrintedName());

// The password is in a section of its own, apart from the saver's settings. Switching the
// protection off changes only PWProtected, so the old password is still there when it is switched
// on again.
TEST(ConfigDialog, OkWithProtectionClearedKeepsThePassword) {
    ConfigRun run;
    run.writeProfile(std::string(kProtectedProfile) + "[ScreenSaver]\r\nPassword=" + storedForm("Geheim7") + "\r\n");
    run.script = Script::Builder().at(10, configLayout().click(kProtection)).at(20, configLayout().click(IDOK)).build();
    EXPECT_EQ(run.run(), kConfigured);
    EXPECT_EQ(saverKey(run, "PWProtected"), "0");
    EXPECT_EQ(storedPassword(run), storedForm("Geheim7"));
}

// The change dialog writes the password itself when it closes with Return, before the
// configuration dialog is left. Abbruch therefore drops the marked check box but cannot take the
// password back.
TEST(ConfigDialog, APasswordSetInTheChangeDialogStaysWrittenAfterAbbruch) {
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, "key ALT+K")
                     .at(20, "key ALT+S")
                     .at(30, "type Wolke42")
                     .at(40, "key ALT+E")
                     .at(50, "type Wolke42")
                     .at(60, "key RETURN")
                     .at(70, [](ScriptHost&) { ASSERT_TRUE(config()); })
                     .at(80, configLayout().click(IDCANCEL))
                     .build();
    EXPECT_EQ(run.run(), kConfigured);
    EXPECT_EQ(storedPassword(run), storedForm("Wolke42"));
    // The profile exists by now because of the password, so the test looks for keys in the saver's
    // own section and not for a missing file.
    EXPECT_EQ(saverKeys(run).size(), 0u) << "the protection box is not stored";
}

}  // namespace
