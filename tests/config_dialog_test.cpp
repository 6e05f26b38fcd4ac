// The configuration dialog driven as a user drives it: what it shows when it opens, what the
// check box enables, what OK stores and Abbruch does not, the Font dialog and the information
// box, F1 anywhere in it, and input that it must shrug off.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "shell/startup.h"
#include "support/saver_dialogs.h"
#include "support/saver_profile.h"
#include "support/saver_run.h"

using namespace tivoran::test;
using win16::Script;
using win16::ScriptHost;

namespace {

constexpr int kInterval = 101, kProtection = 108, kSetPassword = 109, kInfo = 111, kFont = 112;
constexpr int kConfigured = 1;  // the exit code of configuration mode

const DialogLayout& configLayout() {
    static const DialogLayout layout = dialogLayout(2003);
    return layout;
}

const DialogLayout& infoLayout() {
    static const DialogLayout layout = dialogLayout(150, 2003);
    return layout;
}

struct ConfigRun : SaverRun {
    ConfigRun() { commandLine = "/c"; }
    std::filesystem::path profile() const { return options.profileDirectory / "control.ini"; }
    void writeProfile(const std::string& text) {
        std::filesystem::create_directories(options.profileDirectory);
        std::ofstream(profile(), std::ios::binary) << text;
    }
};

constexpr char kSaverSection[] = "Screen Saver.Tivoran Rav3";

// The keys of the saver's own section, in the order of the file.
std::vector<std::pair<std::string, std::string>> saverKeys(const ConfigRun& run) { return profileKeys(run, kSaverSection); }

std::string saverKey(const ConfigRun& run, const std::string& key) { return profileValue(run, kSaverSection, key); }

HWND config() { return activeDialog(kConfigCaption); }

// Adds `commands` to the script, 10 ms apart from `ms` on; returns the time after them.
// A test table names controls ("@click 2003 108", "@menubox 150 dblclick"); their places come from
// dialogs that the platform builds, which must wait until the test runs, not happen while the
// table is made during static initialisation.
std::string placed(const std::string& command) {
    if (command.empty() || command[0] != '@') return command;
    std::istringstream in(command.substr(1));
    std::string what, how = "click";
    int dialog = 0;
    in >> what >> dialog;
    const DialogLayout& layout = dialog == 150 ? infoLayout() : configLayout();
    if (what == "click") {
        int id = 0;
        in >> id;
        return layout.click(id);
    }
    in >> how;
    return layout.clickSystemMenuBox(how.c_str());
}

std::string clickOn(int id, int dialog = 2003) { return "@click " + std::to_string(dialog) + " " + std::to_string(id); }

std::uint64_t steps(Script::Builder& script, std::uint64_t ms, const std::vector<std::string>& commands) {
    for (const std::string& c : commands) script.at(ms += 10, placed(c));
    return ms + 10;
}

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
                         EXPECT_EQ(SendDlgItemMessage(dialog, kInterval, EM_GETSEL, 0, 0), MAKELONG(0, 3));
                         EXPECT_TRUE(looksDefault(dialog, IDOK));
                     })
                     .at(20, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), kConfigured);
    EXPECT_FALSE(std::filesystem::exists(run.profile()));
}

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

struct Way {
    const char* name;
    std::vector<std::string> before;  // to get there
    std::vector<std::string> act;     // done twice
};

class CheckBoxTest : public ::testing::TestWithParam<Way> {};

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

INSTANTIATE_TEST_SUITE_P(
    Ways, CheckBoxTest,
    ::testing::Values(Way{"click", {}, {clickOn(kProtection)}},
                      Way{"Alt+K", {}, {"key ALT+K"}},
                      Way{"Space", {"key SHIFT+TAB"}, {"key SPACE"}},
                      Way{"K without Alt on a button", {"key TAB"}, {"key K"}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

class OkTest : public ::testing::TestWithParam<Way> {};

TEST_P(OkTest, StoresTheSixteenKeysInTheirOrder) {
    const Way& way = GetParam();
    ConfigRun run;
    Script::Builder script;
    std::uint64_t t = steps(script, 0, {"type 500", "key ALT+K", "key SHIFT+TAB", "key SHIFT+TAB",
                                        "key SHIFT+TAB", "key SHIFT+TAB", "key SHIFT+TAB"});
    script.at(t, [](ScriptHost&) { EXPECT_EQ(GetFocus(), GetDlgItem(config(), kInterval)); });
    steps(script, t, way.act);
    run.script = script.build();
    EXPECT_EQ(run.run(), kConfigured) << way.name;
    std::vector<std::string> order;
    for (const auto& [key, value] : saverKeys(run)) order.push_back(key);
    EXPECT_EQ(order, (std::vector<std::string>{"Speed", "PWProtected", "FontHeight", "FontWidth", "FontEscapement",
                                               "FontOrientation", "FontWeight", "FontItalic", "FontUnderline",
                                               "FontStrikeOut", "FontCharSet", "FontOutPrecision",
                                               "FontClipPrecision", "FontQuality", "FontPitchAndFamily",
                                               "FontFaceName"}));
    EXPECT_EQ(saverKey(run, "Speed"), "500");
    EXPECT_EQ(saverKey(run, "PWProtected"), "1");
}

INSTANTIATE_TEST_SUITE_P(Ways, OkTest,
                         ::testing::Values(Way{"click", {}, {clickOn(IDOK)}},
                                           Way{"Enter", {}, {"key RETURN"}},
                                           Way{"Alt_O", {}, {"key ALT+O"}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct IntervalCase {
    const char* typed;  // over the selected interval
    const char* stored;
};

class IntervalTest : public ::testing::TestWithParam<IntervalCase> {};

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

INSTANTIATE_TEST_SUITE_P(Table, IntervalTest,
                         ::testing::Values(IntervalCase{"", "0"}, IntervalCase{"a", "0"}, IntervalCase{"9x", "0"},
                                           IntervalCase{"0", "0"}, IntervalCase{"75", "75"}, IntervalCase{"999", "999"}));

class CancelTest : public ::testing::TestWithParam<Way> {};

TEST_P(CancelTest, StoresNothing) {
    const Way& way = GetParam();
    ConfigRun run;
    const std::string before = "[Screen Saver.Tivoran Rav3]\r\nSpeed=300\r\n";
    run.writeProfile(before);
    Script::Builder script;
    std::uint64_t t = steps(script, 0, {"type 42", "key ALT+K", configLayout().click(kFont)});
    steps(script, t, way.act);
    run.script = script.build();
    EXPECT_EQ(run.run(), kConfigured) << way.name;
    EXPECT_EQ(readFile(run.profile()), before) << way.name;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CancelTest,
    ::testing::Values(Way{"click", {}, {clickOn(IDCANCEL)}}, Way{"Escape", {}, {"key ESCAPE"}},
                      Way{"Alt_A", {}, {"key ALT+A"}}, Way{"Alt_F4", {}, {"key ALT+F4"}},
                      Way{"MenuClose", {}, {"key ALT+SPACE", "key S"}},
                      Way{"DoubleClickOnTheSystemMenuBox", {}, {"@menubox 2003 dblclick"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigDialog, F1OnEveryControlOpensTheInformationBoxOverIt) {
    ConfigRun run;
    Script::Builder script;
    script.at(10, "key ALT+K");  // marks the box, so that "Setze Kennwort..." takes the focus too
    std::uint64_t t = 20;
    for (int id : {kProtection, kSetPassword, kInterval, IDOK, IDCANCEL, kFont, kInfo}) {
        script.at(t, [id](ScriptHost&) { EXPECT_EQ(GetFocus(), GetDlgItem(config(), id)) << id; });
        script.at(t + 1, "key F1");
        script.at(t + 2, [id](ScriptHost&) {
            HWND info = activeDialog(kInfoCaption);
            EXPECT_TRUE(info) << "F1 on control " << id;
            EXPECT_FALSE(IsWindowEnabled(GetParent(info))) << "its owner waits";
        });
        script.at(t + 3, "key F1");  // the information box itself does nothing with it
        script.at(t + 4, [](ScriptHost& host) {
            EXPECT_TRUE(activeDialog(kInfoCaption));
            std::string tree = host.windowTree();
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

TEST_P(InfoBoxTest, ClosesWithTrue) {
    const Way& way = GetParam();
    ConfigRun run;
    Script::Builder script;
    std::uint64_t t = steps(script, 0, way.before);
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
    EXPECT_NE(line.find(", 0x96, "), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 4), " = 1") << line;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, InfoBoxTest,
    ::testing::Values(Way{"OkClicked", {clickOn(kInfo)}, {clickOn(IDOK, 150)}},
                      Way{"Enter", {"key TAB", "key TAB", "key TAB", "key TAB", "key RETURN"}, {"key RETURN"}},
                      Way{"Escape", {"key TAB", "key TAB", "key TAB", "key TAB", "key SPACE"}, {"key ESCAPE"}},
                      Way{"OWithoutAlt", {clickOn(kInfo)}, {"key O"}},
                      Way{"CloseBoxDoubleClicked", {clickOn(kInfo)}, {"@menubox 150 dblclick"}},
                      Way{"MenuClose", {clickOn(kInfo)}, {"@menubox 150 click", "key DOWN", "key DOWN", "key RETURN"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigDialog, TheFontButtonLeavesTheFontAsItWasWhenNothingIsChosen) {
    ConfigRun run;
    run.writeProfile("[Screen Saver.Tivoran Rav3]\r\nFontHeight=-40\r\nFontWeight=700\r\nFontFaceName=Courier\r\n");
    run.script = Script::Builder().at(10, configLayout().click(kFont)).at(20, "key ALT+F").at(30, "key ALT+O").build();
    EXPECT_EQ(run.run(), kConfigured);
    EXPECT_EQ(saverKey(run, "FontHeight"), "-40");
    EXPECT_EQ(saverKey(run, "FontWeight"), "700");
    EXPECT_EQ(saverKey(run, "FontFaceName"), "Courier");
    std::string trace = run.trace();
    std::size_t first = trace.find("ChooseFont(");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(trace.find("ChooseFont(", first + 1), std::string::npos) << "the button and its mnemonic each ask";
}

TEST(ConfigDialog, AFullFieldTakesNoMoreCharactersHoweverFastTheyCome) {
    ConfigRun run;
    static std::string slow;
    Script::Builder script;
    script.at(10, "key DELETE");
    std::uint64_t t = 20;
    for (char c : std::string("123456789")) script.at(t++, std::string("type ") + c);
    script.at(t, [&](ScriptHost&) {
        slow = itemText(config(), kInterval);
        SetDlgItemText(config(), kInterval, "");
    });
    script.at(t + 10, "type 123456789123456789");
    script.at(t + 20, [&](ScriptHost&) {
        EXPECT_EQ(itemText(config(), kInterval), slow);
        EXPECT_GE(slow.size(), 3u) << "three digits fit";
        EXPECT_LT(slow.size(), 9u) << "the field is narrow";
        EXPECT_EQ(std::string("123456789").substr(0, slow.size()), slow);
    });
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
        EXPECT_EQ(r.left, configLayout().window.left) << "a click on the caption does not move it";
    });
    script.at(100, "key ESCAPE");
    run.script = script.build();
    EXPECT_EQ(run.run(), kConfigured);
    EXPECT_FALSE(std::filesystem::exists(run.profile()));
}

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

}  // namespace
