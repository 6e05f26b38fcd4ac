// The dialog manager's keyboard, on the configuration dialog: Tab and Shift+Tab along the tab
// stops, arrows within a group, Enter for the default button (the focused push button while
// it has the focus), Escape, and the & mnemonics with and without Alt.
#include <gtest/gtest.h>

#include "support/saver_dialogs.h"
#include "support/saver_run.h"

using namespace tivoran::test;
using win16::Script;
using win16::ScriptHost;

namespace {

// Control ids in the configuration dialog, used with GetDlgItem. A change of an id in the dialog
// has to be repeated here.
constexpr int kInterval = 101, kProtection = 108, kSetPassword = 109, kInfo = 111, kFont = 112;

// Looked up afresh at each use, because the window exists only while the script is running. Called
// from a script step it also serves as the test for the dialog still being open and active.
HWND config() { return activeDialog(kConfigCaption); }

// The command line /c brings up the configuration dialog, so a script's first key already goes to
// it.
struct ConfigRun : SaverRun {
    ConfigRun() { commandLine = "/c"; }
    // Whether a control.ini was written into the run's profile directory. The tests read it after
    // run() to tell leaving by Abbruch from leaving by OK.
    bool stored() const { return std::filesystem::exists(options.profileDirectory / "control.ini"); }
};

// Presses `key` once for each id and checks that the focus comes to it.
void walk(Script::Builder& script, std::uint64_t& t, const char* key, const std::vector<int>& ids) {
    // Continues from the caller's t and leaves it at the next free time, so calls can be strung
    // together. Three ids starting at t = 10 press the key at 10, 20 and 30, check at 11, 21 and
    // 31, and leave t at 40.
    for (int id : ids) {
        script.at(t, key);
        // The check runs later, inside run(), when the loop variables are gone, so id and key are
        // captured by value. Only the pointer of key is copied, hence the callers pass string
        // literals.
        script.at(t + 1, [id, key](ScriptHost&) { EXPECT_EQ(GetFocus(), GetDlgItem(config(), id)) << key << " to " << id; });
        t += 10;
    }
}

// The focus starts in the interval field, which is why the first Tab is expected to reach OK.
TEST(DialogKeyboard, TabAndShiftTabFollowTheTabStopsAndPassOverADisabledControl) {
    ConfigRun run;
    Script::Builder script;
    std::uint64_t t = 10;
    // A full circle: after the check box comes the interval field, because the disabled password
    // button between them is skipped, and the last Tab wraps on to OK again.
    walk(script, t, "key TAB", {IDOK, IDCANCEL, kFont, kInfo, kProtection, kInterval, IDOK});
    walk(script, t, "key SHIFT+TAB", {kInterval, kProtection, kInfo});
    // The mnemonic also puts the focus on the check box, so the next Tab reaches the password
    // button that has just been enabled.
    script.at(t, "key ALT+K");  // enables "Setze Kennwort..."
    t += 10;
    walk(script, t, "key TAB", {kSetPassword, kInterval});
    walk(script, t, "key SHIFT+TAB", {kSetPassword});
    script.at(t, "key ESCAPE");
    run.script = script.build();
    EXPECT_EQ(run.run(), 1);
}

TEST(DialogKeyboard, ArrowsMoveWithinTheGroupPassingLabelsAndDisabledControls) {
    ConfigRun run;
    Script::Builder script;
    // Leaves the field for OK first, since in the edit control an arrow would move the caret and
    // not the focus.
    script.at(5, "key TAB");
    std::uint64_t t = 10;
    // The group starts at OK and runs to the end; the group box in it takes no focus.
    walk(script, t, "key DOWN", {IDCANCEL, kFont, kInfo, kProtection, IDOK});
    // The walk down ended on OK, so the first Up wraps backwards to the check box, again passing
    // the disabled password button.
    walk(script, t, "key UP", {kProtection, kInfo});
    // Right goes forward like Down, and Left below goes back like Up.
    walk(script, t, "key RIGHT", {kProtection});
    walk(script, t, "key LEFT", {kInfo});
    // Four steps back from the information button: font, Abbruch, OK, and then the interval field.
    script.at(t, "key SHIFT+TAB");
    script.at(t + 1, "key SHIFT+TAB");
    script.at(t + 2, "key SHIFT+TAB");
    script.at(t + 3, "key SHIFT+TAB");
    script.at(t + 4, "key LEFT");  // in the field, the arrows move the caret
    script.at(t + 5, [](ScriptHost&) {
        EXPECT_EQ(GetFocus(), GetDlgItem(config(), kInterval));
        // EM_GETSEL packs the start into the low word and the end into the high word. Both being 0
        // means that Left has dropped the selection and put the caret before the first character.
        EXPECT_EQ(SendDlgItemMessage(config(), kInterval, EM_GETSEL, 0, 0), MAKELONG(0, 0));
    });
    script.at(t + 10, "key ESCAPE");
    run.script = script.build();
    EXPECT_EQ(run.run(), 1);
}

TEST(DialogKeyboard, AFocusedPushButtonIsTheDefaultForEnterAndLooksIt) {
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         EXPECT_TRUE(looksDefault(config(), IDOK));
                         // DM_GETDEFID answers with the id in the low word and DC_HASDEFID in the
                         // high word, so both halves are compared at once.
                         EXPECT_EQ(SendMessage(config(), DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
                     })
                     .at(20, "key TAB")
                     .at(30, "key TAB")
                     .at(40, [](ScriptHost&) {
                         // Two Tabs have led from the field over OK to Abbruch. Only the look
                         // follows the focus; the id the dialog keeps as its default does not.
                         EXPECT_TRUE(looksDefault(config(), IDCANCEL));
                         EXPECT_FALSE(looksDefault(config(), IDOK));
                         EXPECT_EQ(SendMessage(config(), DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID))
                             << "the dialog's default button stays OK";
                     })
                     .at(50, "key TAB")
                     .at(60, "key TAB")
                     .at(70, "key TAB")
                     .at(80, [](ScriptHost&) {
                         // Three more Tabs pass the font and information buttons and stop on the
                         // check box, which is a button but not a push button and so does not take
                         // over the default look.
                         EXPECT_EQ(GetFocus(), GetDlgItem(config(), kProtection));
                         EXPECT_TRUE(looksDefault(config(), IDOK)) << "off the push buttons, OK is the default again";
                         EXPECT_FALSE(looksDefault(config(), kInfo));
                     })
                     .at(90, "key SHIFT+TAB")
                     .at(100, "key SHIFT+TAB")
                     .at(110, "key SHIFT+TAB")
                     .at(120, "key RETURN")  // on Abbruch
                     .build();
    EXPECT_EQ(run.run(), 1);
    // The absence of control.ini is what tells which button Enter pressed.
    EXPECT_FALSE(run.stored()) << "Enter pressed the focused Abbruch, not OK";
}

TEST(DialogKeyboard, DmSetDefIdMovesTheDefaultLook) {
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         // The focus is still in the field, not on a push button, so both the look
                         // and the Enter at 20 depend on the id set here alone.
                         SendMessage(config(), DM_SETDEFID, IDCANCEL, 0);
                         EXPECT_TRUE(looksDefault(config(), IDCANCEL));
                         EXPECT_FALSE(looksDefault(config(), IDOK));
                     })
                     .at(20, "key RETURN")
                     .build();
    EXPECT_EQ(run.run(), 1);
    EXPECT_FALSE(run.stored()) << "Enter pressed the new default, Abbruch";
}

TEST(DialogKeyboard, ALabelsMnemonicFocusesTheControlAfterIt) {
    // The Tab before each mnemonic takes the focus out of the field. Without it the focus would be
    // there already and the checks would prove nothing.
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, "key TAB")
                     .at(20, "key ALT+Z")
                     .at(30, [](ScriptHost&) { EXPECT_EQ(GetFocus(), GetDlgItem(config(), kInterval)); })
                     .at(40, "key TAB")
                     .at(50, "key Z")  // without Alt, from a button
                     .at(60, [](ScriptHost&) {
                         EXPECT_EQ(GetFocus(), GetDlgItem(config(), kInterval));
                         // Start 0 and end 3: all three characters of the field's text are
                         // selected.
                         EXPECT_EQ(SendDlgItemMessage(config(), kInterval, EM_GETSEL, 0, 0), MAKELONG(0, 3))
                             << "the field's text is selected, as after Tab";
                     })
                     .at(70, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

TEST(DialogKeyboard, LettersInTheFieldAreTypedNotMnemonics) {
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, "key K")
                     .at(20, [](ScriptHost&) {
                         // The field's text is selected when the dialog opens, so the typed letter
                         // replaces it and nothing else is left. Without Shift it arrives in lower
                         // case.
                         EXPECT_EQ(itemText(config(), kInterval), "k");
                         EXPECT_EQ(IsDlgButtonChecked(config(), kProtection), 0u);
                     })
                     .at(30, "key ALT+K")  // with Alt it is the check box's
                     .at(40, [](ScriptHost&) {
                         EXPECT_EQ(itemText(config(), kInterval), "k");
                         // The same letter with Alt checks the box and takes the focus there,
                         // while the text in the field stays as typed.
                         EXPECT_EQ(IsDlgButtonChecked(config(), kProtection), 1u);
                         EXPECT_EQ(GetFocus(), GetDlgItem(config(), kProtection));
                     })
                     .at(50, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

TEST(DialogKeyboard, AButtonsMnemonicPressesItWithoutMovingTheFocus) {
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, "key ALT+I")
                     .at(20, [](ScriptHost&) { EXPECT_TRUE(activeDialog(kInfoCaption)); })
                     .at(30, "key RETURN")
                     .at(40, [](ScriptHost&) { EXPECT_EQ(GetFocus(), GetDlgItem(config(), kInterval)); })
                     .at(50, "key TAB")
                     .at(60, "key A")
                     .build();
    EXPECT_EQ(run.run(), 1);
    EXPECT_FALSE(run.stored());
}

// Press and release are separate commands here, so that the state between them can be looked at;
// the dialog must outlast the first and end with the second.
TEST(DialogKeyboard, SpacePressesTheFocusedButtonOnRelease) {
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, "key TAB")
                     .at(20, "key TAB")
                     .at(30, "keydown SPACE")
                     .at(40, [](ScriptHost&) {
                         EXPECT_TRUE(config()) << "not yet";
                         // Bit 4 of the BM_GETSTATE answer is the pushed-in state; the other bits,
                         // such as the one for the focus, are masked out.
                         EXPECT_TRUE(SendDlgItemMessage(config(), IDCANCEL, BM_GETSTATE, 0, 0) & 4) << "pushed in";
                     })
                     .at(50, "keyup SPACE")
                     .build();
    EXPECT_EQ(run.run(), 1);
    EXPECT_FALSE(run.stored());
}

}  // namespace
