// The protected saver on an X server (Xvfb, keys by xdotool) while another program of the user
// damages control.ini: the prompt keeps coming, a wrong or empty password is refused, and the
// password of the start opens. Its descriptors cut short at the start, it never runs open.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "support/case_name.h"
#include "support/child_process.h"
#include "support/password_attempts.h"
#include "support/profile_damages.h"
#include "support/sleep_lock.h"
#include "support/x11_server_test.h"

using namespace tivoran::test;

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 640, kHeight = 480;

class X11SaverFixture : public X11ServerTest {
protected:
    // The server with a black desktop, and a protected control.ini; skipped without xdotool,
    // which types at the saver.
    void startDesktop() {
        if (!Xvfb::installed() || !onPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
        startServer({kWidth, kHeight});
        if (HasFatalFailure() || IsSkipped()) return;
        client->paintRoot(win16::Framebuffer(kWidth, kHeight, 0x000000));
        // A slow clock and no intro: nothing but the prompt draws on the black screen.
        std::ofstream(folder / "control.ini")
            << protectedSettings("Speed=60000\n") << "[Screen Saver.Tivoran]\nintroType=-3\n";
    }

    std::unique_ptr<ChildProcess> start(std::vector<std::string> argv = {TIVORAN_BINARY, "/s"}) {
        std::map<std::string, std::string> env = programEnvironment();
        std::vector<int> inherit;
        sleepLock.addTo(env, inherit);
        auto saver = std::make_unique<ChildProcess>(argv, env, inherit);
        sleepLock.handedOver();
        return saver;
    }

    SleepLock sleepLock;
};

class X11DamageTest : public X11SaverFixture, public ::testing::WithParamInterface<ProfileDamage> {};

TEST_P(X11DamageTest, ThePromptComesAndOnlyThePasswordOfTheStartOpens) {
    startDesktop();
    if (HasFatalFailure() || IsSkipped()) return;
    auto saver = start();
    ASSERT_TRUE(sleepLock.closedWithin(10s)) << saver->errors();
    GetParam().apply(folder / "control.ini");
    expectOnlyTheRightPasswordOpens(lockedScreen(), *saver, {GetParam().wrong, ""}, kStartPassword);
}

INSTANTIATE_TEST_SUITE_P(Table, X11DamageTest, ::testing::ValuesIn(profileDamages()), NamedCase{});

// So few descriptors that control.ini may not open: the saver refuses in one line with 2 before
// it covers the screen, or it runs protected; never does a key open it.
class X11FewDescriptorsTest : public X11SaverFixture, public ::testing::WithParamInterface<int> {};

TEST_P(X11FewDescriptorsTest, TheSaverRefusesOrRunsProtected) {
#if defined(__SANITIZE_ADDRESS__)
    // Their checks of memory take descriptors too: without one they report faults that are none.
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
    startDesktop();
    if (HasFatalFailure() || IsSkipped()) return;
    auto saver = start({"/usr/bin/prlimit", "--nofile=" + std::to_string(GetParam()), TIVORAN_BINARY, "/s"});
    // The descriptor that tells of the cover closes when the saver ends, too.
    const bool covered = sleepLock.closedWithin(3s);
    if (std::optional<int> ended = saver->waitFor(covered ? 300ms : 10s)) {
        EXPECT_EQ(*ended, 2) << saver->errors();
        const std::string& errors = saver->errors();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(client->coverWindow(), ::Window(None));
        return;
    }
    expectOnlyTheRightPasswordOpens(lockedScreen(), *saver, {"falsch"}, kStartPassword);
}

INSTANTIATE_TEST_SUITE_P(Limits, X11FewDescriptorsTest, ::testing::Values(4, 5, 6, 7),
                         [](const auto& info) { return std::to_string(info.param) + "Descriptors"; });

}  // namespace
