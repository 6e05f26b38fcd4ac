// The F1 hook of the saver's dialogs: its codes, its walk up to the dialog, and the key it takes.
#include <gtest/gtest.h>

#include "shell/startup.h"
#include "support/saver_run.h"
#include "win16/task/platform.h"

using tivoran::test::SaverRun;
using win16::Script;
using win16::ScriptHost;

namespace {

HWND activeDialog() { return GetActiveWindow(); }

// Takes the message out of the queue, so each post is counted once and the next check starts
// afresh. The window is compared as well, because a message for a child of the target could also
// be returned.
bool helpPostedTo(HWND target) {
    MSG msg;
    return PeekMessage(&msg, target, HelpMessage, HelpMessage, PM_REMOVE) && msg.hwnd == target &&
           msg.wParam == 0 && msg.lParam == 0;
}

MSG keyMessage(HWND hwnd, WPARAM vk) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = WM_KEYDOWN;
    m.wParam = vk;
    return m;
}

TEST(HelpHook, F1OnAControlPostsTheHelpMessageToTheDialogAndTakesTheKey) {
    SaverRun run;
    run.commandLine = "/c";
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         HWND dialog = activeDialog();
                         // A failed assertion leaves only this callback; the ESCAPE at 20 is still
                         // sent and closes the dialog.
                         ASSERT_TRUE(dialog);
                         ASSERT_NE(HelpMessage, 0);
                         // Registered window messages have numbers from 0xC000 up, which keeps
                         // this one apart from the fixed message numbers.
                         EXPECT_GE(HelpMessage, 0xC000);
                         for (int id : {101, 1, 2, 112, 111, 108, 109}) {
                             MSG m = keyMessage(GetDlgItem(dialog, id), VK_F1);
                             // The hook is called directly, with the message's address in lParam
                             // as a real message filter would get it. 1 means the key is taken.
                             EXPECT_EQ(HELPMESSAGEFILTERHOOKFUNCTION(MSGF_DIALOGBOX, 0, LPARAM(&m)), 1) << id;
                             EXPECT_TRUE(helpPostedTo(dialog)) << id;
                         }
                         // Here the walk starts at the dialog itself and must not go past it.
                         MSG self = keyMessage(dialog, VK_F1);
                         EXPECT_EQ(HELPMESSAGEFILTERHOOKFUNCTION(MSGF_DIALOGBOX, 0, LPARAM(&self)), 1);
                         EXPECT_TRUE(helpPostedTo(dialog));
                     })
                     .at(20, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

TEST(HelpHook, OtherKeysAndOtherCodesAreNotTaken) {
    SaverRun run;
    run.commandLine = "/c";
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         HWND edit = GetDlgItem(activeDialog(), 101);
                         for (WPARAM vk : {WPARAM(VK_RETURN), WPARAM(VK_ESCAPE), WPARAM(VK_TAB), WPARAM(VK_F2)}) {
                             MSG m = keyMessage(edit, vk);
                             // 0 leaves the key to the dialog, so Enter, Escape and Tab keep their
                             // usual work.
                             EXPECT_EQ(HELPMESSAGEFILTERHOOKFUNCTION(MSGF_DIALOGBOX, 0, LPARAM(&m)), 0) << vk;
                         }
                         MSG f1 = keyMessage(edit, VK_F1);
                         // Menus, scroll bars, moving and sizing: not passed on, not taken.
                         EXPECT_EQ(HELPMESSAGEFILTERHOOKFUNCTION(MSGF_MENU, 0, LPARAM(&f1)), 0);
                         EXPECT_EQ(HELPMESSAGEFILTERHOOKFUNCTION(MSGF_MOVE, 0, LPARAM(&f1)), 0);
                         EXPECT_EQ(HELPMESSAGEFILTERHOOKFUNCTION(-1, 0, LPARAM(&f1)), 0);
                         // One check is enough for all the calls above: a help message posted by
                         // any of them would still be in the queue.
                         EXPECT_FALSE(helpPostedTo(activeDialog()));
                         // A key without a window gives the walk nowhere to start, so F1 is not
                         // taken even with the dialog code.
                         MSG nowhere = keyMessage(HWND{}, VK_F1);
                         EXPECT_EQ(HELPMESSAGEFILTERHOOKFUNCTION(MSGF_DIALOGBOX, 0, LPARAM(&nowhere)), 0);
                     })
                     .at(20, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
    // The hook returned 0 both for the code it hands to DefHookProc and for those it drops, so
    // only the trace can tell them apart.
    std::string trace = run.trace();
    EXPECT_NE(trace.find("DefHookProc(-1, 0,"), std::string::npos) << "a negative code is passed on";
    for (int code : {MSGF_MENU, MSGF_MOVE})
        EXPECT_EQ(trace.find("DefHookProc(" + std::to_string(code) + ","), std::string::npos)
            << "code " << code << " is not passed on";
}

TEST(HelpHook, F1InTheDialogReachesTheHookFromTheModalLoop) {
    SaverRun run;
    run.commandLine = "/c";
    run.script = Script::Builder().at(10, "key F1").at(20, "key ESCAPE").at(30, "key ESCAPE").build();
    EXPECT_EQ(run.run(), 1);
    std::string trace = run.trace();
    // 49152 is 0xC000, the first number of the registered range. The text therefore depends on the
    // help message getting that number and on the dialog's handle being 0x0100.
    std::size_t help = trace.find("PostMessage(0x0100, 49152, 0, 0) = 1");
    EXPECT_NE(help, std::string::npos) << trace;
}

TEST(HelpHook, F1OnTheSaverWindowIsAKeyThatWakes) {
    SaverRun run;
    // No ESCAPE follows, so F1 alone has to end the saver with 0.
    run.script = Script::Builder().at(10, "key F1").build();
    EXPECT_EQ(run.run(), 0);
}

}  // namespace
