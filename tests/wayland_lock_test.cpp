// The lock never waits on the compositor: an output that renders no new frame gives no desktop
// picture, and the saver locks at once with the desktop colour instead of waiting for one.
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/screen_check.h"
#include "support/wayland_saver_test.h"
#include "win16/display/desktop_picture.h"

using tivoran::test::countPixels;
using win16::Framebuffer;

namespace {

using namespace std::chrono_literals;

class WaylandLockTest : public tivoran::test::WaylandSaverTest {
protected:
    // Re-enabled, a headless output draws nothing new until something on it changes: a copy
    // of its next frame never comes (grim waits for it for ever too).
    void stallTheOutput() {
        startSway();
        ASSERT_TRUE(sway->swaymsg("output HEADLESS-1 disable"));
        ASSERT_TRUE(sway->swaymsg("output HEADLESS-1 enable"));
    }
    static bool showsDesktopColor(const Framebuffer& s) {
        return countPixels(s, win16::kDesktopColor) == s.width() * s.height();
    }
};

TEST_F(WaylandLockTest, AnOutputThatGivesNoFrameLocksWithTheDesktopColour) {
    writeSettings("", 2, 60000);  // black squares, one a minute: the intro's start stays in view
    stallTheOutput();
    auto saver = start({{"WIN16_DETACH", "1"}});
    ASSERT_EQ(saver->waitFor(5s), 0) << "the detached command did not return: " << saver->errors();
    EXPECT_NE(sway->run({"swaylock", "-c", "ff0000"}, nullptr, 5s), 0) << "the session is not locked";
    EXPECT_TRUE(showsDesktopColor(shotWhen(showsDesktopColor))) << "the intro did not start from the desktop colour";
}

// The way to lock without showing the desktop: the intro starts from black, with no copy.
TEST_F(WaylandLockTest, WIN16_DESKTOPTakesThePlaceOfTheOutputsPicture) {
    writeSettings("", -3);  // the desktop stays under the clock
    auto saver = startLocked({{"WIN16_DESKTOP", "#000000"}});
    Framebuffer s = shotWhen(clockOnBlack);
    EXPECT_TRUE(clockOnBlack(s)) << "the desktop shows under the clock";
}

TEST_F(WaylandLockTest, ASecondSaverWhileTheFirstHoldsTheLockEndsWithFour) {
    writeSettings();
    stallTheOutput();
    auto first = startLocked();
    auto second = start();
    EXPECT_EQ(second->waitFor(5s), 4) << second->errors();
    EXPECT_NE(second->errors().find("refused to lock the session"), std::string::npos) << second->errors();
    EXPECT_FALSE(first->waitFor(0ms)) << "the first saver ended: " << first->errors();
}

// With few descriptors left, a request that needs one (a buffer's memory) breaks the
// connection on the saver's own side: it ends with 2 rather than wait on a reader that has
// nothing to read; with enough it locks and wakes.
TEST_F(WaylandLockTest, WithFewDescriptorsTheSaverEndsOrLocksButNeverHangs) {
#if defined(__SANITIZE_ADDRESS__)
    // Their checks of memory at exit take descriptors too: without one they end the run with 1.
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
    writeSettings();
    startSway();
    std::map<std::string, std::string> env = sway->clientEnv();
    env["WIN16_DIR"] = folder.path().string();
    for (int limit = 4; limit <= 12; ++limit) {
        tivoran::test::ChildProcess saver({"prlimit", "--nofile=" + std::to_string(limit), TIVORAN_BINARY, "/s"}, env);
        const std::optional<int> status = saver.waitFor(3s);
        if (status) {
            EXPECT_EQ(*status, 2) << "with " << limit << " descriptors: " << saver.errors();
            continue;
        }
        EXPECT_NE(sway->run({"swaylock", "-c", "ff0000"}, nullptr, 5s), 0) << "with " << limit
                                                                           << " descriptors it runs unlocked";
        // And it is alive: a key ends it.
        EXPECT_TRUE(sway->key("space"));
        EXPECT_EQ(saver.waitFor(10s), 0) << "with " << limit << " descriptors: " << saver.errors();
    }
}

}  // namespace
