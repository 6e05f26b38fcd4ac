// The executable end to end on the headless screen: scripted runs, the window tree, and the
// platform's answer to bad input at its edges.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>

#include "support/case_name.h"
#include "support/process.h"
#include "support/saver_run.h"
#include "win16/display/png.h"

using tivoran::test::readFile;
using tivoran::test::runSaverBinary;
using tivoran::test::TempFolder;

namespace {

// Most tests here build an environment map with env(), hand it with the arguments to
// runSaverBinary, and check the exit status, the error text and the files the run left in the
// test's folder. The statuses follow one scheme: 0 for a saver ended by a key, 1 for a dialog left
// with Escape, 2 for input or surroundings the run refuses, 3 for a script that ends before the
// program does. env() writes the script to one fixed file, so a second call replaces the script
// that earlier maps point to. The trace test with the size limit goes through SaverRun instead.
class BinaryTest : public ::testing::Test {
protected:
    // The temporary stream is closed at the end of its statement, so the file is complete before
    // the path is returned. Binary mode and the std::string length let carriage returns and zero
    // bytes through unchanged; an existing file is overwritten.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        std::filesystem::path p = folder.path() / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // The base that tests vary by replacing, adding or erasing entries. The profile folder is only
    // named here, not created; a test that needs a file in it creates the folder first.
    std::map<std::string, std::string> env(const std::string& script) {
        return {{"WIN16_DISPLAY", "headless"},
                {"WIN16_DIR", (folder.path() / "profile").string()},
                {"WIN16_DESKTOP", "#336699"},
                {"WIN16_SCRIPT", write("run.script", script).string()}};
    }
    // The framework builds a new fixture object for each test, so scripts, shots and profiles of
    // one test are not seen by the next.
    TempFolder folder;
};

TEST_F(BinaryTest, SaverEndedByAKeyExitsZeroAndShowsTheDesktopBeforeIt) {
    std::string shot = (folder.path() / "before.png").string();
    // Both shots go to the same path and both come before the key at 500, so the picture read
    // below shows the screen before the input that ends the saver.
    auto result = runSaverBinary({"/s"}, env("at 0 shot " + shot + "\nat 100 shot " + shot + "\nat 500 key SPACE\n"));
    EXPECT_EQ(result.status, 0) << result.errors;
    std::string error;
    auto picture = win16::readPngFile(shot, error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, 480);
    // The mask drops the top byte, which is no part of the colour given in env() as #336699.
    // ASSERT leaves at the first wrong pixel, where EXPECT could report up to 307200 failures for
    // one bad picture.
    for (std::uint32_t pixel : picture->pixels) ASSERT_EQ(pixel & 0xFFFFFF, 0x336699u);
}

TEST_F(BinaryTest, SaverEndedByTheScriptExitsThree) {
    // The move alone does not end the saver, so the script runs out and the status is 3 instead of
    // the 0 a key would give.
    auto result = runSaverBinary({"/s"}, env("at 100 move 321 241\n"));
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.errors.find("script"), std::string::npos) << result.errors;
    // The key at 200 would end the saver with 0; status 3 shows that the explicit end at 100 came
    // first.
    auto ended = runSaverBinary({"/s"}, env("at 100 end\nat 200 key A\n"));
    EXPECT_EQ(ended.status, 3);
}

TEST_F(BinaryTest, ConfigurationDialogListsItsTenControls) {
    std::string tree = (folder.path() / "tree.txt").string();
    auto result = runSaverBinary({"/c"}, env("at 10 windows " + tree + "\nat 20 key ESCAPE\n"));
    EXPECT_EQ(result.status, 1) << result.errors;
    std::string text = readFile(tree);
    // The first line describes the dialog itself and is checked apart; the loop below goes on from
    // the second line.
    std::istringstream lines(text);
    std::string first;
    std::getline(lines, first);
    EXPECT_NE(first.find(" #32770 id=0 \"Tivoran: Rav 3\" "), std::string::npos) << text;
    EXPECT_NE(first.find(" visible"), std::string::npos) << text;
    EXPECT_NE(first.find(" active"), std::string::npos) << text;
    int controls = 0;
    // Comparing rfind at position 0 is a prefix test. A line with exactly two spaces before its
    // handle is counted; one indented by four has a space where the 0 must be, so a window nested
    // deeper does not raise the count.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  0x", 0) == 0) ++controls;
    EXPECT_EQ(controls, 10) << text;
    for (const char* expected : {"Edit id=101 \"", "Button id=1 \"&OK\"", "Button id=2 \"&Abbruch\"",
                                 "Button id=108 \"&Kennwortschutz\"", "Static id=-1 \"&Zeitintervall:\"",
                                 "Button id=109 \"&Setze Kennwort...\""})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_NE(text.find("\"&OK\" "), std::string::npos);
}

TEST_F(BinaryTest, TheCommandLineIsTheArgumentsJoinedBySpaces) {
    // "/s" and "x" joined is no saver text, so the dialog opens and Escape ends it with 1.
    auto result = runSaverBinary({"/s", "x"}, env("at 10 key ESCAPE\n"));
    EXPECT_EQ(result.status, 1) << result.errors;
}

// One variable set to one unacceptable value, and the text that the single error line must
// contain. PrintTo gives a failing case a readable name instead of a dump of pointers.
struct BadInput {
    const char* variable;
    const char* value;
    const char* mentions;
    friend void PrintTo(const BadInput& b, std::ostream* os) { *os << b.variable << '=' << b.value; }
};

// Deriving from the fixture as well as the parameter interface gives the table cases env() and the
// temporary folder.
class BadEnvironmentTest : public BinaryTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadEnvironmentTest, EndsWithOneClearLineAndStatusTwo) {
    const BadInput& bad = GetParam();
    auto e = env("at 10 key A\n");
    // The index operator replaces an entry of env() or adds a new one. The misspelt WIN16_DIPSLAY
    // is therefore added beside a good WIN16_DISPLAY, and the run must refuse the unknown name
    // itself.
    e[bad.variable] = bad.value;
    auto result = runSaverBinary({"/s"}, e);
    EXPECT_EQ(result.status, 2) << bad.variable << "=" << bad.value;
    EXPECT_NE(result.errors.find(bad.mentions), std::string::npos) << result.errors;
    // Counting newlines proves there is exactly one message: a second complaint, or a line break
    // inside the first, would make it 2.
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
}

// The two device rows fail late. /dev/zero opens and reads without end but never yields a newline,
// so only a limit on line length stops the reader; /dev/full opens normally and refuses the first
// write, so a check at opening time alone would miss it.
INSTANTIATE_TEST_SUITE_P(
    Table, BadEnvironmentTest,
    ::testing::Values(BadInput{"WIN16_DISPLAY", "wayland", "WIN16_DISPLAY"},
                      BadInput{"WIN16_DISPLAY", "headless:0x480", "WIN16_DISPLAY"},
                      BadInput{"WIN16_DISPLAY", "headless:640x", "WIN16_DISPLAY"},
                      BadInput{"WIN16_DESKTOP", "#12345", "WIN16_DESKTOP"},
                      BadInput{"WIN16_DESKTOP", "/nonexistent/desktop.png", "WIN16_DESKTOP"},
                      BadInput{"WIN16_TIME", "2026-13-01T00:00:00", "WIN16_TIME"},
                      BadInput{"WIN16_TIME", "yesterday", "WIN16_TIME"},
                      BadInput{"WIN16_FAIL", "NoSuchCall", "WIN16_FAIL"},
                      BadInput{"WIN16_FAIL", "GetDC@0", "WIN16_FAIL"},
                      BadInput{"WIN16_PENWINDOWS", "yes", "WIN16_PENWINDOWS"},
                      BadInput{"WIN16_SCALE", "0", "WIN16_SCALE"},
                      BadInput{"WIN16_SCALE", "5", "WIN16_SCALE"},
                      BadInput{"WIN16_SCALE", "2x", "WIN16_SCALE"},
                      BadInput{"WIN16_DIPSLAY", "headless", "WIN16_DIPSLAY"},
                      BadInput{"WIN16_SCRIPT", "/nonexistent/run.script", "WIN16_SCRIPT"},
                      BadInput{"WIN16_SCRIPT", "/dev/zero", "line 1: longer than 65536 bytes"},
                      BadInput{"WIN16_TRACE", "/dev/full", "WIN16_TRACE: cannot write to '/dev/full'"}),
    tivoran::test::PrintedName());

TEST_F(BinaryTest, ScriptInputIsBoundedAndShownWithItsControlBytesEscaped) {
    struct Case {
        std::string script;
        const char* message;
    };
    // 4294967296 is 2 to the 32nd, one more than a 32-bit tick can hold, and the second number is
    // the largest 64-bit value. The third script needs its explicit length of 13, since a plain
    // literal would stop at the zero byte and become a valid "key A" without its newline.
    const Case cases[] = {
        {"at 4294967296 end\n", "script line 1: time 4294967296 is past the platform's last tick"},
        {"at 18446744073709551615 end\n", "script line 1: time 18446744073709551615 is past"},
        {std::string("at 0 key A\0B\n", 13), "unknown key name 'A\\x00B'\n"},
        {"at 0 key \x1B[2J\n", "unknown key name '\\x1B[2J'\n"},
        {"at 0 key A\rB\n", "unknown key name 'A\\rB'\n"},
    };
    for (const Case& c : cases) {
        auto result = runSaverBinary({"/s"}, env(c.script));
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    }
}

TEST_F(BinaryTest, ATraceThatStopsTakingLinesEndsTheRunWithStatusTwo) {
    // The file system takes the first lines of the trace, then no more: the run ends at its
    // next wait, not a minute of clock ticks later with a trace full of holes.
    tivoran::test::SaverRun run;
    // The only input comes at 60000, so a run that ignored the failed trace would keep drawing its
    // clock until then and end with the key's status.
    run.script = win16::Script::Builder().at(60000, "key A").build();
    struct rlimit saved, small;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, which lets an ordinary
    // process raise the soft one again afterwards.
    small.rlim_cur = 2000;
    // By default this signal kills the process that writes past the limit. Ignored, the write
    // fails with an error instead, which is the case to be tested; the limit and the ignored
    // signal are also inherited by child processes.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int status = run.run();
    // Both settings belong to the whole test process, so they are put back before the checks and
    // before other tests write larger files.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(status, 2);
    const std::string trace = run.trace();
    EXPECT_LE(trace.size(), 2000u);
    EXPECT_EQ(trace.find("DrawText"), std::string::npos) << "no clock was drawn after the failure";
}

TEST_F(BinaryTest, EveryValidTimeIsAcceptedThoseBefore1970Too) {
    // In UTC the first time is -1 seconds, the same value mktime uses to report an error, and the
    // last is 2147483648, one past a signed 32-bit counter. Code that takes either for a failure
    // would refuse a valid date.
    for (const char* time : {"1969-12-31T23:59:59", "1900-01-01T00:00:00", "1970-01-01T00:00:00", "2038-01-19T03:14:08"}) {
        auto e = env("at 10 key A\n");
        // The fixed zone keeps these dates at the edge values; in another zone 1969-12-31T23:59:59
        // would not be -1.
        e["TZ"] = "UTC";
        e["WIN16_TIME"] = time;
        auto result = runSaverBinary({"/s"}, e);
        EXPECT_EQ(result.status, 0) << time << ": " << result.errors;
    }
}

// A saver that cannot know whether it is protected does not start; the dialogs run on defaults.
TEST_F(BinaryTest, AProfileFileThatIsNoFileStopsASaverRunBeforeItShowsAnything) {
    std::filesystem::create_directories(folder.path() / "profile");
    // A plain open of a FIFO for reading waits until someone writes to it, so a run that opened
    // this path without checking its type could hang.
    ASSERT_EQ(::mkfifo((folder.path() / "profile" / "control.ini").c_str(), 0600), 0);
    const std::filesystem::path shot = folder.path() / "shown.png";
    auto saver = runSaverBinary({"/s"}, env("at 0 shot " + shot.string() + "\nat 1000 key A\n"));
    EXPECT_EQ(saver.status, 2) << saver.errors;
    EXPECT_NE(saver.errors.find("control.ini' is not a regular file; a screen saver does not start"), std::string::npos)
        << saver.errors;
    EXPECT_EQ(std::count(saver.errors.begin(), saver.errors.end(), '\n'), 1) << saver.errors;
    // The script asks for a shot at time 0, so a missing file means that the run stopped before
    // the script's first step.
    EXPECT_FALSE(std::filesystem::exists(shot)) << "the screen was shown";

    // The same folder and FIFO serve again: the dialog opens on defaults and ends with 1, and its
    // one line says that the file is not written.
    auto dialog = runSaverBinary({"/c"}, env("at 100 key ESCAPE\n"));
    EXPECT_EQ(dialog.status, 1) << dialog.errors;
    EXPECT_NE(dialog.errors.find("control.ini' is not a regular file; it is not written"), std::string::npos)
        << dialog.errors;
    EXPECT_EQ(std::count(dialog.errors.begin(), dialog.errors.end(), '\n'), 1) << dialog.errors;
}

TEST_F(BinaryTest, ASaverWithoutAHomeLocksOnDefaultsAndSaysSoOnce) {
    // A launcher's environment may have no HOME: the saver still covers the screen (the intro
    // runs, a key wakes it) and stores nothing; the dialogs refuse, having nowhere to store.
    std::string tree = (folder.path() / "tree.txt").string();
    auto e = env("at 1000 windows " + tree + "\nat 2000 key A\n");
    // With WIN16_DIR gone and HOME empty, neither variable names a place for the profile.
    e.erase("WIN16_DIR");
    e["HOME"] = "";
    auto saver = runSaverBinary({"/s"}, e);
    EXPECT_EQ(saver.status, 0) << saver.errors;
    EXPECT_NE(saver.errors.find("no profile folder"), std::string::npos) << saver.errors;
    EXPECT_EQ(std::count(saver.errors.begin(), saver.errors.end(), '\n'), 1) << saver.errors;
    std::string text = readFile(tree);
    // The class name must follow the first space of the whole text, which puts it on the first
    // line right after the handle. An empty tree fails too: the right side becomes 0 while the
    // left side is npos.
    EXPECT_EQ(text.find("WindowsScreenSaverClass"), text.find(' ') + 1) << "the saver window is on top:\n" << text;
    EXPECT_FALSE(std::filesystem::exists("control.ini")) << "nothing lands in the folder the run started in";
    auto dialog = runSaverBinary({"/c"}, e);
    EXPECT_EQ(dialog.status, 2);
    EXPECT_NE(dialog.errors.find("WIN16_DIR"), std::string::npos) << dialog.errors;
}

TEST_F(BinaryTest, ARunWithoutAnyFontSaysSoInOneLine) {
    // fontconfig with no font folder at all, as on a machine without font packages.
    std::filesystem::create_directories(folder.path() / "font-cache");
    auto e = env("at 100 key ESCAPE\n");
    // This configuration takes the place of the system's and lists no font directory, so
    // fontconfig finds nothing. The cache folder lies in the test's own folder, which keeps the
    // user's cache out of it.
    e["FONTCONFIG_FILE"] = write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" +
                                                   (folder.path() / "font-cache").string() +
                                                   "</cachedir></fontconfig>\n")
                               .string();
    auto result = runSaverBinary({"/c"}, e);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_NE(result.errors.find("no usable font"), std::string::npos) << result.errors;
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    // With the machine's fonts the same run has nothing to say.
    auto fonts = runSaverBinary({"/c"}, env("at 100 key ESCAPE\n"));
    EXPECT_EQ(fonts.status, 1) << fonts.errors;
    // The control run: it shows that the message above came from the missing fonts and not from
    // something the dialog reports on every run.
    EXPECT_EQ(fonts.errors, "");
}

TEST_F(BinaryTest, AMalformedScriptIsRefusedNamingItsLine) {
    // Times may not go backwards: 5 after 10 is refused, and the message names the second line,
    // where the order breaks.
    auto result = runSaverBinary({"/s"}, env("at 10 key A\nat 5 key B\n"));
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find("line 2"), std::string::npos) << result.errors;
    auto bad = runSaverBinary({"/s"}, env("# fine\n\nat 10 press A\n"));
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.errors.find("line 3"), std::string::npos) << bad.errors;
}

TEST_F(BinaryTest, ANonPngDesktopIsRefused) {
    auto e = env("at 10 key A\n");
    // This file exists and can be read, unlike the missing path in the table above, so the refusal
    // has to come from its contents.
    e["WIN16_DESKTOP"] = write("desktop.png", "not a picture").string();
    auto result = runSaverBinary({"/s"}, e);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find("WIN16_DESKTOP"), std::string::npos) << result.errors;
}

TEST_F(BinaryTest, AHeadlessRunNeedsAScript) {
    // An empty script file is still written, but with the variable erased nothing points to it.
    auto e = env("");
    e.erase("WIN16_SCRIPT");
    auto result = runSaverBinary({"/s"}, e);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find("WIN16_SCRIPT"), std::string::npos) << result.errors;
}

TEST_F(BinaryTest, TheTraceListsTheProgramsCalls) {
    std::string trace = (folder.path() / "trace.txt").string();
    auto e = env("at 10 key A\n");
    e["WIN16_TRACE"] = trace;
    auto result = runSaverBinary({"/s"}, e);
    EXPECT_EQ(result.status, 0) << result.errors;
    std::string text = readFile(trace);
    // The match stops before the buffer argument, whose address is of no interest to the test.
    EXPECT_NE(text.find("LoadString(0x1F0E, 1007, "), std::string::npos) << text;
    EXPECT_NE(text.find("RegisterClass(0x"), std::string::npos) << text;
    EXPECT_NE(text.find("GetSystemMetrics(0) = 640"), std::string::npos) << text;
    EXPECT_NE(text.find("PostQuitMessage(0)"), std::string::npos) << text;
    // Calls that the platform makes for itself are not the program's.
    EXPECT_EQ(text.find("WM_"), std::string::npos);
}

// The trace shows the length of every password typed: a new one is its owner's alone, whatever
// the umask; one that exists keeps the mode its owner gave it.
TEST_F(BinaryTest, TheTraceFileIsCreatedForItsOwnerAlone) {
    // One path does not exist until the run creates it; the other file is made here, before the
    // umask changes, and then given 0640 explicitly.
    const std::filesystem::path created = folder.path() / "new-trace.txt", kept = write("kept-trace.txt", "");
    std::filesystem::permissions(kept, std::filesystem::perms(0640));
    // With no umask the new file gets just the mode its creator asks for. Under a umask of 077 a
    // request for 0666 would also come out as 0600, and the test would prove nothing.
    const mode_t umaskBefore = ::umask(0);
    for (const auto& trace : {created, kept}) {
        auto e = env("at 10 key A\n");
        e["WIN16_TRACE"] = trace.string();
        EXPECT_EQ(runSaverBinary({"/s"}, e).status, 0);
    }
    ::umask(umaskBefore);
    struct stat st {};
    ASSERT_EQ(::stat(created.c_str(), &st), 0);
    // The mask removes the file type bits that stat reports with the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(readFile(kept).find("PostQuitMessage(0)"), std::string::npos) << "appended";
}

TEST_F(BinaryTest, AFailedCallIsTheProgramsNthOfThatName) {
    auto e = env("at 10 key A\n");
    // The number after the @ counts from 1, so this fails the first CreateWindowEx; the table
    // above has GetDC@0 refused.
    e["WIN16_FAIL"] = "CreateWindowEx@1";
    auto result = runSaverBinary({"/s"}, e);
    EXPECT_EQ(result.status, 0) << "no window: saver mode ends at once";
}

}  // namespace
