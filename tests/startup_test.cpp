// The saver's start-up: the command-line table, the exit codes, the order of start-up and
// tear-down, and every failure path of start-up, driven through the headless platform.
#include <gtest/gtest.h>

#include "shell/saver_window.h"
#include "shell/startup.h"
#include "support/case_name.h"
#include "support/saver_run.h"
#include "win16/task/platform.h"

using tivoran::test::SaverRun;
using win16::Platform;
using win16::ScriptHost;

namespace {

// Runs the whole program under a chosen command line, with a previous instance or injected faults
// where a test needs them, and judges the exit code, the trace and what is left behind. The
// helpers tell the modes apart from inside a script step: the saver by its topmost window, the
// dialog by the caption of the active window. Script steps run while the program is waiting for
// input; afterMain runs once the main program has returned, so leftovers are counted there. Saver
// mode ends with 0 and the dialog with 1, even when it cannot be made; only a missing dialog
// procedure instance turns that into 0.
bool saverWindowExists() {
    return SaverWindow && IsWindow(SaverWindow) && GetWindowLong(SaverWindow, GWL_EXSTYLE) & WS_EX_TOPMOST;
}

// Gives the active window only if its caption matches exactly, otherwise a null handle. The buffer
// starts out zeroed, so when there is no caption to fetch it compares as an empty text and does
// not match.
HWND configDialog() {
    HWND active = GetActiveWindow();
    char text[64] = {};
    GetWindowText(active, text, sizeof text);
    return std::string(text) == "Tivoran: Rav 3" ? active : HWND{};
}

struct ModeCase {
    const char* commandLine;
    bool saver;
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << '"' << c.commandLine << '"'; }
};

class CommandLineTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CommandLineTest, ChoosesTheModeByTheWholeText) {
    const ModeCase& c = GetParam();
    SaverRun run;
    run.commandLine = c.commandLine;
    // Both modes are looked for in every case, so a run that shows neither of them, or both, fails
    // too.
    bool sawSaver = false, sawDialog = false;
    run.script = win16::Script::Builder()
                     .at(10, [&](ScriptHost&) {
                         sawSaver = saverWindowExists();
                         sawDialog = bool(configDialog());
                         EXPECT_EQ(sawSaver, c.saver) << c.commandLine;
                         EXPECT_EQ(sawDialog, !c.saver) << c.commandLine;
                     })
                     .at(20, c.saver ? "key SPACE" : "key ESCAPE")
                     .build();
    // The exit code confirms the mode a second time: SPACE wakes the saver, which gives 0, and
    // ESCAPE cancels the dialog, which gives 1.
    EXPECT_EQ(run.run(), c.saver ? 0 : 1) << "command line '" << c.commandLine << "'";
}

// Saver mode needs exactly an s in either case, alone or after one slash or dash. Everything else
// opens the dialog: the empty text, unknown letters, and also "/s " with a trailing space or
// "/saver", since the text is compared as a whole and not by its beginning.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    ::testing::Values(ModeCase{"/s", true}, ModeCase{"-s", true}, ModeCase{"s", true}, ModeCase{"/S", true},
                      ModeCase{"-S", true}, ModeCase{"S", true}, ModeCase{"/c", false}, ModeCase{"-c", false},
                      ModeCase{"c", false}, ModeCase{"/C", false}, ModeCase{"", false}, ModeCase{"/p", false},
                      ModeCase{"/a", false}, ModeCase{"config", false}, ModeCase{"/s ", false},
                      ModeCase{"/s 1234", false}, ModeCase{"/saver", false}),
    tivoran::test::namedBy([](const ModeCase& c) {
        // caseName() drops slashes, dashes and spaces, so "/s", "-s", "s" and "/s " would share
        // one name, and googletest refuses duplicates. Spelt out, "/s 1234" becomes
        // slash_s_space_1234. The empty text has no characters to spell and gets a word of its
        // own.
        std::string spelt = *c.commandLine ? "" : "empty";
        for (const char* p = c.commandLine; *p; ++p)
            spelt += *p == '/' ? " slash " : *p == '-' ? " dash " : *p == ' ' ? " space " : std::string(1, *p);
        return spelt;
    }));

TEST(StartUp, OnlyTheConfigureTextsAskForTheActiveWindowAsOwner) {
    for (const char* line : {"/c", "-c", "C", "", "/x"}) {
        SaverRun run;
        run.commandLine = line;
        // The script only presses a key and calls nothing itself, so a GetActiveWindow in the
        // trace comes from the program.
        run.script = win16::Script::Builder().at(10, "key ESCAPE").build();
        EXPECT_EQ(run.run(), 1);
        bool asked = run.trace().find("GetActiveWindow() = ") != std::string::npos;
        // The empty text and "/x" open the dialog too, but without asking for an owner. That is
        // why the expectation follows the text and not the mode.
        bool configureText = std::string(line) == "/c" || std::string(line) == "-c" || std::string(line) == "C";
        EXPECT_EQ(asked, configureText) << "command line '" << line << "'";
    }
}

TEST(StartUp, RunsTheStepsInOrderAndUndoesThemInOrder) {
    SaverRun run;
    // Without the pen extension neither RegisterPenApp call would be in the trace, and two of the
    // steps compared below would be missing.
    run.options.penWindows = true;
    run.script = win16::Script::Builder().at(10, "key SPACE").build();
    EXPECT_EQ(run.run(), 0);
    std::string trace = run.trace();
    // Finds the first occurrence of a call. A missing one fails here with the whole trace, which
    // says more than a failed comparison of positions further down.
    auto at = [&](const std::string& call) {
        std::size_t p = trace.find(call);
        EXPECT_NE(p, std::string::npos) << call << " missing from the trace:\n" << trace;
        return p;
    };
    // lstrcmpi marks the choice of the mode, which comes after all the setting up.
    // FreeProcInstance is searched from the end because it is the last release that counts: the
    // hook's instance may go only after the hook is removed, or Windows could still call through
    // it.
    std::size_t penOn = at("RegisterPenApp(1, 1)"), section = at("LoadString(0x1F0E, 1007,"),
                registered = at("RegisterWindowMessage(\"Screen Saver.Tivoran Rav3\") = "),
                hook = at("SetWindowsHook(-1,"), compare = at("lstrcmpi("), penOff = at("RegisterPenApp(1, 0)"),
                unhook = at("UnhookWindowsHook(-1,"), freed = trace.rfind("FreeProcInstance(");
    EXPECT_LT(penOn, section);
    EXPECT_LT(section, registered);
    EXPECT_LT(registered, hook);
    EXPECT_LT(hook, compare);
    // The tear-down does not mirror the start-up: the pen registration is made first and is also
    // undone first, before the hook.
    EXPECT_LT(compare, penOff);
    EXPECT_LT(penOff, unhook);
    EXPECT_LT(unhook, freed);
}

TEST(StartUp, WithoutThePenExtensionNothingIsRegisteredWithIt) {
    SaverRun run;
    run.script = win16::Script::Builder().at(10, "key SPACE").build();
    EXPECT_EQ(run.run(), 0);
    std::string trace = run.trace();
    // The lookup is still made, with a zero module handle, and yields a null pointer; the program
    // must take that as "no pen" and not call through it.
    EXPECT_NE(trace.find("GetProcAddress(0x0000, \"RegisterPenApp\") = 0x0"), std::string::npos) << trace;
    // The opening bracket matters: in the line of the lookup the name is followed by a quotation
    // mark, so only a real call matches.
    EXPECT_EQ(trace.find("RegisterPenApp("), std::string::npos);
}

TEST(StartUp, APreviousInstanceEndsSaverModeAtOnceButStillRegistersAndUndoes) {
    SaverRun run;
    // Win16 hands WinMain a nonzero handle here when another copy of the program is already
    // running.
    run.previousInstance = HINSTANCE(WORD(0x2000));
    run.options.penWindows = true;
    run.afterMain = [](WORD) {
        EXPECT_FALSE(SaverWindow);
        win16::ResourceCounts left = Platform::current().counts();
        EXPECT_EQ(left.hooks, 0);
        EXPECT_EQ(left.procInstances, 0);
        EXPECT_EQ(left.windows, 0);
    };
    // No script is set, so nothing wakes the saver: the program has to end by itself.
    EXPECT_EQ(run.run(), 0);
    std::string trace = run.trace();
    // No class means that no window was ever tried. The next two checks show that the undoing of
    // start-up runs all the same.
    EXPECT_EQ(trace.find("RegisterClass("), std::string::npos);
    EXPECT_NE(trace.find("RegisterPenApp(1, 0)"), std::string::npos);
    EXPECT_NE(trace.find("UnhookWindowsHook("), std::string::npos);
}

TEST(StartUp, ConfigurationModeIgnoresAPreviousInstance) {
    SaverRun run;
    run.commandLine = "/c";
    run.previousInstance = HINSTANCE(WORD(0x2000));
    run.script = win16::Script::Builder()
                     .at(10, [](ScriptHost&) { EXPECT_TRUE(configDialog()); })
                     .at(20, "key RETURN")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

TEST(StartUp, ConfigurationModeEndsWithOneWhetherOkOrCancel) {
    for (const char* key : {"key RETURN", "key ESCAPE"}) {
        SaverRun run;
        run.commandLine = "/c";
        run.script = win16::Script::Builder().at(10, key).build();
        EXPECT_EQ(run.run(), 1) << key;
    }
}

TEST(StartUp, ARunLeavesNothingBehind) {
    for (const char* line : {"/s", "/c"}) {
        SaverRun run;
        run.commandLine = line;
        // ESCAPE ends both modes: it wakes the saver like any other key, and it cancels the
        // dialog.
        run.script = win16::Script::Builder().at(10, "key ESCAPE").build();
        // The counts are taken after the main program has returned but while its platform can
        // still be asked. A handle that the program forgot shows up here as a count above 0.
        run.afterMain = [](WORD) {
            win16::ResourceCounts left = Platform::current().counts();
            EXPECT_EQ(left.windows, 0);
            EXPECT_EQ(left.timers, 0);
            EXPECT_EQ(left.gdiObjects, 0);
            EXPECT_EQ(left.deviceContexts, 0);
            EXPECT_EQ(left.procInstances, 0);
            EXPECT_EQ(left.hooks, 0);
        };
        run.run();
    }
}

// faults names the call that is made to fail. A name alone fails it throughout, while "@2" picks
// the second call, so that the hook procedure's instance is still made and only the dialog's is
// missing.
struct FailureCase {
    const char* faults;
    const char* commandLine;
    int exitCode;
    const char* note;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.faults << ' ' << c.commandLine; }
};

class StartUpFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartUpFailureTest, EndsTheModeAsItShould) {
    const FailureCase& c = GetParam();
    SaverRun run;
    run.commandLine = c.commandLine;
    run.options.faults = c.faults;
    // The key matters only where the mode still comes up despite the fault; in the other cases the
    // program ends without it.
    run.script = win16::Script::Builder().at(10, "key ESCAPE").build();
    run.afterMain = [](WORD) {
        win16::ResourceCounts left = Platform::current().counts();
        EXPECT_EQ(left.hooks, 0);
        EXPECT_EQ(left.procInstances, 0);
        EXPECT_EQ(left.windows, 0);
    };
    EXPECT_EQ(run.run(), c.exitCode) << c.note;
}

// In saver mode every fault ends with 0, whether the saver still runs or never appears. In
// configuration mode 1 is kept even if the dialog cannot be made, and 0 comes only from the
// missing procedure instance.
INSTANTIATE_TEST_SUITE_P(
    FaultInjection, StartUpFailureTest,
    ::testing::Values(FailureCase{"RegisterClass", "/s", 0, "no class: no window, no loop"},
                      FailureCase{"CreateWindowEx", "/s", 0, "no window: no loop"},
                      FailureCase{"RegisterWindowMessage", "/s", 0, "no help message: saver still runs"},
                      FailureCase{"RegisterWindowMessage", "/c", 1, "no help message: dialog still runs"},
                      FailureCase{"MakeProcInstance@2", "/c", 0, "no dialog procedure instance"},
                      FailureCase{"MakeProcInstance", "/c", 0, "no instances at all"},
                      FailureCase{"DialogBox", "/c", 1, "the dialog cannot be made"},
                      FailureCase{"SetWindowsHook", "/c", 1, "no hook installed"},
                      FailureCase{"LoadString", "/s", 0, "no section name"},
                      FailureCase{"GetProcAddress", "/s", 0, "no pen lookup"}),
    tivoran::test::PrintedName());

TEST(StartUp, WithoutTheHelpMessageNoHookIsMadeOrRemoved) {
    SaverRun run;
    run.commandLine = "/c";
    run.options.faults = "RegisterWindowMessage";
    run.script = win16::Script::Builder().at(10, "key ESCAPE").build();
    EXPECT_EQ(run.run(), 1);
    std::string trace = run.trace();
    EXPECT_EQ(trace.find("SetWindowsHook("), std::string::npos);
    // The tear-down may undo only what the start-up did: with no hook made there is none to
    // remove. This needs a search of its own, since "SetWindowsHook(" does not occur in
    // "UnhookWindowsHook(".
    EXPECT_EQ(trace.find("UnhookWindowsHook("), std::string::npos);
}

TEST(StartUp, TheSaverWindowIsZeroInConfigurationMode) {
    SaverRun run;
    run.commandLine = "/c";
    run.script = win16::Script::Builder()
                     .at(10, [](ScriptHost&) { EXPECT_FALSE(SaverWindow); })
                     .at(20, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

TEST(StartUp, TheArrowControlClassIsNeverRegisteredByTheSaver) {
    for (const char* line : {"/s", "/c"}) {
        SaverRun run;
        run.commandLine = line;
        run.script = win16::Script::Builder()
                         .at(10, [](ScriptHost&) {
                             // Creating a window is the probe: CreateWindowEx fails and gives a
                             // null handle when no such class is registered. It is tried while the
                             // mode is up, after start-up has registered whatever it needs.
                             HWND arrow = CreateWindowEx(0, "cpArrow", "", WS_POPUP, 0, 0, 15, 31, HWND{}, HMENU{},
                                                         HINSTANCE{}, nullptr);
                             EXPECT_FALSE(arrow) << "no class cpArrow";
                         })
                         .at(20, "key ESCAPE")
                         .build();
        // line[1] is the letter after the slash: "/s" ends with 0 and "/c" with 1, so the failed
        // probe has not disturbed the run.
        EXPECT_EQ(run.run(), line[1] == 's' ? 0 : 1) << line;
    }
}

}  // namespace
