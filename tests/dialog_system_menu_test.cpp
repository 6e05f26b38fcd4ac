// The non-client area of the dialogs: the system menu by mouse and keyboard, its greyed Close
// item, the double click on its box, and moving a dialog by its caption or from the menu. The
// menu's and the move's loops pass their messages to the message-filter hook.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/saver_dialogs.h"
#include "support/saver_run.h"
#include "win16/task/platform.h"

using namespace tivoran::test;
using win16::Script;
using win16::ScriptHost;

namespace {

HWND config() { return activeDialog(kConfigCaption); }

// Built on the first call and kept, so the tests share one layout. It comes from the dialog's
// resource, not from a live window, and so positions can be worked out before a run starts.
const DialogLayout& configLayout() {
    static const DialogLayout layout = dialogLayout(2003);
    return layout;
}

constexpr int kMenuLine = 18;  // SM_CYMENU

// The menu drops down from the box: its items are a menu line high each, from just under
// the caption.
win16::Point menuItem(int index) {
    // The result is the middle of the item's line. For index 1 that is 24 + 1 + 18 + 9 = 52 pixels
    // below the window's top edge, for index 0 it is 34.
    const win16::Rect& w = configLayout().window;
    return {w.left + 40, w.top + 24 + 1 + kMenuLine * index + kMenuLine / 2};
}

// Looks for the menu window's class name in the printed window tree. The spaces on both sides keep
// it from matching inside a longer word.
bool menuShown(ScriptHost& host) { return host.windowTree().find(" #32768 ") != std::string::npos; }

// Each test fills in only the script. A dialog closed by any of the ways tried here makes run()
// return 1.
struct ConfigRun : SaverRun {
    ConfigRun() { commandLine = "/c"; }
};

win16::Rect windowRect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return win16::Rect::fromRECT(r);
}

// Index 1 is Close, the second item. Nothing later in the script could end the dialog, so the
// result comes from that click.
TEST(SystemMenu, AClickOnTheBoxDropsItAndCloseEndsTheDialog) {
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, configLayout().clickSystemMenuBox())
                     .at(20, [](ScriptHost& host) {
                         EXPECT_TRUE(menuShown(host));
                         EXPECT_TRUE(config()) << "the dialog stays active under its menu";
                     })
                     .at(30, at(menuItem(1)))
                     .build();
    EXPECT_EQ(run.run(), 1);
    EXPECT_NE(run.trace().find("EndDialog(0x0100, 0)"), std::string::npos) << "as Abbruch";
}

// The first half opens the menu and leaves it, the second opens it again and chooses Close. One
// DOWN has to be enough to reach the second item, as RETURN is the last step.
TEST(SystemMenu, TheKeyboardOpensItWithAltSpaceAndEscapeLeavesIt) {
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, "key ALT+SPACE")
                     .at(20, [](ScriptHost& host) { EXPECT_TRUE(menuShown(host)); })
                     .at(30, "key ESCAPE")
                     .at(40, [](ScriptHost& host) {
                         EXPECT_FALSE(menuShown(host));
                         ASSERT_TRUE(config()) << "Escape left the menu, not the dialog";
                         // Control 101 must have the focus again once the menu is gone, or the
                         // next keys would go elsewhere.
                         EXPECT_EQ(GetFocus(), GetDlgItem(config(), 101));
                     })
                     .at(50, "key ALT+SPACE")
                     .at(60, "key DOWN")
                     .at(70, "key RETURN")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

TEST(SystemMenu, AClickBesideTheMenuLeavesItWithoutACommand) {
    ConfigRun run;
    const win16::Rect& w = configLayout().window;
    // The point 20 pixels in from the lower right corner lies inside the dialog but off the menu,
    // so the click can only dismiss it.
    run.script = Script::Builder()
                     .at(10, configLayout().clickSystemMenuBox())
                     .at(20, at({w.right - 20, w.bottom - 20}))
                     .at(30, [](ScriptHost& host) {
                         EXPECT_FALSE(menuShown(host));
                         EXPECT_TRUE(config());
                     })
                     .at(40, configLayout().clickSystemMenuBox())
                     .at(50, configLayout().clickSystemMenuBox())  // a second, slow click on the box
                     .at(700, [](ScriptHost& host) {
                         // The second click on the box has to take the menu away again. Had the
                         // pair counted as a double click, the dialog would have closed.
                         EXPECT_FALSE(menuShown(host));
                         EXPECT_TRUE(config());
                     })
                     .at(710, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

struct GreyedWay {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores, and no name twice.
    const char* name;
    std::vector<std::string> commands;
};

class GreyedCloseTest : public ::testing::TestWithParam<GreyedWay> {};

// Greys Close, tries one way of choosing it, and expects the menu to stay open. Then it restores
// the menu and closes the dialog with the mnemonic, which shows that the greying alone had stopped
// it.
TEST_P(GreyedCloseTest, CannotBeChosen) {
    const GreyedWay& way = GetParam();
    ConfigRun run;
    Script::Builder script;
    script.at(10, [](ScriptHost&) {
        // EnableMenuItem returns the item's previous state, and 0 is MF_ENABLED: Close was
        // available until this call.
        EXPECT_EQ(EnableMenuItem(GetSystemMenu(config(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED), 0);
    });
    std::uint64_t t = 20;
    // The time is raised before it is used, so two commands run at 30 and 40. The steps below
    // count on from the last one: the check at 50, ESCAPE at 60, the restored menu at 70.
    for (const std::string& c : way.commands) script.at(t += 10, c);
    script.at(t + 10, [](ScriptHost& host) {
        EXPECT_TRUE(menuShown(host)) << "the menu stays down";
        EXPECT_TRUE(IsWindow(GetActiveWindow()));
    });
    script.at(t + 20, "key ESCAPE");
    script.at(t + 30, [](ScriptHost& host) {
        EXPECT_FALSE(menuShown(host));
        ASSERT_TRUE(config()) << "the dialog is still there";
        GetSystemMenu(config(), TRUE);  // the standard menu again, Close included
    });
    // The same keys as the Mnemonic way, now with Close enabled, and this time they must end the
    // dialog.
    script.at(t + 40, "key ALT+SPACE");
    script.at(t + 50, "key S");
    run.script = script.build();
    EXPECT_EQ(run.run(), 1) << way.name;
}

// The values are built when GoogleTest registers the tests, with no dialog open. The click
// positions can therefore come only from configLayout().
INSTANTIATE_TEST_SUITE_P(Ways, GreyedCloseTest,
                         ::testing::Values(GreyedWay{"Mnemonic", {"key ALT+SPACE", "key S"}},
                                           GreyedWay{"Enter", {"key ALT+SPACE", "key DOWN", "key RETURN"}},
                                           GreyedWay{"Click", {configLayout().clickSystemMenuBox(), at(menuItem(1))}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same key is sent twice, and only the menu's state differs between the two.
TEST(SystemMenu, AGreyedCloseTakesAltF4AwayUntilTheMenuIsPutBack) {
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         EnableMenuItem(GetSystemMenu(config(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
                     })
                     .at(20, "key ALT+F4")
                     .at(30, [](ScriptHost&) {
                         ASSERT_TRUE(config()) << "Alt+F4 is the greyed Close";
                         GetSystemMenu(config(), TRUE);
                     })
                     .at(40, "key ALT+F4")
                     .build();
    EXPECT_EQ(run.run(), 1);
    EXPECT_NE(run.trace().find("EndDialog(0x0100, 0)"), std::string::npos) << "the second Alt+F4 closes";
}

// Compares the darkest pixel in the text of an enabled item with that of the greyed one, so the
// exact shape of the letters doesn't matter.
TEST(SystemMenu, AGreyedCloseIsDrawnGrey) {
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         EnableMenuItem(GetSystemMenu(config(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
                     })
                     .at(20, configLayout().clickSystemMenuBox())
                     .at(30, [](ScriptHost& host) {
                         const win16::Framebuffer& s = host.screen();
                         auto darkest = [&](win16::Point p) {
                             std::uint32_t least = 0xFF;
                             // Twelve rows around the middle of an 18 pixel line, so the
                             // neighbouring items' text stays out of the sample. Red alone is
                             // enough, as black and grey have equal channels.
                             for (int y = p.y - 6; y < p.y + 6; ++y)
                                 for (int x = p.x - 20; x < p.x + 40; ++x) least = std::min(least, (s.at(x, y) >> 16) & 0xFF);
                             return least;
                         };
                         // The two limits lie apart on purpose: a value from 0x40 to 0x5F would
                         // fail for either item.
                         EXPECT_LT(darkest(menuItem(0)), 0x40u) << "Verschieben in black";
                         EXPECT_GE(darkest(menuItem(1)), 0x60u) << "Schließen in grey";
                     })
                     .at(40, "key ESCAPE")
                     .at(50, "key ESCAPE")
                     .build();
    // The first ESCAPE leaves the menu, the second ends the dialog.
    EXPECT_EQ(run.run(), 1);
}

TEST(SystemMenu, ADoubleClickOnTheBoxClosesTheDialog) {
    ConfigRun run;
    run.script = Script::Builder().at(10, configLayout().clickSystemMenuBox("dblclick")).build();
    EXPECT_EQ(run.run(), 1);
}

// The distance is measured from the point where the button went down, not added up move by move:
// after moves to (30, 10) and (50, 40) the window lies 50 right and 40 down.
TEST(MovingADialog, DraggingTheCaptionMovesItWithItsControls) {
    ConfigRun run;
    win16::Point grab = configLayout().caption();
    run.script = Script::Builder()
                     .at(10, at(grab, "down"))
                     .at(20, at({grab.x + 30, grab.y + 10}, "move"))
                     .at(30, at({grab.x + 50, grab.y + 40}, "move"))
                     .at(40, [](ScriptHost&) {
                         EXPECT_EQ(windowRect(config()), configLayout().window) << "only an outline moves meanwhile";
                     })
                     .at(50, at({grab.x + 50, grab.y + 40}, "up"))
                     .at(60, [](ScriptHost&) {
                         EXPECT_EQ(windowRect(config()), configLayout().window.offset(50, 40));
                         EXPECT_EQ(windowRect(GetDlgItem(config(), IDOK)), configLayout().item(IDOK).offset(50, 40));
                         EXPECT_EQ(GetFocus(), GetDlgItem(config(), 101));
                     })
                     .at(70, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

// ESCAPE ends the drag while the button is still down. The release that follows comes too late and
// must not place the window.
TEST(MovingADialog, EscapeDuringTheDragPutsItBack) {
    ConfigRun run;
    win16::Point grab = configLayout().caption();
    run.script = Script::Builder()
                     .at(10, at(grab, "down"))
                     .at(20, at({grab.x + 60, grab.y + 60}, "move"))
                     .at(30, "key ESCAPE")
                     .at(40, at({grab.x + 60, grab.y + 60}, "up"))
                     .at(50, [](ScriptHost&) {
                         ASSERT_TRUE(config()) << "Escape ended the move, not the dialog";
                         EXPECT_EQ(windowRect(config()), configLayout().window);
                     })
                     .at(60, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

// Following the pointer to y = -100 would lift the top edge at least 100 pixels above the screen,
// so the move has to stop it at 0.
TEST(MovingADialog, ItStaysWithinReachOnTheScreen) {
    ConfigRun run;
    win16::Point grab = configLayout().caption();
    run.script = Script::Builder()
                     .at(10, at(grab, "down"))
                     .at(20, at({grab.x, -100}, "move"))
                     .at(30, at({grab.x, -100}, "up"))
                     .at(40, [](ScriptHost&) { EXPECT_EQ(windowRect(config()).top, 0) << "the caption stays on the screen"; })
                     .at(50, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

TEST(MovingADialog, VerschiebenMovesItWithTheArrowKeys) {
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, "key ALT+SPACE")
                     .at(20, "key V")
                     .at(30, "key RIGHT")
                     .at(40, "key RIGHT")
                     .at(50, "key DOWN")
                     .at(60, "key RETURN")
                     .at(70, [](ScriptHost&) {
                         ASSERT_TRUE(config());
                         // Each arrow key moves by 8 pixels: two RIGHT give 16, one DOWN gives 8.
                         // RETURN then sets the window down there.
                         EXPECT_EQ(windowRect(config()), configLayout().window.offset(16, 8));
                     })
                     .at(80, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

// The codes seen by RecordingFilter, with repeats in a row kept once: 0, 0, 2, 2, 0 is stored as
// 0, 2, 0.
std::vector<int> filterCodes;
// The hook that was installed before ours. DefHookProc needs it to pass the call on.
HOOKPROC nextFilter;

// Negative codes are handed on without being recorded, as the hook convention asks. The next
// hook's result is returned, so a message it takes counts as taken.
LRESULT CALLBACK RecordingFilter(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0 && (filterCodes.empty() || filterCodes.back() != code)) filterCodes.push_back(code);
    return DefHookProc(code, wParam, lParam, &nextFilter);
}

// Runs the dialog, menu and move loops in turn under one hook, then presses F1 to check that the
// chain behind it still works.
TEST(SystemMenu, TheMenuAndTheMoveLoopsCallTheHookWithTheirCodes) {
    ConfigRun run;
    win16::Point grab = configLayout().caption();
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) { nextFilter = SetWindowsHook(WH_MSGFILTER, RecordingFilter); })
                     .at(20, "key ALT+SPACE")
                     .at(30, "key ESCAPE")
                     .at(40, at(grab, "down"))
                     .at(50, at({grab.x + 5, grab.y + 5}, "move"))
                     .at(60, at({grab.x + 5, grab.y + 5}, "up"))
                     .at(70, "key F1")  // the saver's own hook, called through ours, still takes it
                     .at(80, [](ScriptHost&) {
                         auto seen = [](int code) {
                             return std::find(filterCodes.begin(), filterCodes.end(), code) != filterCodes.end();
                         };
                         EXPECT_TRUE(seen(MSGF_DIALOGBOX));
                         EXPECT_TRUE(seen(MSGF_MENU));
                         EXPECT_TRUE(seen(MSGF_MOVE));
                         EXPECT_TRUE(activeDialog(kInfoCaption));
                         // Removed while the run is still going. The two ESCAPEs after it close
                         // the information box and then the configuration dialog.
                         UnhookWindowsHook(WH_MSGFILTER, RecordingFilter);
                     })
                     .at(90, "key ESCAPE")
                     .at(100, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

// Both counts are taken with the configuration dialog open, so its own resources cancel out and
// only what the steps between them left would show.
TEST(SystemMenu, TheMenuTheMoveAndTheInformationBoxLeaveNothingBehind) {
    ConfigRun run;
    // Static, so that both lambdas reach it without a capture.
    static win16::ResourceCounts before;
    win16::Point grab = configLayout().caption();
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) { before = win16::Platform::current().counts(); })
                     .at(20, configLayout().clickSystemMenuBox())
                     .at(30, "key ESCAPE")
                     .at(40, at(grab, "down"))
                     .at(50, at({grab.x + 20, grab.y + 20}, "move"))
                     .at(60, at({grab.x + 20, grab.y + 20}, "up"))
                     .at(70, "key ALT+I")
                     .at(80, "key ESCAPE")
                     .at(90, [](ScriptHost&) { EXPECT_EQ(win16::Platform::current().counts(), before); })
                     .at(100, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

}  // namespace
