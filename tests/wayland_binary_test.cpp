// The executable end to end on a Wayland compositor (a headless sway 1.10 of the test's own),
// as a user of a Wayland desktop runs it: the session locked on every output, the clock on the
// chosen one, the wake-up by keys and moves, the password, and the ways a run ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <regex>
#include <set>
#include <thread>

#include "support/child_process.h"
#include "support/child_processes.h"
#include "support/headless_sway.h"
#include "support/screen_check.h"
#include "support/sleep_lock.h"
#include "support/wait_until.h"
#include "support/wayland_saver_test.h"

using tivoran::test::ChildProcess;
using tivoran::test::countPixels;
using tivoran::test::HeadlessSway;
using win16::Framebuffer;

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 640, kHeight = 480;

using WaylandBinaryTest = tivoran::test::WaylandSaverTest;

TEST_F(WaylandBinaryTest, LocksTheSessionSoThatNoOtherLockerCan) {
    writeSettings();
    auto saver = startLocked();
    Framebuffer s = shotWhen(noDesktop);
    EXPECT_EQ(countPixels(s, kDesktop), 0) << "the desktop shows through the lock";
    // The reference locker is turned away while the saver holds the session.
    EXPECT_NE(sway->run({"swaylock", "-c", "ff0000"}, nullptr, 5s), 0);
    EXPECT_FALSE(saver->waitFor(0ms)) << saver->errors();
}

TEST_F(WaylandBinaryTest, ShowsTheClockCentredOnBlack) {
    writeSettings();
    auto saver = startLocked();
    Framebuffer s = shotWhen(clockOnBlack);
    const win16::Rect clock = tivoran::test::areaNotOf(s, 0);
    ASSERT_FALSE(clock.empty()) << "nothing but black";
    // The text's own bearings leave it a few pixels off the middle.
    EXPECT_NEAR(clock.left + clock.right, kWidth, 16) << "not centred across";
    EXPECT_NEAR(clock.top + clock.bottom, kHeight, 16) << "not centred down";
    EXPECT_GT(clock.width(), 150) << "a clock of FontHeight -100 is that wide";
    EXPECT_EQ(countPixels(s, kDesktop), 0);
}

TEST_F(WaylandBinaryTest, TheIntroStartsFromWhatTheOutputShowed) {
    writeSettings("", 2, 60000);  // black squares, one a minute: the first tick is far away
    auto saver = startLocked();
    EXPECT_TRUE(showsDesktop(shot())) << "the locked output should still show the copied desktop";
    EXPECT_FALSE(saver->waitFor(0ms)) << saver->errors();
}

TEST_F(WaylandBinaryTest, AKeyEndsAnUnprotectedSaverAndTheDesktopComesBack) {
    writeSettings();
    auto saver = startLocked();
    ASSERT_TRUE(noDesktop(shotWhen(noDesktop)));
    ASSERT_TRUE(sway->key("space"));
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_TRUE(showsDesktop(shotWhen(showsDesktop))) << "still locked after the saver ended";
}

TEST_F(WaylandBinaryTest, AMoveOfTenPixelsWakesAndOneOfTwoDoesNot) {
    writeSettings();
    auto saver = startLocked();
    ASSERT_TRUE(sway->movePointer(1, 0));  // where the pointer is: the anchor
    ASSERT_TRUE(sway->movePointer(2, 0));
    EXPECT_FALSE(saver->waitFor(1s)) << "a move of 2 pixels woke it";
    ASSERT_TRUE(sway->movePointer(10, 0));
    EXPECT_EQ(saver->waitFor(10s), 0) << "a move of 10 pixels did not wake it: " << saver->errors();
}

TEST_F(WaylandBinaryTest, ProtectedOnlyTheRightPasswordUnlocks) {
    writeProtectedSettings("Schl\xFCssel");
    auto saver = startLocked();
    ASSERT_TRUE(sway->key("space"));
    // The prompt's dialog face on the locked output, and still no desktop.
    Framebuffer prompt = shotWhen([](const Framebuffer& f) { return countPixels(f, 0xC0C0C0) > 10000; });
    EXPECT_GT(countPixels(prompt, 0xC0C0C0), 10000) << "no prompt";
    EXPECT_EQ(countPixels(prompt, kDesktop), 0);

    ASSERT_TRUE(sway->type("falsch"));
    ASSERT_TRUE(sway->key("Return"));
    EXPECT_FALSE(saver->waitFor(1s)) << "a wrong password ended it";
    ASSERT_TRUE(sway->key("Return"));  // away with the wrong-password box: the saver runs on
    EXPECT_TRUE(noDesktop(shot())) << "a wrong password opened the session";

    // Letter case does not count, and Ü comes through the keymap as code page 1252's 0xDC.
    ASSERT_TRUE(sway->key("space"));
    ASSERT_TRUE(sway->type("SCHLÜSSEL"));
    ASSERT_TRUE(sway->key("Return"));
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_TRUE(showsDesktop(shotWhen(showsDesktop)));
}

// Killed, a protected saver leaves the session locked; signalled, it asks for its password,
// which alone unlocks; unprotected, a signal ends it and unlocks.
struct EndCase {
    const char* name;
    bool protectedByPassword;
    int signal;
    std::optional<int> status;  // none: no end of its own (killed, or waiting for the password)
    bool staysLocked;
};

class WaylandEndTest : public WaylandBinaryTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(WaylandEndTest, TheSessionStaysLockedOnlyWhenAPasswordIsWanted) {
    const EndCase& c = GetParam();
    if (c.protectedByPassword) {
        writeProtectedSettings();
    } else {
        writeSettings();
    }
    auto saver = startLocked();
    ASSERT_TRUE(noDesktop(shotWhen(noDesktop)));
    saver->signal(c.signal);
    std::optional<int> status = saver->waitFor(c.status ? 10s : 1s);
    if (c.status) {
        ASSERT_TRUE(status) << "still running after the signal";
        EXPECT_EQ(*status, *c.status) << saver->errors();
    }
    if (c.staysLocked) {
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(noDesktop(shot())) << "the desktop shows after the signal";
    } else {
        EXPECT_TRUE(showsDesktop(shotWhen(showsDesktop))) << "still locked after the saver ended";
    }
    if (c.signal == SIGKILL || !c.protectedByPassword) return;
    // The signal opened the prompt: the password still opens the session.
    EXPECT_FALSE(status) << "a signal ended a saver that waits for its password";
    ASSERT_TRUE(sway->type("geheim"));
    ASSERT_TRUE(sway->key("Return"));
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_TRUE(showsDesktop(shotWhen(showsDesktop)));
}

INSTANTIATE_TEST_SUITE_P(Ends, WaylandEndTest,
                         ::testing::Values(EndCase{"UnprotectedTerm", false, SIGTERM, 0, false},
                                           EndCase{"UnprotectedHup", false, SIGHUP, 0, false},
                                           EndCase{"ProtectedTerm", true, SIGTERM, std::nullopt, true},
                                           EndCase{"ProtectedInt", true, SIGINT, std::nullopt, true},
                                           EndCase{"ProtectedKill", true, SIGKILL, std::nullopt, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The drawing process under its guard killed at the clock or with the prompt open: the session
// stays locked, a new drawing process takes the lock over, and the password still opens it.
struct DrawingCrash {
    const char* name;
    bool promptOpen;
    int signal;
    friend void PrintTo(const DrawingCrash& c, std::ostream* os) { *os << c.name; }
};

class WaylandDrawingCrashTest : public WaylandBinaryTest, public ::testing::WithParamInterface<DrawingCrash> {};

TEST_P(WaylandDrawingCrashTest, TheSessionStaysLockedAndTheNewDrawingTakesThePassword) {
    const DrawingCrash& c = GetParam();
    writeProtectedSettings();
    auto saver = startLocked();
    ASSERT_TRUE(noDesktop(shotWhen(noDesktop)));
    auto prompting = [](const Framebuffer& f) { return countPixels(f, 0xC0C0C0) > 10000; };
    if (c.promptOpen) {
        ASSERT_TRUE(sway->key("space"));
        ASSERT_TRUE(prompting(shotWhen(prompting)));
        ASSERT_TRUE(sway->type("geh"));
    }
    const std::vector<pid_t> before = tivoran::test::childrenOf(saver->pid());
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(::kill(before.front(), c.signal), 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(noDesktop(shot())) << "the desktop shows after the crash";
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(tivoran::test::waitUntil([&] {
        const std::vector<pid_t> now = tivoran::test::childrenOf(saver->pid());
        return now.size() == 1 && now.front() != before.front();
    }, 3s)) << saver->errors();
    // The new one has the lock: a key asks, the password opens.
    ASSERT_TRUE(tivoran::test::waitUntil([&] { return sway->key("space") && prompting(shotWhen(prompting)); }, 5s))
        << saver->errors();
    ASSERT_TRUE(sway->type("geheim"));
    ASSERT_TRUE(sway->key("Return"));
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_TRUE(showsDesktop(shotWhen(showsDesktop)));
}

INSTANTIATE_TEST_SUITE_P(Table, WaylandDrawingCrashTest,
                         ::testing::Values(DrawingCrash{"SegvAtTheClock", false, SIGSEGV},
                                           DrawingCrash{"KillAtTheClock", false, SIGKILL},
                                           DrawingCrash{"AbortWithThePromptOpen", true, SIGABRT},
                                           DrawingCrash{"KillHalfThroughThePassword", true, SIGKILL}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaylandBinaryTest, TheClockGoesOnTheNamedOutputAndTheOthersAreBlack) {
    writeSettings();
    startSway({HeadlessSway::Output{}, HeadlessSway::Output{800, 600}});
    auto saver = startLocked({{"WIN16_MONITOR", "HEADLESS-2"}});
    Framebuffer second = shotWhen(clockOnBlack, "HEADLESS-2");
    const win16::Rect clock = tivoran::test::areaNotOf(second, 0);
    EXPECT_NEAR(clock.left + clock.right, 800, 16) << "the clock is not centred on HEADLESS-2";
    EXPECT_NEAR(clock.top + clock.bottom, 600, 16);
    Framebuffer first = shot("HEADLESS-1");
    EXPECT_EQ(countPixels(first, 0), first.width() * first.height()) << "HEADLESS-1 is not black";
}

// The compositor blanks an output that a locked session has no surface on, so its picture
// alone does not tell: the saver's own requests (WAYLAND_DEBUG) show the new output's surface.
TEST_F(WaylandBinaryTest, AnOutputAddedWhileLockedGetsALockSurfaceOfItsOwn) {
    writeSettings("", -2, 60000);  // a tick a minute: few requests to log meanwhile
    auto saver = startLocked({{"WAYLAND_DEBUG", "1"}});
    // The outputs that lock surfaces were asked for, by the protocol objects the saver bound
    // (named interface@id by libwayland 1.21, Debian 12's, and interface#id by 1.23, Debian 13's).
    auto covered = [&] {
        std::set<std::string> outputs;
        static const std::regex request(R"(-> ext_session_lock_v1[@#]\d+\.get_lock_surface\(.*(wl_output[@#]\d+)\))");
        const std::string& log = saver->errors();
        for (auto m = std::sregex_iterator(log.begin(), log.end(), request); m != std::sregex_iterator(); ++m)
            outputs.insert((*m)[1]);
        return outputs.size();
    };
    EXPECT_EQ(covered(), 1u);
    ASSERT_TRUE(sway->swaymsg("create_output"));
    EXPECT_TRUE(tivoran::test::waitUntil([&] { return covered() == 2; })) << "no lock surface for the new output";
    Framebuffer added = shotWhen([](const Framebuffer& f) { return countPixels(f, 0) == f.width() * f.height(); },
                                 "HEADLESS-2");
    EXPECT_EQ(countPixels(added, 0), added.width() * added.height()) << "the new output shows the desktop";
    ASSERT_TRUE(sway->key("space"));
    EXPECT_EQ(saver->waitFor(10s), 0);
}

TEST_F(WaylandBinaryTest, AnUnknownOutputIsNamedWithTheOnesThereAre) {
    writeSettings();
    startSway({HeadlessSway::Output{}, HeadlessSway::Output{}});
    auto saver = start({{"WIN16_MONITOR", "DP-9"}});
    EXPECT_EQ(saver->waitFor(10s), 2);
    const std::string& errors = saver->errors();
    EXPECT_NE(errors.find("no output 'DP-9' (it has HEADLESS-"), std::string::npos) << errors;
    EXPECT_NE(errors.find("HEADLESS-1"), std::string::npos) << errors;
    EXPECT_NE(errors.find("HEADLESS-2"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

TEST_F(WaylandBinaryTest, TheCompositorGoneEndsTheSaverWithTwo) {
    writeSettings();
    auto saver = startLocked();
    sway->kill();
    EXPECT_EQ(saver->waitFor(10s), 2);
    EXPECT_NE(saver->errors().find("lost the connection to the Wayland compositor"), std::string::npos)
        << saver->errors();
}

TEST_F(WaylandBinaryTest, AnotherLockerHoldingTheSessionEndsTheSaverWithFour) {
    writeSettings();
    startSway();
    auto swaylock = sway->start({"swaylock", "-c", "00ff00"});
    Framebuffer locked = shotWhen([](const Framebuffer& f) { return countPixels(f, 0x00FF00) > 0; });
    ASSERT_GT(countPixels(locked, 0x00FF00), 0) << "swaylock did not lock";
    auto saver = start();
    EXPECT_EQ(saver->waitFor(10s), 4);
    EXPECT_NE(saver->errors().find("refused to lock the session"), std::string::npos) << saver->errors();
}

TEST_F(WaylandBinaryTest, DetachedTheCommandReturnsOnlyOnceLocked) {
    writeSettings();
    auto saver = start({{"WIN16_DETACH", "1"}});
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    // Returned means locked: a launcher may suspend now, and no other locker gets the session.
    EXPECT_NE(sway->run({"swaylock", "-c", "ff0000"}, nullptr, 5s), 0) << "the command returned before the lock";
    // The saver runs on in the background and still wakes.
    ASSERT_TRUE(sway->key("space"));
    EXPECT_TRUE(showsDesktop(shotWhen(showsDesktop))) << "the detached saver did not wake";
}

// The README's swayidle line as it stands, run by swayidle of the compositor's root. There the
// saver's name is a small script that starts this build's binary in the test's own mount
// namespace and root, with the compositor's socket as the host sees it.
TEST_F(WaylandBinaryTest, SwayidleLocksWithTheReadmesLine) {
    writeSettings();
    startSway();
    const std::string runtime = sway->clientEnv().at("XDG_RUNTIME_DIR");
    std::filesystem::create_directories(runtime + "/bin");
    const std::string wrapper = runtime + "/bin/tivoran-rav3";
    std::ofstream(wrapper) << "#!/bin/sh\nexec nsenter -t " << ::getpid() << " -m -r -- env XDG_RUNTIME_DIR=" << runtime
                           << " WIN16_DIR=" << folder.path().string() << " " << TIVORAN_BINARY << " \"$@\"\n";
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    auto swayidle = sway->start({"env", "PATH=" + sway->runtimeInRoot() + "/bin:/usr/bin:/bin", "swayidle", "-w", "timeout", "1",
                                 "WIN16_DETACH=1 tivoran-rav3 /s", "before-sleep", "WIN16_DETACH=1 tivoran-rav3 /s"});
    // A second of no input: the saver's black covers the desktop.
    EXPECT_TRUE(noDesktop(shotWhen(noDesktop))) << "swayidle's command never covered the screen";
    EXPECT_NE(sway->run({"swaylock", "-c", "ff0000"}, nullptr, 5s), 0) << "the session is not locked";
    swayidle.reset();
    // The detached saver wakes as ever.
    ASSERT_TRUE(sway->key("space"));
    EXPECT_TRUE(showsDesktop(shotWhen(showsDesktop))) << "the saver that swayidle started did not wake";
}

TEST_F(WaylandBinaryTest, TheDialogsNeedAnXDisplay) {
    startSway();
    std::map<std::string, std::string> env = sway->clientEnv();
    env["WIN16_DIR"] = folder.path().string();
    ChildProcess dialog({TIVORAN_BINARY, "/c"}, env);
    EXPECT_EQ(dialog.waitFor(10s), 2);
    EXPECT_NE(dialog.errors().find("the dialogs need an X display"), std::string::npos) << dialog.errors();
}

}  // namespace
