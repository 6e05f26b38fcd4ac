// The protected saver under its guard on Xvfb, as a user meets a crash of its drawing process:
// killed at the clock, with the prompt open, or halfway through the password, the screen shows
// no pixel of the desktop and no key reaches another program; a new drawing process comes up
// within a second or so, and the password still opens the lock.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include "support/child_process.h"
#include "support/child_processes.h"
#include "support/screen_check.h"
#include "support/sleep_lock.h"
#include "support/stored_password.h"
#include "support/x11_server_test.h"

using tivoran::test::ChildProcess;
using tivoran::test::childrenOf;
using tivoran::test::countPixels;
using tivoran::test::SleepLock;
using tivoran::test::X11ServerTest;
using tivoran::test::XClient;
using win16::Framebuffer;

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 640, kHeight = 480;
constexpr std::uint32_t kDesktop = 0x336699, kDialogFace = 0xC0C0C0;

enum class Moment { AtTheClock, PromptOpen, HalfThePassword };

struct CrashCase {
    const char* name;
    Moment moment;
    int signal;
    friend void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }
};

class X11GuardedSaverTest : public X11ServerTest, public ::testing::WithParamInterface<CrashCase> {
protected:
    void SetUp() override {
        startServer({kWidth, kHeight});
        if (HasFatalFailure() || IsSkipped()) return;
        client->paintRoot(Framebuffer(kWidth, kHeight, kDesktop));
        // Black at once, then the clock.
        std::ofstream(folder / "control.ini") << "[Screen Saver.Tivoran Rav3]\nPWProtected=1\n[Screen Saver.Tivoran]\n"
                                                 "introType=-2\n[ScreenSaver]\nPassword="
                                              << tivoran::test::storedForm("Geheim") << "\n";
        std::map<std::string, std::string> env = programEnvironment();
        std::vector<int> inherit;
        lock.addTo(env, inherit);
        saver = std::make_unique<ChildProcess>(std::vector<std::string>{TIVORAN_BINARY, "/s"}, env, inherit);
        lock.handedOver();
        ASSERT_TRUE(lock.closedWithin(10s)) << saver->errors();
    }

    bool prompting() { return countPixels(client->screen(), kDialogFace) > 10000; }
    // Samples of the screen and the keyboard for `span`: how many showed the desktop or let
    // another program have the keyboard.
    int breaches(std::chrono::milliseconds span) {
        int found = 0;
        for (auto end = std::chrono::steady_clock::now() + span; std::chrono::steady_clock::now() < end;)
            found += (countPixels(client->screen(), kDesktop) > 0) + !client->keyboardHeld();
        return found;
    }
    pid_t drawing() {
        const std::vector<pid_t> children = childrenOf(saver->pid());
        return children.size() == 1 ? children.front() : -1;
    }

    SleepLock lock;
    std::unique_ptr<ChildProcess> saver;
};

TEST_P(X11GuardedSaverTest, ACrashShowsNothingAndThePasswordStillOpens) {
    const CrashCase& c = GetParam();
    // The intro's first picture is the desktop's: the clock on black comes at once after it.
    ASSERT_TRUE(XClient::waitUntil([&] { return countPixels(client->screen(), kDesktop) == 0; }));
    if (c.moment != Moment::AtTheClock) {
        ASSERT_EQ(xdotool({"key", "a"}), 0);
        ASSERT_TRUE(XClient::waitUntil([&] { return prompting(); })) << saver->errors();
    }
    if (c.moment == Moment::HalfThePassword) {
        ASSERT_EQ(xdotool({"type", "Geh"}), 0);
    }
    const pid_t crashed = drawing();
    ASSERT_GT(crashed, 0);
    ASSERT_EQ(::kill(crashed, c.signal), 0);
    EXPECT_EQ(breaches(500ms), 0) << "samples with a desktop pixel or the keyboard free";
    ASSERT_TRUE(XClient::waitUntil([&] { return drawing() > 0 && drawing() != crashed; }, 2s)) << saver->errors();
    EXPECT_NE(saver->errors().find("starting it again"), std::string::npos) << saver->errors();
    EXPECT_EQ(breaches(300ms), 0);

    // The new drawing process starts at the clock: a key asks, the password opens.
    ASSERT_TRUE(XClient::waitUntil([&] {
        xdotool({"key", "a"});
        return XClient::waitUntil([&] { return prompting(); }, 1s);
    }, 5s)) << saver->errors();
    ASSERT_EQ(xdotool({"type", "Geheim"}), 0);
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_FALSE(client->keyboardHeld());
    EXPECT_EQ(client->coverWindow(), ::Window(None));
}

INSTANTIATE_TEST_SUITE_P(
    MomentsAndSignals, X11GuardedSaverTest,
    ::testing::Values(CrashCase{"SegvAtTheClock", Moment::AtTheClock, SIGSEGV},
                      CrashCase{"AbortAtTheClock", Moment::AtTheClock, SIGABRT},
                      CrashCase{"KillAtTheClock", Moment::AtTheClock, SIGKILL},
                      CrashCase{"SegvWithThePromptOpen", Moment::PromptOpen, SIGSEGV},
                      CrashCase{"KillWithThePromptOpen", Moment::PromptOpen, SIGKILL},
                      CrashCase{"AbortHalfThroughThePassword", Moment::HalfThePassword, SIGABRT},
                      CrashCase{"KillHalfThroughThePassword", Moment::HalfThePassword, SIGKILL}),
    [](const auto& info) { return std::string(info.param.name); });

// A control.ini rewritten while locked, then a crash: the new drawing process still asks, and
// the password of the start opens.
using X11GuardedSettingsTest = X11GuardedSaverTest;

TEST_F(X11GuardedSettingsTest, ACrashAfterControlIniWasRewrittenKeepsWhatOpensTheLock) {
    ASSERT_TRUE(XClient::waitUntil([&] { return countPixels(client->screen(), kDesktop) == 0; }));
    std::ofstream(folder / "control.ini", std::ios::trunc) << "[Screen Saver.Tivoran Rav3]\nPWProtected=0\n[ScreenSaver]\n"
                                                              "Password=" << tivoran::test::storedForm("Neu") << "\n";
    const pid_t crashed = drawing();
    ASSERT_GT(crashed, 0);
    ASSERT_EQ(::kill(crashed, SIGSEGV), 0);
    ASSERT_TRUE(XClient::waitUntil([&] { return drawing() > 0 && drawing() != crashed; }, 2s)) << saver->errors();
    ASSERT_TRUE(XClient::waitUntil([&] {
        xdotool({"key", "a"});
        return XClient::waitUntil([&] { return prompting(); }, 1s);
    }, 5s)) << "the protection of the start holds: " << saver->errors();
    ASSERT_EQ(xdotool({"type", "Neu"}), 0);
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    EXPECT_FALSE(saver->waitFor(1s)) << "the rewritten password opened the lock";
    ASSERT_EQ(xdotool({"key", "Return"}), 0);  // away with the wrong-password box
    ASSERT_TRUE(XClient::waitUntil([&] {
        xdotool({"key", "a"});
        return XClient::waitUntil([&] { return prompting(); }, 1s);
    }, 5s));
    ASSERT_EQ(xdotool({"type", "Geheim"}), 0);
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
}

}  // namespace
