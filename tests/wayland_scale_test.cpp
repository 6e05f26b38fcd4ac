// Scale on Wayland: the platform's screen is the output's size divided by its scale, or by
// WIN16_SCALE, each pixel shown as a block of whole output pixels, crisp; a new mode or scale
// while locked gives a new screen of the new size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "support/case_name.h"
#include "support/child_processes.h"
#include "support/password_attempts.h"
#include "support/screen_check.h"
#include "support/wayland_saver_test.h"

using tivoran::test::areaNotOf;
using tivoran::test::HeadlessSway;
using win16::Framebuffer;

namespace {

using namespace std::chrono_literals;

// Whether every pixel has the colour of its block's top-left one, the blocks n by n from `at`.
bool inBlocks(const Framebuffer& f, int n, win16::Point at = {}) {
    for (int y = at.y; y < f.height(); ++y)
        for (int x = at.x; x < f.width(); ++x)
            if (f.row(y)[x] != f.row(at.y + (y - at.y) / n * n)[at.x + (x - at.x) / n * n]) return false;
    return true;
}

// The clock's cell once its background is no longer black (from its second tick on): a
// rectangle as high as the font's cell, whatever the time, its top row all background.
bool clockCellShows(const Framebuffer& f) {
    const win16::Rect r = areaNotOf(f, 0);
    if (r.empty()) return false;
    for (int x = r.left; x < r.right; ++x)
        if (f.row(r.top)[x] != f.row(r.top)[r.left]) return false;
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

// A new mode or scale of the saver's output while locked: the guard's drawing process hands the
// lock over to a new one whose screen has the new size (the clock in the blocks of the new
// scale, as high as before in screen pixels), started at once and from black, the session
// locked throughout; a change that leaves the screen's size as it was keeps the drawing process.
struct NewScreenCase {
    const char* name;
    HeadlessSway::Output output;
    const char* scale;    // WIN16_SCALE, empty: none
    const char* change;   // what the swaymsg output command changes
    int width, height;    // of the output's picture after it
    int blocksBefore;     // output pixels a screen pixel spans each way, before and after
    int blocksAfter;
    bool newProcess;
};

void PrintTo(const NewScreenCase& c, std::ostream* out) { *out << c.name; }

class WaylandNewScreenTest : public tivoran::test::WaylandSaverTest,
                             public ::testing::WithParamInterface<NewScreenCase> {};

TEST_P(WaylandNewScreenTest, TheScreenHasTheNewSizeAndThePasswordStillOpens) {
    const NewScreenCase& c = GetParam();
    writeProtectedSettings();
    startSway({c.output});
    std::map<std::string, std::string> env;
    if (*c.scale) env["WIN16_SCALE"] = c.scale;
    auto saver = startLocked(env);
    const Framebuffer before = shotWhen([](const Framebuffer& f) { return clockOnBlack(f) && clockCellShows(f); });
    ASSERT_TRUE(clockCellShows(before));
    ASSERT_TRUE(inBlocks(before, c.blocksBefore));
    const int clockHeight = areaNotOf(before, 0).height() / c.blocksBefore;  // in screen pixels
    const std::vector<pid_t> drawing = tivoran::test::childrenOf(saver->pid());
    ASSERT_EQ(drawing.size(), 1u);

    ASSERT_TRUE(sway->swaymsg(std::string("output HEADLESS-1 ") + c.change));
    // Time for a handing over that should not come.
    if (!c.newProcess) std::this_thread::sleep_for(1s);
    auto newScreen = [&](const Framebuffer& f) {
        const win16::Rect clock = areaNotOf(f, 0);
        return f.width() == c.width && f.height() == c.height && clockOnBlack(f) && clockCellShows(f) &&
               inBlocks(f, c.blocksAfter) &&
               std::abs(clock.height() - clockHeight * c.blocksAfter) <= 2 * c.blocksAfter;
    };
    // Every picture until the new screen shows, the handing over included, is of the lock.
    Framebuffer after = shot();
    for (int i = 0; i < 50 && !newScreen(after); ++i) {
        ASSERT_TRUE(noDesktop(after)) << "the desktop shows after " << c.change;
        std::this_thread::sleep_for(100ms);
        after = shot();
    }
    ASSERT_TRUE(newScreen(after)) << "no clock " << clockHeight << " screen pixels high in blocks of " << c.blocksAfter
                                  << ": " << saver->errors();
    const win16::Rect clock = areaNotOf(after, 0);
    EXPECT_NEAR(clock.left + clock.right, after.width(), 16 * c.blocksAfter) << "the clock is not centred";
    EXPECT_NEAR(clock.top + clock.bottom, after.height(), 16 * c.blocksAfter);
    const std::vector<pid_t> now = tivoran::test::childrenOf(saver->pid());
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now.front() != drawing.front(), c.newProcess) << "the drawing process";
    // A new screen is no crash: nothing about it on stderr.
    EXPECT_EQ(saver->errors().find("starting it again"), std::string::npos) << saver->errors();

    ASSERT_TRUE(tivoran::test::attempt(lockedScreen(), "geheim")) << "no prompt: " << saver->errors();
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_TRUE(showsDesktop(shotWhen(showsDesktop)));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WaylandNewScreenTest,
    ::testing::Values(
        NewScreenCase{"a new mode", {640, 480, 1}, "", "resolution 1280x960", 1280, 960, 1, 1, true},
        NewScreenCase{"a new scale", {1280, 960, 1}, "", "scale 2", 1280, 960, 1, 2, true},
        NewScreenCase{"a new mode under WIN16_SCALE", {1280, 960, 1}, "2", "resolution 1920x1440", 1920, 1440, 2, 2, true},
        NewScreenCase{"a new scale under WIN16_SCALE", {1280, 960, 1}, "2", "scale 2", 1280, 960, 2, 2, false}),
    tivoran::test::NamedCase{});

}  // namespace
