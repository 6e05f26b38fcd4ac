// The button control: check boxes toggled by the mouse and by Space, BM_SETCHECK and the
// dialog helpers, a press that leaves the button, group boxes that let clicks through, and
// disabled buttons that take nothing.
#include <gtest/gtest.h>

#include <vector>

#include "support/notice_parent.h"
#include "support/platform_run.h"
#include "win16/task/platform.h"

using namespace tivoran::test;
using win16::Script;
using win16::ScriptHost;

namespace {

constexpr int kPushId = 1, kCheckId = 2, kGroupId = 3, kThreeStateId = 4;
// Set anew by runButtons in every run. The script's steps and the helpers below reach the controls
// through it, so they work only while such a run is going on.
HWND parent;

// Child rectangles in the parent's client area, which is at (10, 10) on the screen.
struct Place {
    int x, y, w, h;
};
// The check box lies wholly inside the group box, 110 to 230 across within 100 to 250 and 25 to 41
// down within 5 to 65, so a click on it meets both windows.
constexpr Place kPush{10, 10, 80, 24}, kGroup{100, 5, 150, 60}, kCheck{110, 25, 120, 16}, kThreeState{10, 50, 80, 16};

// Gives "x y" in screen coordinates, as the script's mouse commands take them. With the parent at
// (10, 10), kPush gives 10 + 10 + 40 and 10 + 10 + 12, "60 32".
std::string centre(const Place& p) {
    return std::to_string(kParentX + p.x + p.w / 2) + " " + std::to_string(kParentY + p.y + p.h / 2);
}

// For a child window the menu argument carries the control's id, which GetDlgItem and the
// notifications use later. The parent must therefore exist before the first call.
HWND child(const char* text, DWORD style, const Place& p, int id) {
    return CreateWindowEx(0, "Button", text, WS_CHILD | WS_VISIBLE | style, p.x, p.y, p.w, p.h, parent,
                          HMENU(WORD(id)), HINSTANCE{}, nullptr);
}

// Runs as the program under test: it builds the window, then hands control to the message loop,
// during which the script's steps take place. The loop's result is what the tests compare with 3.
int runButtons() {
    parent = createNoticeParent();
    child("&Los", BS_PUSHBUTTON | WS_TABSTOP, kPush, kPushId);
    // The group box comes first, so it lies above the check box in it.
    child("Gruppe", BS_GROUPBOX, kGroup, kGroupId);
    child("&Haken", BS_AUTOCHECKBOX | WS_TABSTOP, kCheck, kCheckId);
    child("Drei", BS_AUTO3STATE, kThreeState, kThreeStateId);
    return runMessageLoop();
}

PlatformRun screen() {
    PlatformRun run;
    run.options.width = 320;
    run.options.height = 120;
    return run;
}

HWND item(int id) { return GetDlgItem(parent, id); }
// The notification a click must send: the button's id, BN_CLICKED and the button's own window
// handle. It looks the window up, so it can be called only while the parent exists.
Notice clicked(int id) { return {WPARAM(id), BN_CLICKED, item(id).value}; }

// Notices pile up over the run, so two clicks leave two. The third click lands at (105, 35) in the
// parent, inside the group box but 5 pixels left of the check box, and must change neither the
// count nor the focus.
TEST(ButtonControl, ACheckBoxInAGroupBoxTogglesOnEachClickAndSaysSo) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, "click " + centre(kCheck))
                     .at(11, [](ScriptHost&) {
                         EXPECT_EQ(IsDlgButtonChecked(parent, kCheckId), 1u);
                         EXPECT_EQ(notices, std::vector<Notice>{clicked(kCheckId)});
                         EXPECT_EQ(GetFocus(), item(kCheckId));
                     })
                     .at(20, "click " + centre(kCheck))
                     .at(21, [](ScriptHost&) { EXPECT_EQ(IsDlgButtonChecked(parent, kCheckId), 0u); })
                     .at(30, "click " + std::to_string(kParentX + kGroup.x + 5) + " " + std::to_string(kParentY + kGroup.y + 30))
                     .at(31, [](ScriptHost&) {
                         EXPECT_EQ(notices.size(), 2u) << "the group box's frame is no button";
                         EXPECT_EQ(GetFocus(), item(kCheckId));
                     })
                     .build();
    EXPECT_EQ(run.run(runButtons), 3);
}

TEST(ButtonControl, TheCheckStateIsSetWithoutNotification) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         CheckDlgButton(parent, kCheckId, 1);
                         EXPECT_EQ(IsDlgButtonChecked(parent, kCheckId), 1u);
                         // The message sent directly must have the same effect as the dialog
                         // helper, and be just as silent: the notices are checked after all
                         // changes.
                         SendMessage(item(kCheckId), BM_SETCHECK, 0, 0);
                         EXPECT_EQ(SendMessage(item(kCheckId), BM_GETCHECK, 0, 0), 0);
                         CheckDlgButton(parent, kPushId, 1);
                         EXPECT_EQ(IsDlgButtonChecked(parent, kPushId), 0u) << "a push button has no check";
                         EXPECT_TRUE(notices.empty());
                     })
                     .build();
    EXPECT_EQ(run.run(runButtons), 3);
}

// Starting from 0, three clicks lead to 1, to 2 and back to 0. The clicks fall at 10, 21 and 32
// ms, and each state is read 1 ms after its click.
TEST(ButtonControl, AThreeStateBoxGoesRoundItsStates) {
    PlatformRun run = screen();
    std::uint64_t t = 0;
    Script::Builder script;
    for (UINT expected : {1u, 2u, 0u}) {
        script.at(t += 10, "click " + centre(kThreeState));
        // The step runs long after the loop has moved on, so it takes its expected value by copy.
        script.at(t += 1, [expected](ScriptHost&) { EXPECT_EQ(IsDlgButtonChecked(parent, kThreeStateId), expected); });
    }
    run.script = script.build();
    EXPECT_EQ(run.run(runButtons), 3);
}

// The button keeps the mouse from press to release: leaving shows it raised, coming back shows it
// pressed again, and only where the release falls decides whether it is a click.
TEST(ButtonControl, APressThatLeavesTheButtonIsNoClick) {
    PlatformRun run = screen();
    // Straight below the push button, at 90 in the parent, which is also clear of the three-state
    // box that ends at 66.
    std::string outside = std::to_string(kParentX + kPush.x + kPush.w / 2) + " " + std::to_string(kParentY + 90);
    // Bit 4 of the BM_GETSTATE result is the pressed look, apart from the check state in the low
    // two bits.
    auto pressed = [] { return (SendMessage(item(kPushId), BM_GETSTATE, 0, 0) & 4) != 0; };
    run.script = Script::Builder()
                     .at(10, "down " + centre(kPush))
                     .at(11, [&](ScriptHost&) {
                         EXPECT_TRUE(pressed());
                         EXPECT_EQ(GetFocus(), item(kPushId));
                     })
                     .at(20, "move " + outside)
                     .at(21, [&](ScriptHost&) { EXPECT_FALSE(pressed()); })
                     .at(30, "move " + centre(kPush))
                     .at(31, [&](ScriptHost&) { EXPECT_TRUE(pressed()) << "back over it"; })
                     .at(40, "move " + outside)
                     .at(50, "up " + outside)
                     .at(51, [&](ScriptHost&) {
                         EXPECT_FALSE(pressed());
                         EXPECT_TRUE(notices.empty());
                         // The capture must be given up although the release fell outside, or the
                         // button would go on receiving the mouse's input.
                         EXPECT_FALSE(GetCapture());
                     })
                     .at(60, "click " + centre(kPush))
                     .at(61, [](ScriptHost&) { EXPECT_EQ(notices, std::vector<Notice>{clicked(kPushId)}); })
                     .build();
    EXPECT_EQ(run.run(runButtons), 3);
}

// The two halves of the key are sent apart so that the state between them can be seen: pressed,
// but with no notification yet.
TEST(ButtonControl, SpacePressesTheFocusedButtonAndClicksOnRelease) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) { SetFocus(item(kCheckId)); })
                     .at(20, "keydown SPACE")
                     .at(21, [](ScriptHost&) {
                         EXPECT_TRUE(SendMessage(item(kCheckId), BM_GETSTATE, 0, 0) & 4);
                         EXPECT_TRUE(notices.empty());
                     })
                     .at(30, "keyup SPACE")
                     .at(31, [](ScriptHost&) {
                         EXPECT_EQ(notices, std::vector<Notice>{clicked(kCheckId)});
                         EXPECT_EQ(IsDlgButtonChecked(parent, kCheckId), 1u);
                     })
                     .build();
    EXPECT_EQ(run.run(runButtons), 3);
}

// The control is disabled before any input. The click aims at its centre, and Space would toggle
// it if it held the focus after all.
TEST(ButtonControl, ADisabledButtonTakesNeitherClicksNorTheFocus) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         EnableWindow(item(kCheckId), FALSE);
                         // SetFocus returns a null handle for a disabled window, and the focus
                         // does not move there.
                         EXPECT_FALSE(SetFocus(item(kCheckId)));
                     })
                     .at(20, "click " + centre(kCheck))
                     .at(30, "key SPACE")
                     .at(31, [](ScriptHost&) {
                         EXPECT_EQ(IsDlgButtonChecked(parent, kCheckId), 0u);
                         EXPECT_TRUE(notices.empty());
                         EXPECT_NE(GetFocus(), item(kCheckId));
                     })
                     .build();
    EXPECT_EQ(run.run(runButtons), 3);
}

}  // namespace
