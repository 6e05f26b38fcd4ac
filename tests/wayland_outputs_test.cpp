// The clock and the prompt follow the outputs: when the saver's output goes, onto another, where a
// new mode then gives a new screen; an output plugged in when none was left takes them (one
// plugged in beside the saver's is black: wayland_binary_test).
#include <gtest/gtest.h>

#include "support/child_processes.h"
#include "support/password_attempts.h"
#include "support/screen_check.h"
#include "support/wait_until.h"
#include "support/wayland_saver_test.h"

using tivoran::test::countPixels;
using tivoran::test::HeadlessSway;
using win16::Framebuffer;

namespace {

using namespace std::chrono_literals;

class WaylandOutputsTest : public tivoran::test::WaylandSaverTest {
protected:
    static bool showsPrompt(const Framebuffer& f) { return countPixels(f, 0xC0C0C0) > 10000; }
};

TEST_F(WaylandOutputsTest, TheSaversOutputUnpluggedTheClockAndThePromptGoToAnother) {
    writeProtectedSettings();
    startSway({HeadlessSway::Output{}, HeadlessSway::Output{800, 600}});
    auto saver = startLocked({{"WIN16_MONITOR", "HEADLESS-2"}});
    ASSERT_TRUE(clockOnBlack(shotWhen(clockOnBlack, "HEADLESS-2")));
    ASSERT_TRUE(sway->swaymsg("output HEADLESS-2 unplug"));
    EXPECT_TRUE(clockOnBlack(shotWhen(clockOnBlack, "HEADLESS-1"))) << "no clock on the output that is left";
    ASSERT_TRUE(sway->movePointer(1, 0));  // where the pointer is: the anchor
    ASSERT_TRUE(sway->movePointer(20, 0));
    EXPECT_TRUE(showsPrompt(shotWhen(showsPrompt, "HEADLESS-1"))) << "the prompt is on no output";
    ASSERT_TRUE(sway->type("geheim"));
    ASSERT_TRUE(sway->key("Return"));
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
}

// The new screen for the output left, though WIN16_MONITOR still names the one that went.
TEST_F(WaylandOutputsTest, TheNamedOutputUnpluggedANewModeOfTheOneLeftGivesANewScreenThere) {
    writeProtectedSettings();
    startSway({HeadlessSway::Output{}, HeadlessSway::Output{800, 600}});
    auto saver = startLocked({{"WIN16_MONITOR", "HEADLESS-2"}});
    ASSERT_TRUE(clockOnBlack(shotWhen(clockOnBlack, "HEADLESS-2")));
    ASSERT_TRUE(sway->swaymsg("output HEADLESS-2 unplug"));
    ASSERT_TRUE(clockOnBlack(shotWhen(clockOnBlack, "HEADLESS-1")));
    const std::vector<pid_t> drawing = tivoran::test::childrenOf(saver->pid());
    ASSERT_TRUE(sway->swaymsg("output HEADLESS-1 resolution 1280x960"));
    EXPECT_TRUE(tivoran::test::waitUntil([&] {
        const std::vector<pid_t> now = tivoran::test::childrenOf(saver->pid());
        return now.size() == 1 && now != drawing;
    })) << "no new drawing process: " << saver->errors();
    const Framebuffer s = shotWhen([](const Framebuffer& f) { return f.width() == 1280 && clockOnBlack(f); }, "HEADLESS-1");
    EXPECT_TRUE(clockOnBlack(s)) << "no clock on the output left: " << saver->errors();
    ASSERT_TRUE(tivoran::test::attempt(lockedScreen("HEADLESS-1"), "geheim")) << "no prompt: " << saver->errors();
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_EQ(saver->errors(), "");
}

TEST_F(WaylandOutputsTest, AnOutputPluggedInAfterTheLastWentTakesTheClock) {
    writeSettings();
    auto saver = startLocked();
    ASSERT_TRUE(clockOnBlack(shotWhen(clockOnBlack)));
    ASSERT_TRUE(sway->swaymsg("output HEADLESS-1 unplug"));
    ASSERT_TRUE(sway->swaymsg("create_output"));
    EXPECT_TRUE(clockOnBlack(shotWhen(clockOnBlack, "HEADLESS-2"))) << "the new output has no clock";
    EXPECT_FALSE(saver->waitFor(0ms)) << saver->errors();
}

}  // namespace
