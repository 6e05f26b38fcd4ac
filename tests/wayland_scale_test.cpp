// Scale on Wayland: the platform's screen is the output's size divided by its scale, or by
// WIN16_SCALE, each pixel shown as a block of whole output pixels, crisp; a new mode while
// locked shows the screen in the largest blocks that fit it.
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/screen_check.h"
#include "support/wayland_saver_test.h"

using tivoran::test::areaNotOf;
using tivoran::test::HeadlessSway;
using win16::Framebuffer;

namespace {

// Whether every pixel has the colour of its block's top-left one, the blocks n by n from `at`.
bool inBlocks(const Framebuffer& f, int n, win16::Point at = {}) {
    for (int y = at.y; y < f.height(); ++y)
        for (int x = at.x; x < f.width(); ++x)
            if (f.row(y)[x] != f.row(at.y + (y - at.y) / n * n)[at.x + (x - at.x) / n * n]) return false;
    return true;
}

struct ScaleCase {
    const char* name;
    HeadlessSway::Output output;
    const char* scale;  // WIN16_SCALE, empty: none
    int blocks;         // how many output pixels a screen pixel spans each way
};

void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.name; }

class WaylandScaleTest : public tivoran::test::WaylandSaverTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(WaylandScaleTest, TheScreenIsShownInWholeBlocks) {
    const ScaleCase& c = GetParam();
    writeSettings();
    startSway({c.output});
    std::map<std::string, std::string> env;
    if (*c.scale) env["WIN16_SCALE"] = c.scale;
    auto saver = startLocked(env);
    Framebuffer s = shotWhen(clockOnBlack);
    ASSERT_EQ(s.width(), c.output.width);
    ASSERT_EQ(s.height(), c.output.height);
    const win16::Rect clock = areaNotOf(s, 0);
    EXPECT_NEAR(clock.left + clock.right, c.output.width, 16 * c.blocks) << "the clock is not centred";
    EXPECT_NEAR(clock.top + clock.bottom, c.output.height, 16 * c.blocks);
    EXPECT_TRUE(inBlocks(s, c.blocks)) << "not in blocks of " << c.blocks;
    // Drawn 1:1, the clock's smoothed edges are no blocks of two.
    if (c.blocks == 1) {
        EXPECT_FALSE(inBlocks(s, 2)) << "enlarged";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, WaylandScaleTest,
    ::testing::Values(ScaleCase{"scale 2 by default", {3840, 2160, 2}, "", 2},
                      ScaleCase{"WIN16_SCALE 1 on scale 2", {3840, 2160, 2}, "1", 1},
                      ScaleCase{"WIN16_SCALE 2 on scale 1", {1280, 960, 1}, "2", 2},
                      ScaleCase{"scale 1", {640, 480, 1}, "", 1}),
    tivoran::test::NamedCase{});

using WaylandModeChangeTest = tivoran::test::WaylandSaverTest;

TEST_F(WaylandModeChangeTest, ANewModeWhileLockedShowsTheScreenInTheBlocksThatFit) {
    writeSettings();
    auto saver = startLocked();
    ASSERT_TRUE(clockOnBlack(shotWhen(clockOnBlack)));
    ASSERT_TRUE(sway->swaymsg("output HEADLESS-1 resolution 1400x1000"));
    // The 640x480 screen in blocks of 2, centred: 60 and 20 pixels of black at each side.
    Framebuffer s = shotWhen([](const Framebuffer& f) { return f.width() == 1400 && clockOnBlack(f) && inBlocks(f, 2, {60, 20}); });
    ASSERT_EQ(s.width(), 1400);
    ASSERT_EQ(s.height(), 1000);
    const win16::Rect clock = areaNotOf(s, 0);
    EXPECT_NEAR(clock.left + clock.right, 1400, 32) << "the clock is not centred";
    EXPECT_NEAR(clock.top + clock.bottom, 1000, 32);
    EXPECT_TRUE(inBlocks(s, 2, {60, 20})) << "not in blocks of 2";
    EXPECT_FALSE(saver->waitFor(std::chrono::milliseconds(0))) << saver->errors();
}

}  // namespace
