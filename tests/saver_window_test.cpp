// The saver window: its class and window, the wake-up rules (anchor, distance, nudge, re-entry)
// and its default handling of activation and system commands.
#include <gtest/gtest.h>

#include "shell/saver_window.h"
#include "support/case_name.h"
#include "support/saver_profile.h"
#include "support/saver_run.h"
#include "support/saver_trace.h"
#include "win16/task/platform.h"
#include "win16/user/window_manager.h"

using tivoran::test::inOrder;
using tivoran::test::SaverRun;
using tivoran::test::traceLines;
using win16::Platform;
using win16::Script;
using win16::ScriptHost;

namespace {

// Each test fills a SaverRun with a Script of timed steps, calls run() and judges the value it
// returns. Lambda steps run while the saver is up; they read the globals it shares with the tests,
// SaverWindow, MouseAnchorSet, MouseAnchor and WakePromptActive, and some set one of them to stage
// a state. Calls that leave no mark there are looked up in the trace after run(). The pointer
// starts at 320,240, and the distances in the steps are worked out from that point. A script must
// hold the input that wakes the saver, or run() ends with kStillRunning.
constexpr int kWoke = 0;         // the saver closed and the program ended
constexpr int kStillRunning = 3;  // the script ran out first

TEST(SaverWindow, CoversTheScreenTopmostWithTheClassOfItsKind) {
    SaverRun run;
    run.options.width = 800;
    run.options.height = 600;
    run.script = Script::Builder()
                     .at(5, [](ScriptHost&) {
                         RECT r;
                         GetWindowRect(SaverWindow, &r);
                         EXPECT_EQ(r.left, 0);
                         EXPECT_EQ(r.top, 0);
                         EXPECT_EQ(r.right, 800);
                         EXPECT_EQ(r.bottom, 600);
                         // WS_POPUP sets the top bit, so the signed LONG that GetWindowLong
                         // returns would be negative; both sides are compared as DWORD. The value
                         // is 0x90000000, which is the 2415919104 in the trace line below, and
                         // WS_EX_TOPMOST is the 8 in front of the class name there.
                         EXPECT_EQ(DWORD(GetWindowLong(SaverWindow, GWL_STYLE)), DWORD(WS_POPUP | WS_VISIBLE));
                         EXPECT_EQ(GetWindowLong(SaverWindow, GWL_EXSTYLE), WS_EX_TOPMOST);
                         EXPECT_EQ(GetActiveWindow(), SaverWindow);
                         EXPECT_EQ(GetFocus(), SaverWindow);
                         // The pointer shows no shape over the saver.
                         EXPECT_FALSE(Platform::current().windows().cursor());
                     })
                     .at(10, "key A")
                     .build();
    EXPECT_EQ(run.run(), kWoke);
    // The width is asked for first, then the height: SM_CXSCREEN is 0, SM_CYSCREEN 1.
    EXPECT_TRUE(inOrder(traceLines(run.trace()),
                        {"RegisterClass(", "GetSystemMetrics(0) = 800", "GetSystemMetrics(1) = 600",
                         "CreateWindowEx(8, \"WindowsScreenSaverClass\", \"\", 2415919104, 0, 0, 800, 600, "}));
}

TEST(SaverWindow, TheAnchorIsWhereThePointerWasAtTheStart) {
    // The window appears under the pointer, so it hears of the pointer before any movement.
    SaverRun run;
    run.script = Script::Builder()
                     .at(5, [](ScriptHost&) {
                         // The script moves nothing before this step, so the anchor must come from
                         // the window's own appearance. The tests that move the pointer by a few
                         // pixels measure from this same 320,240.
                         EXPECT_EQ(MouseAnchorSet, 1);
                         EXPECT_EQ(MouseAnchor.x, 320);
                         EXPECT_EQ(MouseAnchor.y, 240);
                     })
                     .build();
    EXPECT_EQ(run.run(), kStillRunning);
}

TEST(SaverWindow, OneMoveFarAwayWakesAtOnce) {
    SaverRun run;
    // From 320,240 this is 315 to the left and 235 up. One movement must be enough, with no second
    // one to confirm it.
    run.script = Script::Builder().at(10, "move 5 5").build();
    EXPECT_EQ(run.run(), kWoke);
}

// dx and dy are offsets from the starting point 320,240, not screen positions.
struct MoveCase {
    int dx, dy;
    bool wakes;
    // The printed text also becomes the test's name through PrintedName: -3,0 turns into
    // minus_3_0. The minus is spelt out, so 2,2 and -2,2 keep different names, which googletest
    // demands within a suite.
    friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.dx << ',' << c.dy; }
};

class WakeDistanceTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(WakeDistanceTest, OneMoveWakesOnlyBeyondThreePixelsFromTheStart) {
    const MoveCase& c = GetParam();
    SaverRun run;
    // The script takes screen positions, so the offset is added to the start: -1,-3 becomes "move
    // 319 237".
    run.script = Script::Builder().at(10, "move " + std::to_string(320 + c.dx) + " " + std::to_string(240 + c.dy)).build();
    EXPECT_EQ(run.run(), c.wakes ? kWoke : kStillRunning) << c.dx << "," << c.dy;
}

// The distance is the sum of both offsets, not the straight line: 2,1 gives 3 and stays asleep,
// while 2,2 gives 4 and wakes although it is less than three pixels away as the crow flies. The
// signs do not matter: -1,-3 gives 4 as well.
INSTANTIATE_TEST_SUITE_P(Table, WakeDistanceTest,
                         ::testing::Values(MoveCase{2, 1, false}, MoveCase{-3, 0, false}, MoveCase{0, 3, false},
                                           MoveCase{2, 2, true}, MoveCase{4, 0, true}, MoveCase{-1, -3, true},
                                           MoveCase{-2, 2, true}),
                         tivoran::test::PrintedName());

TEST(SaverWindow, SmallMovesAddUpBecauseTheAnchorStays) {
    SaverRun run;
    bool aliveAfterThree = false;
    // Each move is a single pixel. At 323 the distance from the anchor 320 is 3 and the window
    // must still be there; at 324 it is 4 and the saver wakes. An anchor that followed the pointer
    // would measure 1 each time and never wake.
    run.script = Script::Builder()
                     .at(20, "move 321 240")
                     .at(30, "move 322 240")
                     .at(40, "move 323 240")
                     .at(45, [&](ScriptHost&) { aliveAfterThree = IsWindow(SaverWindow); EXPECT_TRUE(aliveAfterThree); })
                     .at(50, "move 324 240")
                     .at(60, "end")
                     .build();
    EXPECT_EQ(run.run(), kWoke);
}

TEST(SaverWindow, ADeactivationFirstAnchorsThenWakesOnlyFarFromIt) {
    // 3 and 4 lie on either side of the limit: with the pointer at 323 the deactivation leaves the
    // saver running, at 324 it closes it.
    for (int far : {3, 4}) {
        SaverRun run;
        run.script = Script::Builder()
                         .at(10, [](ScriptHost&) {
                             EXPECT_EQ(SendMessage(SaverWindow, WM_ACTIVATEAPP, 0, 0), 0);
                             EXPECT_EQ(MouseAnchorSet, 1);
                             EXPECT_EQ(MouseAnchor.x, 320);
                             EXPECT_EQ(MouseAnchor.y, 240);
                         })
                         .at(20, [far](ScriptHost&) {
                             // SetCursorPos places the pointer without a movement, so it is the
                             // WM_ACTIVATE after it that makes the saver compare the pointer with
                             // the anchor.
                             SetCursorPos(320 + far, 240);
                             SendMessage(SaverWindow, WM_ACTIVATE, WA_INACTIVE, 0);
                         })
                         .build();
        EXPECT_EQ(run.run(), far > 3 ? kWoke : kStillRunning) << far;
    }
}

TEST(SaverWindow, RefusesDeactivationOnlyWhileWatching) {
    SaverRun run;
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         // For WM_NCACTIVATE with FALSE, an answer of 0 refuses the change and any
                         // other lets it go on. Activation, the TRUE on the next line, is let
                         // through even while the saver is watching.
                         EXPECT_EQ(SendMessage(SaverWindow, WM_NCACTIVATE, FALSE, 0), 0);
                         EXPECT_NE(SendMessage(SaverWindow, WM_NCACTIVATE, TRUE, 0), 0);
                         // Set by hand, the flag stands for a running check without opening a
                         // prompt. While it is up the deactivation is let through, so another
                         // window can take over the activation.
                         WakePromptActive = 1;
                         EXPECT_NE(SendMessage(SaverWindow, WM_NCACTIVATE, FALSE, 0), 0);
                     })
                     .build();
    EXPECT_EQ(run.run(), kStillRunning);
}

// command is the full wParam of WM_SYSCOMMAND, low four bits included; swallowed means that it
// must not reach DefWindowProc.
struct SysCommandCase {
    WPARAM command;
    bool swallowed;
    friend void PrintTo(const SysCommandCase& c, std::ostream* os) { *os << std::hex << "0x" << c.command; }
};

class SysCommandTest : public ::testing::TestWithParam<SysCommandCase> {};

TEST_P(SysCommandTest, SwallowsExactlyScreenSaveAndClose) {
    const SysCommandCase& c = GetParam();
    SaverRun run;
    run.script = Script::Builder()
                     .at(10, [&](ScriptHost&) { EXPECT_EQ(SendMessage(SaverWindow, WM_SYSCOMMAND, c.command, 0), 0); })
                     .build();
    // The result is left unchecked because it differs by case: 0xF061 closes the saver through the
    // default handling, while a swallowed command leaves it running.
    run.run();
    // SendMessage answers 0 whether the command is swallowed or passed on, so only the trace tells
    // the two apart. It shows the saver window as 0x0100, WM_SYSCOMMAND as 274 and the command in
    // decimal: 0xF130 is looked for as 61744.
    bool passedOn = run.trace().find("DefWindowProc(0x0100, 274, " + std::to_string(c.command) + ", 0)") !=
                    std::string::npos;
    EXPECT_EQ(passedOn, !c.swallowed) << std::hex << c.command;
}

// The saver compares the whole value. 0xF141 and 0xF14F differ from SC_SCREENSAVE, 0xF140, in the
// low four bits alone, and that is enough for them to be passed on; the same holds for 0xF061 and
// 0xF06F beside SC_CLOSE, 0xF060.
INSTANTIATE_TEST_SUITE_P(Table, SysCommandTest,
                         ::testing::Values(SysCommandCase{0xF140, true}, SysCommandCase{0xF060, true},
                                           SysCommandCase{0xF130, false}, SysCommandCase{0xF141, false},
                                           SysCommandCase{0xF14F, false}, SysCommandCase{0xF061, false},
                                           SysCommandCase{0xF06F, false}),
                         tivoran::test::PrintedName());

TEST(SaverWindow, ACloseCommandDifferingInTheLowBitsClosesThroughTheDefault) {
    SaverRun run;
    // The saver does not take 0xF061 for a close, but DefWindowProc ignores the low four bits,
    // reads 0xF060 and closes the window.
    run.script = Script::Builder().at(10, [](ScriptHost&) { SendMessage(SaverWindow, WM_SYSCOMMAND, 0xF061, 0); }).build();
    EXPECT_EQ(run.run(), kWoke);
}

// x,y is where the button goes down; endX,endY is where the pointer must be once the program has
// ended.
struct NudgeCase {
    int x, y;
    int endX, endY;
    friend void PrintTo(const NudgeCase& c, std::ostream* os) { *os << c.x << ',' << c.y; }
};

class NudgeTest : public ::testing::TestWithParam<NudgeCase> {};

TEST_P(NudgeTest, AButtonNudgesThePointerBeforeWaking) {
    const NudgeCase& c = GetParam();
    SaverRun run;
    // The pointer is put there without a movement, which would wake the saver first.
    run.script = Script::Builder()
                     .at(5, [&](ScriptHost&) { SetCursorPos(c.x, c.y); })
                     .at(10, "click " + std::to_string(c.x) + " " + std::to_string(c.y))
                     .build();
    // Read after the main program has returned, so this is the place where the saver left the
    // pointer for good.
    run.afterMain = [&](WORD) {
        POINT p;
        GetCursorPos(&p);
        EXPECT_EQ(p.x, c.endX);
        EXPECT_EQ(p.y, c.endY);
    };
    EXPECT_EQ(run.run(), kWoke);
}

// The nudge is one pixel right and one up: 320,240 ends at 321,239. In the last column the step to
// the right has no room, so 639,100 ends at 639,99. In the bottom right corner, 639,479, it goes
// left instead and ends at 638,478.
INSTANTIATE_TEST_SUITE_P(Table, NudgeTest,
                         ::testing::Values(NudgeCase{320, 240, 321, 239}, NudgeCase{639, 479, 638, 478},
                                           NudgeCase{639, 100, 640 - 1, 99}, NudgeCase{10, 479, 11, 478}),
                         tivoran::test::PrintedName());

TEST(SaverWindow, WakeTriggersDuringACheckStartNoSecondCheck) {
    SaverRun run;
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) { WakePromptActive = 1; })
                     .at(20, "key A")
                     .at(30, "click 100 100")
                     .at(40, "move 0 0")
                     .at(50, "move 300 300")
                     .build();
    // The key, the click and both moves would each wake a saver that is watching; with
    // WakePromptActive at 1 they must all be ignored.
    EXPECT_EQ(run.run(), kStillRunning);
    // 16 is WM_CLOSE and 0x0100 the saver window. Its absence shows that no trigger even asked for
    // the window to close.
    EXPECT_EQ(run.trace().find("PostMessage(0x0100, 16, 0, 0)"), std::string::npos);
}

// A protected saver whose prompt is cancelled: the check refuses.
void writeProtectedProfile(const SaverRun& run) {
    // The switch stands in the saver's own section, the password in [ScreenSaver]. The tests that
    // use this profile cancel the prompt with ESCAPE and never type a password. It has to be
    // written before run().
    tivoran::test::writeProfile(run, "[Screen Saver.Tivoran Rav3]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=x\r\n");
}

TEST(SaverWindow, ARefusedCheckAfterAMoveTakesANewAnchorFromTheNextMove) {
    SaverRun run;
    writeProtectedProfile(run);
    // To a corner, so that the prompt does not appear or vanish under the pointer: that too
    // would tell the saver window of the pointer, and anchor it.
    run.script = Script::Builder()
                     .at(20, "move 10 10")  // wakes: the prompt
                     .at(30, [](ScriptHost&) { ASSERT_NE(GetActiveWindow(), SaverWindow); })
                     .at(40, "key ESCAPE")
                     .at(50, [](ScriptHost&) {
                         EXPECT_EQ(GetFocus(), SaverWindow) << "the focus is back";
                         // A flag left at 1 would make the saver ignore every later key, click and
                         // move.
                         EXPECT_EQ(WakePromptActive, 0);
                         EXPECT_EQ(MouseAnchorSet, 0) << "the anchor is gone";
                     })
                     .at(60, "move 200 200")  // only anchors
                     .at(70, [](ScriptHost&) {
                         // 200,200 is 380 pixels from the last position, 10,10, far beyond the
                         // limit. With MouseAnchorSet at 0 there is nothing to measure against, so
                         // the move becomes the new anchor and does not prompt.
                         EXPECT_EQ(GetActiveWindow(), SaverWindow) << "no prompt";
                         EXPECT_EQ(MouseAnchorSet, 1);
                         // The next move, to 204,200, is 4 from this anchor and prompts again.
                         EXPECT_EQ(MouseAnchor.x, 200);
                     })
                     .at(80, "move 204 200")
                     .at(90, [](ScriptHost&) { EXPECT_NE(GetActiveWindow(), SaverWindow) << "this one prompts"; })
                     .build();
    // The second prompt is still open when the script runs out, so the program has not ended.
    EXPECT_EQ(run.run(), kStillRunning);
}

TEST(SaverWindow, APromptThatVanishesUnderThePointerAnchorsTheSaverWhereThePointerIs) {
    SaverRun run;
    writeProtectedProfile(run);
    run.script = Script::Builder()
                     .at(20, "move 330 240")  // wakes: the prompt, in the middle of the screen
                     .at(30, [](ScriptHost&) {
                         RECT r;
                         GetWindowRect(GetActiveWindow(), &r);
                         // The rest of the test means something only if the prompt covers the
                         // pointer, hence ASSERT. The right and bottom edges of a RECT lie outside
                         // it, so they are compared with a strict less-than.
                         ASSERT_TRUE(r.left <= 330 && 330 < r.right && r.top <= 240 && 240 < r.bottom) << "under the pointer";
                     })
                     .at(40, "key ESCAPE")
                     .at(50, [](ScriptHost&) {
                         // No movement lies between ESCAPE and this step. Without the message that
                         // the vanishing prompt brings, the flag would be 0 here, as it is after
                         // the prompt in the corner test.
                         EXPECT_EQ(MouseAnchorSet, 1) << "the saver window heard of the pointer";
                         EXPECT_EQ(MouseAnchor.x, 330);
                     })
                     .at(60, "move 333 240")
                     .at(70, [](ScriptHost&) { EXPECT_EQ(GetActiveWindow(), SaverWindow) << "no prompt"; })
                     .build();
    // 333 is 3 from the new anchor 330 and does not prompt; measured from the old anchor 320 it
    // would be 13 and would.
    EXPECT_EQ(run.run(), kStillRunning);
}

TEST(SaverWindow, ARefusedCheckAfterAKeyKeepsTheAnchor) {
    SaverRun run;
    writeProtectedProfile(run);
    run.script = Script::Builder()
                     .at(20, "key A")
                     .at(30, "key ESCAPE")
                     .at(40, [](ScriptHost&) {
                         EXPECT_EQ(GetFocus(), SaverWindow);
                         // A refusal after a move clears this flag; after a key it stays 1. The
                         // next move is therefore measured at once instead of being taken as a new
                         // anchor.
                         EXPECT_EQ(MouseAnchorSet, 1);
                         EXPECT_EQ(MouseAnchor.x, 320) << "where the pointer was at the start";
                         EXPECT_EQ(MouseAnchor.y, 240);
                     })
                     .at(50, "move 324 240")  // four from the old anchor: prompts again
                     .at(60, [](ScriptHost&) { EXPECT_NE(GetActiveWindow(), SaverWindow); })
                     .build();
    EXPECT_EQ(run.run(), kStillRunning);
}

TEST(SaverWindow, KeyUpsCharactersButtonUpsAndDoubleClicksNeverWake) {
    SaverRun run;
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         // The messages go straight to the window procedure. Played as real input,
                         // they would come after the key or button presses, and those do wake.
                         for (UINT message : {WM_KEYUP, WM_CHAR, WM_SYSKEYUP, WM_LBUTTONUP, WM_RBUTTONUP,
                                              WM_MBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK})
                             SendMessage(SaverWindow, message, 0, 0);
                     })
                     .at(20, [](ScriptHost&) { EXPECT_TRUE(IsWindow(SaverWindow)); })
                     .build();
    EXPECT_EQ(run.run(), kStillRunning);
}

TEST(SaverWindow, TheWheelNeverWakesUnderThePointer) {
    // Notches where the pointer already is: the platform delivers them without a move.
    SaverRun run;
    run.script = Script::Builder()
                     .at(10, "wheel 320 240 down 3")
                     .at(20, "wheel 320 240 up 5")
                     .at(30, [](ScriptHost&) { EXPECT_TRUE(IsWindow(SaverWindow)); })
                     .build();
    EXPECT_EQ(run.run(), kStillRunning);
}

TEST(SaverWindow, EveryWakingInputEndsTheSaver) {
    // Every input gets a run of its own, because the first one that wakes ends the program. ALT+K
    // is in the list because a key pressed with ALT arrives as WM_SYSKEYDOWN, not as WM_KEYDOWN.
    for (const char* input : {"key SPACE", "key F1", "key ALT+K", "click 10 10 right", "down 10 10 middle", "key SHIFT+TAB"}) {
        SaverRun run;
        run.script = Script::Builder().at(10, input).build();
        EXPECT_EQ(run.run(), kWoke) << input;
    }
}

TEST(SaverWindow, ClosingDestroysTheWindowAndPostsTheQuitMessage) {
    SaverRun run;
    run.script = Script::Builder().at(10, "key A").build();
    EXPECT_EQ(run.run(), kWoke);
    // 16 is WM_CLOSE. It is posted, not sent, so the input handler returns before the window goes.
    // The 0 given to PostQuitMessage becomes the exit code, the kWoke checked above.
    EXPECT_TRUE(inOrder(traceLines(run.trace()), {"PostMessage(0x0100, 16, 0, 0) = 1", "PostQuitMessage(0)"}));
}

}  // namespace
