// Nothing of a password stays in the saver's memory: after a wrong and a right attempt, the
// memory of the binary as it exits (everything freed still there) holds neither text typed,
// in its own letters or in capitals, nor its stored form; and no other process of the user may
// read that memory or have it dumped.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "resources/resource_files.h"
#include "shell/procedures.h"
#include "support/case_name.h"
#include "support/forked_task.h"
#include "support/child_process.h"
#include "support/memory_at_exit.h"
#include "support/saver_profile.h"
#include "support/saver_run.h"
#include "support/screen_check.h"
#include "support/sway_test.h"
#include "support/headless_sway.h"
#include "support/wait_until.h"
#include "support/temp_folder.h"
#include "support/x_client.h"
#include "support/xvfb.h"

using namespace tivoran::test;

namespace {

struct Secret {
    const char* typed;
    const char* upper;
    const char* stored;  // worked out by hand from the scramble
};

// Not "Falsch": the wrong-password box says "Falsches Kennwort!" while it is up.
const Secret kWrong{"Donnerstag", "DONNERSTAG", "EjcL%Z&>Lx"};
const Secret kRight{"Kennwort2026geheimXY", "KENNWORT2026GEHEIMXY", "Eqj@2?F|z/^X.sdF;*Xc"};

std::string protectedProfile(const Secret& right) {
    return std::string("[Screen Saver.Tivoran Rav3]\r\nSpeed=60000\r\nPWProtected=1\r\n[Screen Saver.Tivoran]\r\n"
                       "introType=-3\r\n[ScreenSaver]\r\nPassword=") +
           right.stored + "\r\n";
}

void expectNoneOf(const std::string& memory, std::initializer_list<Secret> secrets, const char* when = "at exit") {
    ASSERT_NE(memory.find("PWProtected"), std::string::npos) << "the memory was read: it holds the key names";
    for (const Secret& s : secrets)
        for (const char* needle : {s.typed, s.upper, s.stored})
            EXPECT_EQ(memory.find(needle), std::string::npos) << when << ", memory holds \"" << needle << "\"";
}

struct ResidueCase {
    const char* name;
    Secret wrong, right;
};

const ResidueCase kResidueCases[] = {
    {"ShortWrongLongRight", kWrong, kRight},
    {"LongWrongShortRight", {"Wolke42falschesWort", "WOLKE42FALSCHESWORT", "<ajU1426WczC8%Jh|G-"},
     {"Geheim", "GEHEIM", "aM\"+Jg"}},
};

// One key command a character, so that the script itself never holds the text in one piece.
void typeKeys(std::ofstream& script, unsigned& time, const std::string& text) {
    for (char c : text) {
        const bool capital = c >= 'A' && c <= 'Z';
        const char key = capital || (c >= '0' && c <= '9') ? c : char(c - 'a' + 'A');
        script << "at " << (time += 10) << " key " << (capital ? "SHIFT+" : "") << key << "\n";
    }
}

class ResidueTest : public ::testing::TestWithParam<ResidueCase> {};

TEST_P(ResidueTest, NoTextTypedNorItsStoredFormIsLeftInMemory) {
    if (::geteuid() != 0) GTEST_SKIP() << "reading a process that is not dumpable needs CAP_SYS_PTRACE";
    const ResidueCase& c = GetParam();
    TempFolder folder;
    const std::filesystem::path profiles = folder.path() / "profile";
    std::filesystem::create_directories(profiles);
    std::ofstream(profiles / "control.ini", std::ios::binary) << protectedProfile(c.right);
    const std::filesystem::path scriptFile = folder.path() / "attempts.script";
    {
        std::ofstream script(scriptFile);
        unsigned time = 0;
        script << "at " << (time += 10) << " key SPACE\n";
        typeKeys(script, time, c.wrong.typed);
        script << "at " << (time += 10) << " key RETURN\n";
        script << "at " << (time += 10) << " key RETURN\n";
        script << "at " << (time += 10) << " key SPACE\n";
        typeKeys(script, time, c.right.typed);
        script << "at " << (time += 10) << " key RETURN\n";
    }
    MemoryAtExit run = runAndReadMemoryAtExit(TIVORAN_BINARY, {"/s"},
                                              {{"WIN16_DISPLAY", "headless"},
                                               {"WIN16_DIR", profiles.string()},
                                               {"WIN16_DESKTOP", "#336699"},
                                               {"WIN16_SCRIPT", scriptFile.string()}},
                                              (folder.path() / "errors.txt").string());
    ASSERT_EQ(run.result.status, 0) << "the right password ends the saver\n" << run.result.errors;
    expectNoneOf(run.memory, {c.wrong, c.right});
}

INSTANTIATE_TEST_SUITE_P(Table, ResidueTest, ::testing::ValuesIn(kResidueCases), NamedCase{});

// The same on an X server, where the keys come through Xlib and the X11 keyboard.
TEST(X11Residue, NoTextTypedOnTheXKeyboardIsLeftInMemory) {
    using namespace std::chrono_literals;
    if (::geteuid() != 0) GTEST_SKIP() << "reading a process that is not dumpable needs CAP_SYS_PTRACE";
    if (!Xvfb::installed() || !onPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    Xvfb server(640, 480);
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    XClient client(server.name());
    ASSERT_TRUE(client.connected());
    client.paintRoot(win16::Framebuffer(640, 480, 0x000000));
    TempFolder folder;
    std::ofstream(folder.path() / "control.ini", std::ios::binary) << protectedProfile(kRight);
    std::atomic<pid_t> saver{0};
    std::future<MemoryAtExit> run = std::async(std::launch::async, [&] {
        return runAndReadMemoryAtExit(
            TIVORAN_BINARY, {"/s"},
            {{"WIN16_DISPLAY", "x11"}, {"DISPLAY", server.name()}, {"WIN16_DIR", folder.path().string()}},
            (folder.path() / "errors.txt").string(), 20s, &saver);
    });
    auto xdotool = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return runToEnd(args, {{"DISPLAY", server.name()}});
    };
    auto prompting = [&] { return (client.screen().at(320, 240) & 0xFFFFFF) != 0; };
    // Each step waits for what the user would wait for; a step that fails leaves the saver to
    // the time limit.
    bool ok = XClient::waitUntil([&] { return client.coverWindow() != ::Window(None); }) &&
              xdotool({"key", "a"}) == 0 && XClient::waitUntil(prompting);
    const win16::Framebuffer prompt = client.screen();
    auto boxShown = [&] {
        const win16::Framebuffer now = client.screen();
        int differing = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) differing += now.at(x, y) != prompt.at(x, y);
        return differing > 1000;
    };
    ok = ok && xdotool({"type", kWrong.typed}) == 0 && xdotool({"key", "Return"}) == 0 && XClient::waitUntil(boxShown);
    if (ok) expectNoneOf(writableMemoryOf(saver), {kWrong}, "while the wrong-password box is up");
    ok = ok && xdotool({"key", "Return"}) == 0 && XClient::waitUntil([&] { return !prompting(); }) &&
         xdotool({"key", "b"}) == 0 && XClient::waitUntil(prompting) && xdotool({"type", kRight.typed}) == 0 &&
         xdotool({"key", "Return"}) == 0;
    EXPECT_TRUE(ok) << "the attempts were made";
    MemoryAtExit memory = run.get();
    ASSERT_EQ(memory.result.status, 0) << "the right password ends the saver\n" << memory.result.errors;
    expectNoneOf(memory.memory, {kWrong, kRight});
}

// The same on a Wayland compositor, where the keys come through the seat's keymap.
class WaylandResidue : public SwayTest {};

TEST_F(WaylandResidue, NoTextTypedOnTheWaylandKeyboardIsLeftInMemory) {
    using namespace std::chrono_literals;
    if (::geteuid() != 0) GTEST_SKIP() << "reading a process that is not dumpable needs CAP_SYS_PTRACE";
    HeadlessSway sway(folder.path(), {HeadlessSway::Output{}}, "#000000");
    ASSERT_TRUE(sway.running()) << sway.log();
    std::ofstream(folder.path() / "control.ini", std::ios::binary) << protectedProfile(kRight);
    std::map<std::string, std::string> env = sway.clientEnv();
    env["WIN16_DIR"] = folder.path().string();
    std::atomic<pid_t> saver{0};
    std::future<MemoryAtExit> run = std::async(std::launch::async, [&] {
        return runAndReadMemoryAtExit(TIVORAN_BINARY, {"/s"}, env, (folder.path() / "errors.txt").string(), 20s, &saver);
    });
    auto shows = [&](std::uint32_t color) {
        std::optional<win16::Framebuffer> s = sway.screenshot();
        return s && countPixels(*s, color) > 10000;
    };
    auto prompting = [&] { return shows(0xC0C0C0); };
    // The lock is there once the saver's window shows: a key then wakes it.
    bool ok = waitUntil([&] { return sway.key("a") && waitUntil(prompting, 1s); });
    const std::optional<win16::Framebuffer> prompt = sway.screenshot();
    auto boxShown = [&] {
        const std::optional<win16::Framebuffer> now = sway.screenshot();
        int differing = 0;
        for (int y = 0; now && prompt && y < now->height(); ++y)
            for (int x = 0; x < now->width(); ++x) differing += now->at(x, y) != prompt->at(x, y);
        return differing > 1000;
    };
    ok = ok && sway.type(kWrong.typed) && sway.key("Return") && waitUntil(boxShown);
    if (ok) expectNoneOf(writableMemoryOf(saver), {kWrong}, "while the wrong-password box is up");
    ok = ok && sway.key("Return") && waitUntil([&] { return !prompting(); }) && sway.key("b") && waitUntil(prompting) &&
              sway.type(kRight.typed) && sway.key("Return");
    EXPECT_TRUE(ok) << "the attempts were made";
    MemoryAtExit memory = run.get();
    ASSERT_EQ(memory.result.status, 0) << "the right password ends the saver\n" << memory.result.errors;
    expectNoneOf(memory.memory, {kWrong, kRight});
}

// From the platform's start, in every mode (the change-password dialog takes passwords too), no
// process of the same user may attach to the saver or read its memory, and it leaves no core.
WORD ReportDumpable(HINSTANCE, HINSTANCE, LPSTR, UINT) { return WORD(10 + ::prctl(PR_GET_DUMPABLE)); }

TEST(SaverMemory, IsNotDumpableWhenTheProgramStartsInEveryMode) {
    TempFolder folder;
    std::ofstream(folder.path() / "empty.script") << "";
    for (const char* mode : {"/s", "/c"}) {
        ForkedTask task([&] {
            ::setenv("WIN16_DISPLAY", "headless", 1);
            ::setenv("WIN16_DIR", folder.path().c_str(), 1);
            ::setenv("WIN16_SCRIPT", (folder.path() / "empty.script").c_str(), 1);
            char program[] = "tivoran-rav3";
            std::string argument = mode;
            char* argv[] = {program, argument.data(), nullptr};
            win16::RunTask(2, argv, {ReportDumpable, tivoranFiles(), tivoranProcedures()});
            return 0;
        });
        EXPECT_EQ(task.wait(), 10) << mode << ": the entry function found the process dumpable\n" << task.errors();
    }
}

}  // namespace
