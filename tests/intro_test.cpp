// The intro: its choice from "introType", every transition's step count and end on 640x480,
// the pixels of first and last steps on small screens, and the tools and context of a tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "clock/clock_window.h"
#include "clock/intro.h"
#include "shell/saver_window.h"
#include "support/case_name.h"
#include "support/saver_profile.h"
#include "support/saver_run.h"
#include "support/saver_trace.h"
#include "support/screen_check.h"
#include "win16/crt.h"
#include "win16/task/platform.h"

using tivoran::test::coordinateColor;
using tivoran::test::coordinatePicture;
using tivoran::test::countPixels;
using tivoran::test::firstDcSection;
using tivoran::test::readProfile;
using tivoran::test::resultOf;
using tivoran::test::SaverRun;
using tivoran::test::screenMatches;
using tivoran::test::startsWith;
using tivoran::test::traceLines;
using tivoran::test::writeProfile;
using win16::Framebuffer;
using win16::Platform;
using win16::Script;
using win16::ScriptHost;

namespace {

// What `run()` gives in these tests when the scripted key A has ended the saver; another value
// means the run ended in some other way.
constexpr int kWoke = 0;
// The colour expected of pixels the intro has not touched, in the tests that leave
// `options.desktop` as it is. It is one flat colour, so those tests see where black has landed but
// not whether a picture has moved; the tests that need that use `coordinatePicture`.
constexpr std::uint32_t kDesktop = 0x008080;
// Fixed, because the saver's random choice is seeded from the start time: the choice test repeats
// it with the low word, 42240.
constexpr std::time_t kStart = 1780000000;

// Sets up a saver run on a `width` x `height` screen with the given "introType" (none: the key is
// absent) and timer interval.
void setUpIntro(SaverRun& run, const char* introType, int width = 640, int height = 480, int speed = 100) {
    run.options.width = width;
    run.options.height = height;
    run.options.startTime = kStart;
    // Speed sets when ticks come against the script's times. At 100 they fall at 100, 200 and so
    // on, so a step at 150 sees exactly one tick and one at 750 sees seven. At 30000 no timer tick
    // comes before the key, and the test makes the ticks itself.
    std::string profile = "[Screen Saver.Tivoran Rav3]\nSpeed=" + std::to_string(speed) + "\n";
    // A null `introType` leaves out the whole section, not just the key, so the saver has to fall
    // back on its default.
    if (introType) profile += "[Screen Saver.Tivoran]\nintroType=" + std::string(introType) + "\n";
    writeProfile(run, profile);
}

// Runs `steps` on the saver window before its timer ever ticks, as ticks of its own, then
// ends the run with a key.
int runTicksByHand(SaverRun& run, std::function<void(ScriptHost&)> steps) {
    // The steps run at 5 and the key comes at 10, both well before the first timer tick at the
    // intervals the tests use, so the calls to `IntroTick` in `steps` are the only ones and their
    // count is exact.
    run.script = Script::Builder().at(5, std::move(steps)).at(10, "key A").build();
    return run.run();
}

// Ticks until the intro gives the tick back; how many it used.
int ticksUntilDone() {
    // The count takes in the closing tick that blackens the screen, as that one still returns
    // nonzero, but not the call that returns 0. The bound of 2000 is far above the longest intro
    // here (385 ticks); one that never ends gives a wrong count instead of a hanging test.
    int used = 0;
    while (used < 2000 && IntroTick(SaverWindow)) ++used;
    return used;
}

// Makes exactly `n` ticks and requires the intro to use each of them. A failed ASSERT leaves only
// this function, so the caller carries on with its own checks after it.
void ticks(int n) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(IntroTick(SaverWindow), 1) << "tick " << i + 1;
}

// How far (x, y) lies from the nearest edge, 0 on the border itself. Pixels of equal inset form a
// one pixel wide frame, which is how the frame and shrink tests describe their pictures. On 64x48
// the largest inset is 23: (32, 24) gives min(32, 24, 31, 23).
int inset(int x, int y, int w, int h) { return std::min({x, y, w - 1 - x, h - 1 - y}); }

// Compares a count with the full area, so a single pixel of another colour is enough to make it
// false.
bool allBlack(const Framebuffer& screen) { return countPixels(screen, 0) == screen.width() * screen.height(); }

// ---- the choice ---------------------------------------------------------------------------------

constexpr INT16 kRandom = 100;  // -1: the third number of the generator seeded at creation

// One value of the profile key and the `IntroState.effect` it must lead to. `kRandom` is a marker
// and not an effect: real results are remainders of a division by 14, from -13 to 13, so 100
// cannot be mistaken for one.
struct ChoiceCase {
    const char* introType;  // null: no key
    INT16 effect;
};
// The null case needs a word of its own, since a null `const char*` must not be streamed.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << "introType " << (c.introType ? c.introType : "absent"); }

class IntroChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

// Looks at the state at 150, between the first tick at 100 and the second at 200, when the choice
// has been made and at most one step has been drawn.
TEST_P(IntroChoiceTest, TheFirstTickChoosesFromIntroType) {
    const ChoiceCase& c = GetParam();
    SaverRun run;
    setUpIntro(run, c.introType);
    run.script = Script::Builder()
                     .at(150,
                         [&c](ScriptHost& host) {
                             INT16 expected = c.effect;
                             if (expected == kRandom) {
                                 // Replays the saver's own draws: same seed, two numbers thrown
                                 // away, then the third modulo 14. The order matters, so a further
                                 // draw before the choice in the saver needs one more here.
                                 // Reseeding the generator in mid-run does no harm, because the
                                 // key at 160 ends the run before another tick.
                                 crt::srand(LOWORD(DWORD(kStart)));
                                 crt::rand(), crt::rand();  // the colour masks
                                 expected = INT16(crt::rand() % 14);
                             }
                             EXPECT_EQ(IntroState.effect, expected);
                             // A negative remainder matches no transition, and `BlackAtOnce` has
                             // no steps to draw. Both must leave `running` at 0 and the screen
                             // black after this one tick.
                             bool noTransition = expected < 0 || expected == BlackAtOnce;
                             EXPECT_EQ(IntroState.running, noTransition ? 0 : 1);
                             if (noTransition) {
                                 EXPECT_TRUE(allBlack(host.screen())) << "blackened at once";
                             }
                         })
                     .at(160, "key A")
                     .build();
    EXPECT_EQ(run.run(), kWoke);
    // An absent key counts as -1, and in both cases -1 must stand in the profile afterwards,
    // directly under its section header.
    if (!c.introType || std::string(c.introType) == "-1") {
        EXPECT_NE(readProfile(run).find("[Screen Saver.Tivoran]\nintroType=-1\n"), std::string::npos) << readProfile(run);
    }
}

// The values outside the table of effects are reduced with C++'s remainder, which keeps the sign:
// 27 gives 13, -14 gives 0, -15 gives -1 and -4711 gives -7. 40001 does not fit 16 signed bits and
// first becomes -25535, whose remainder is -13. So -15 ends at -1 without turning into the random
// choice, while -2 is a case of its own that leads to 13.
INSTANTIATE_TEST_SUITE_P(Table, IntroChoiceTest,
                         ::testing::Values(ChoiceCase{nullptr, kRandom}, ChoiceCase{"-1", kRandom},
                                           ChoiceCase{"-2", 13}, ChoiceCase{"0", 0}, ChoiceCase{"5", 5},
                                           ChoiceCase{"13", 13}, ChoiceCase{"14", 0}, ChoiceCase{"27", 13},
                                           ChoiceCase{"-14", 0}, ChoiceCase{"-4", -4}, ChoiceCase{"-15", -1},
                                           ChoiceCase{"-4711", -7}, ChoiceCase{"40001", -13}),
                         tivoran::test::PrintedName());

// Here effect 0 does not mean the closing frame, since `running` stays 0 as well. By 550 five
// timer ticks have passed, and the colour level of 5 shows that the intro took none of them from
// the clock.
TEST(Intro, MinusThreeSwitchesItOffAndTheClockDrawsFromTheFirstTick) {
    SaverRun run;
    setUpIntro(run, "-3");
    run.script = Script::Builder()
                     .at(550,
                         [](ScriptHost& host) {
                             EXPECT_EQ(IntroState.effect, 0);
                             EXPECT_EQ(IntroState.running, 0);
                             EXPECT_EQ(ColorCycle.level, 5) << "five clock ticks, one on each timer tick";
                             EXPECT_EQ(host.screen().at(0, 0), kDesktop) << "never blackened";
                             // An extra call by hand: it must give the tick back without starting
                             // an intro after all.
                             EXPECT_EQ(IntroTick(SaverWindow), 0);
                         })
                     .at(560, "key A")
                     .build();
    EXPECT_EQ(run.run(), kWoke);
    const std::string trace = run.trace();
    std::size_t reads = 0;
    // The closing quote and comma in the prefix keep reads from the section "Screen Saver.Tivoran
    // Rav3", whose name begins the same way, out of the count.
    for (const std::string& line : traceLines(trace)) reads += startsWith(line, "GetPrivateProfileInt(\"Screen Saver.Tivoran\",");
    EXPECT_EQ(reads, 1u) << "read once per run";
    // An intro tick hides the pointer while it draws, so a trace without ShowCursor shows that no
    // such tick took place.
    EXPECT_EQ(trace.find("ShowCursor("), std::string::npos);
    EXPECT_EQ(readProfile(run).find("introType=-1"), std::string::npos) << "only -1 is written back";
}

// Both spellings of the effect must act alike. At 150 the intro has used the first tick, so the
// clock has no text yet; at 250 the second tick has gone to the clock, which has put its text and
// box on the black screen.
TEST(Intro, BlackAtOnceUsesTheFirstTickAndTheClockComesOnTheSecond) {
    for (const char* type : {"-2", "13"}) {
        SaverRun run;
    setUpIntro(run, type);
        run.script = Script::Builder()
                         .at(150,
                             [](ScriptHost& host) {
                                 EXPECT_TRUE(allBlack(host.screen()));
                                 EXPECT_STREQ(clockText, "");
                             })
                         .at(250,
                             [](ScriptHost& host) {
                                 EXPECT_STRNE(clockText, "");
                                 EXPECT_FALSE(allBlack(host.screen())) << "the clock's box";
                             })
                         .at(260, "key A")
                         .build();
        EXPECT_EQ(run.run(), kWoke) << type;
    }
}

// ---- step counts on 640 x 480 -------------------------------------------------------------------

struct StepCountCase {
    int effect;
    // Ticks that draw a part of the transition; the tick that blackens the window at the end is
    // not among them.
    int drawingSteps;
};
void PrintTo(const StepCountCase& c, std::ostream* os) { *os << "effect " << c.effect; }

class IntroStepCountTest : public ::testing::TestWithParam<StepCountCase> {};

// Runs each effect from its first tick to its end. The interval of 30000 keeps the timer out of
// the count.
TEST_P(IntroStepCountTest, UsesOneTickMoreThanItDrawsAndLeavesTheWindowBlack) {
    const StepCountCase& c = GetParam();
    SaverRun run;
    setUpIntro(run, std::to_string(c.effect).c_str(), 640, 480, 30000);
    run.options.desktop = win16::BuiltInDesktop{};
    EXPECT_EQ(runTicksByHand(run,
                             [&c](ScriptHost& host) {
                                 // One more than the drawing steps, for the closing tick. Effect
                                 // 13 draws nothing and so uses just that one.
                                 EXPECT_EQ(ticksUntilDone(), c.drawingSteps + 1);
                                 EXPECT_EQ(IntroState.running, 0);
                                 EXPECT_TRUE(allBlack(host.screen()));
                                 EXPECT_EQ(IntroTick(SaverWindow), 0) << "and keeps giving the tick back";
                             }),
              kWoke);
}

// Several counts follow from the screen. The closing frame needs 480 / 2 = 240 steps, the vertical
// slides 480 / 4 = 120, the horizontal ones 640 / 8 = 80, and the shrinking picture fits 7 borders
// of 32 pixels into half the height of 240. The frame grid takes 32, the distance between its
// frames. The squares (128 and 127) and the melt (384) have fixed counts, which the tests on small
// screens expect too.
INSTANTIATE_TEST_SUITE_P(Table, IntroStepCountTest,
                         ::testing::Values(StepCountCase{0, 240}, StepCountCase{1, 32}, StepCountCase{2, 128},
                                           StepCountCase{3, 120}, StepCountCase{4, 120}, StepCountCase{5, 80},
                                           StepCountCase{6, 80}, StepCountCase{7, 127}, StepCountCase{8, 127},
                                           StepCountCase{9, 127}, StepCountCase{10, 127}, StepCountCase{11, 7},
                                           StepCountCase{12, 384}, StepCountCase{13, 0}),
                         tivoran::test::PrintedName());

// ---- frames -------------------------------------------------------------------------------------

TEST(IntroFrames, TheClosingFrameMovesInOnePixelPerStep) {
    SaverRun run;
    // 48 rows make 24 nested frames, with insets 0 to 23, so the transition is over after 24
    // steps.
    setUpIntro(run, "0", 64, 48, 30000);
    EXPECT_EQ(runTicksByHand(run,
                             [](ScriptHost& host) {
                                 ticks(1);
                                 EXPECT_TRUE(screenMatches(host.screen(),
                                                           [](int x, int y) { return inset(x, y, 64, 48) == 0 ? 0u : kDesktop; },
                                                           "first"));
                                 // With the tick above this makes 23, so insets 0 to 22 are black
                                 // and only the innermost frame is left.
                                 ticks(22);
                                 EXPECT_TRUE(screenMatches(host.screen(),
                                                           [](int x, int y) { return inset(x, y, 64, 48) < 23 ? 0u : kDesktop; },
                                                           "23rd"));
                                 ticks(1);
                                 EXPECT_TRUE(allBlack(host.screen())) << "the 24th frame closes it";
                                 // A black screen is not yet the end: the intro stays running
                                 // until its closing tick, which the next line counts.
                                 EXPECT_EQ(IntroState.running, 1);
                                 EXPECT_EQ(ticksUntilDone(), 1);
                             }),
              kWoke);
}

// On 130x130 the largest inset is 64, so the first step draws three frames, at 0, 32 and 64, the
// last a 2x2 block in the middle. From the second step on the third frame would lie beyond the
// centre, and only two still have pixels to draw.
TEST(IntroFrames, TheFrameGridDrawsAFrameEvery32PixelsOnePixelFurtherInEachStep) {
    SaverRun run;
    setUpIntro(run, "1", 130, 130, 30000);
    EXPECT_EQ(runTicksByHand(run,
                             [](ScriptHost& host) {
                                 ticks(1);
                                 EXPECT_TRUE(screenMatches(host.screen(),
                                                           [](int x, int y) {
                                                               int i = inset(x, y, 130, 130);
                                                               return i == 0 || i == 32 || i == 64 ? 0u : kDesktop;
                                                           },
                                                           "first"));
                                 ticks(30);
                                 EXPECT_TRUE(screenMatches(host.screen(),
                                                           [](int x, int y) {
                                                               int i = inset(x, y, 130, 130);
                                                               // After 31 steps the two outer frames have covered
                                                               // insets 0 to 30 and 32 to 62, and 64 has been black
                                                               // since the first step. What remains is 31 and 63,
                                                               // which the 32nd step takes.
                                                               return i == 31 || i == 63 ? kDesktop : 0u;
                                                           },
                                                           "31st"));
                                 ticks(1);
                                 EXPECT_TRUE(allBlack(host.screen()));
                                 EXPECT_EQ(ticksUntilDone(), 1);
                             }),
              kWoke);
}

// ---- squares ------------------------------------------------------------------------------------

TEST(IntroSquares, ABlackSquareOf64To128PixelsLandsAtARandomPlaceInside) {
    SaverRun run;
    setUpIntro(run, "2", 130, 130, 30000);
    EXPECT_EQ(runTicksByHand(run,
                             [](ScriptHost& host) {
                                 // The test and the saver share one generator. Seeding it, drawing
                                 // the numbers the tick will draw, and seeding it again with the
                                 // same value makes the next tick land where the test has worked
                                 // out.
                                 crt::srand(777);
                                 // The order of the draws is part of what is checked: size first,
                                 // from 64 to 128, then x, then y. The place runs from 0 to 130 -
                                 // size, so the square stays wholly on the screen.
                                 const int size = crt::rand() % 65 + 64;
                                 const int x = crt::rand() % (130 - size + 1), y = crt::rand() % (130 - size + 1);
                                 crt::srand(777);
                                 ticks(1);
                                 EXPECT_TRUE(screenMatches(host.screen(),
                                                           [=](int px, int py) {
                                                               bool in = px >= x && px < x + size && py >= y && py < y + size;
                                                               return in ? 0u : kDesktop;
                                                           },
                                                           "first"));
                                 ticks(127);
                                 // `step` has counted the squares, this one and the 127 after it;
                                 // the black comes with one more tick.
                                 EXPECT_EQ(IntroState.step, 128);
                                 EXPECT_EQ(ticksUntilDone(), 1);
                                 EXPECT_TRUE(allBlack(host.screen()));
                             }),
              kWoke);
}

struct ShuffleCase {
    const char* introType;
    // Gives the colour a pixel must have after the copy, from the colour moved there and the one
    // that was there before.
    std::uint32_t (*combine)(std::uint32_t source, std::uint32_t destination);
};
void PrintTo(const ShuffleCase& c, std::ostream* os) { *os << "introType " << c.introType; }

class IntroShuffleTest : public ::testing::TestWithParam<ShuffleCase> {};

TEST_P(IntroShuffleTest, MovesARandomSquareOntoARandomPlaceWithItsRasterOperation) {
    const ShuffleCase& c = GetParam();
    SaverRun run;
    setUpIntro(run, c.introType, 130, 130, 30000);
    // A desktop whose colours depend on the position, so that the check can tell from where a
    // pixel was moved; on a flat colour a copy would not show.
    run.options.desktop = coordinatePicture(130, 130);
    EXPECT_EQ(runTicksByHand(run,
                             [&c](ScriptHost& host) {
                                 crt::srand(4242);
                                 // Size comes first again, then source x and y, then destination x
                                 // and y. `room` is the number of places a square can take along
                                 // one side: 67 for a size of 64, but 3 for a size of 128.
                                 const int size = crt::rand() % 65 + 64, room = 130 - size + 1;
                                 const int sx = crt::rand() % room, sy = crt::rand() % room;
                                 const int dx = crt::rand() % room, dy = crt::rand() % room;
                                 crt::srand(4242);
                                 ticks(1);
                                 EXPECT_TRUE(screenMatches(host.screen(),
                                                           [&](int x, int y) {
                                                               bool in = x >= dx && x < dx + size && y >= dy && y < dy + size;
                                                               if (!in) return coordinateColor(x, y);
                                                               // Maps a destination pixel back to its source: with
                                                               // sx 5 and dx 20, x 23 comes from column 8. Source
                                                               // colours are those from before the step, so where
                                                               // the two squares overlap the copy must not read
                                                               // pixels it has already written.
                                                               return c.combine(coordinateColor(sx + x - dx, sy + y - dy),
                                                                                coordinateColor(x, y));
                                                           },
                                                           "first"));
                                 ticks(126);
                                 EXPECT_EQ(ticksUntilDone(), 1) << "127 squares, then the black";
                                 EXPECT_TRUE(allBlack(host.screen()));
                             }),
              kWoke);
}

// The table holds the raster operation of each shuffle as a function. For 7 and 10 the old
// destination does not count; for 8 and 9 it does, so an exchange of source and destination places
// would show in the outside pixels, and a wrong operation in the colours.
INSTANTIATE_TEST_SUITE_P(
    Table, IntroShuffleTest,
    ::testing::Values(ShuffleCase{"7", [](std::uint32_t s, std::uint32_t) { return s; }},
                      ShuffleCase{"8", [](std::uint32_t s, std::uint32_t d) { return s & d; }},
                      ShuffleCase{"9", [](std::uint32_t s, std::uint32_t d) { return s ^ d; }},
                      // MERGECOPY with the context's white brush: a plain copy.
                      ShuffleCase{"10", [](std::uint32_t s, std::uint32_t) { return s; }}),
    tivoran::test::PrintedName());

// The smallest square is 64 pixels and the screen is 48 high, so none fits and there is no range
// to draw a place from. The steps must go by without drawing, and the closing tick still blackens
// the screen.
TEST(IntroSquares, AScreenTooSmallForTheSquaresSkipsThemButCountsTheSteps) {
    for (const char* type : {"2", "7", "8", "9", "10"}) {
        SaverRun run;
    setUpIntro(run, type, 64, 48, 30000);
        EXPECT_EQ(runTicksByHand(run,
                                 [type](ScriptHost& host) {
                                     // Effect 2 has one step more than the shuffles.
                                     ticks(std::string(type) == "2" ? 128 : 127);
                                     EXPECT_EQ(countPixels(host.screen(), kDesktop), 64 * 48) << type;
                                     EXPECT_EQ(ticksUntilDone(), 1) << type;
                                     EXPECT_TRUE(allBlack(host.screen())) << type;
                                 }),
                  kWoke);
    }
}

// ---- slides -------------------------------------------------------------------------------------

constexpr int kSlideW = 61, kSlideH = 47;  // not multiples of the slides' 8 and 4 pixels

struct SlideCase {
    const char* introType;
    // Rounded up, since neither side divides evenly: 47 rows in bands of 4 take 12 steps, 61
    // columns in bands of 8 take 8.
    int drawingSteps;
    // What pixel (x, y) shows after k steps on the coordinate desktop.
    std::uint32_t (*after)(int k, int x, int y);
};
void PrintTo(const SlideCase& c, std::ostream* os) { *os << "introType " << c.introType; }

class IntroSlideTest : public ::testing::TestWithParam<SlideCase> {};

// Checks the first two steps and the last two, where the remaining picture is narrower than a
// band: 3 rows after 11 steps of 4, or 5 columns after 7 steps of 8.
TEST_P(IntroSlideTest, MovesThePictureOffAndCutsTheLastBandAtTheEdge) {
    const SlideCase& c = GetParam();
    SaverRun run;
    setUpIntro(run, c.introType, kSlideW, kSlideH, 30000);
    run.options.desktop = coordinatePicture(kSlideW, kSlideH);
    EXPECT_EQ(runTicksByHand(run,
                             [&c](ScriptHost& host) {
                                 int done = 0;
                                 for (int k : {1, 2, c.drawingSteps - 1, c.drawingSteps}) {
                                     // The `k` values are totals, so only the difference is
                                     // ticked: 1, 1, 9 and 1 for a slide of 12 steps.
                                     ticks(k - done);
                                     done = k;
                                     std::string label = "after-" + std::to_string(k);
                                     EXPECT_TRUE(screenMatches(host.screen(), [&](int x, int y) { return c.after(k, x, y); },
                                                               label.c_str()));
                                 }
                                 EXPECT_TRUE(allBlack(host.screen()));
                                 EXPECT_EQ(ticksUntilDone(), 1);
                             }),
              kWoke);
}

// Each function computes a pixel from the original desktop and not from the previous step. Types 3
// and 4 move the picture down and up, 5 and 6 right and left, and black fills the side it leaves.
// For type 3 after 2 steps, rows 0 to 7 are black and row 8 shows the old row 0.
INSTANTIATE_TEST_SUITE_P(
    Table, IntroSlideTest,
    ::testing::Values(
        SlideCase{"3", 12, [](int k, int x, int y) { return y < 4 * k ? 0u : coordinateColor(x, y - 4 * k); }},
        SlideCase{"4", 12, [](int k, int x, int y) { return y < kSlideH - 4 * k ? coordinateColor(x, y + 4 * k) : 0u; }},
        SlideCase{"5", 8, [](int k, int x, int y) { return x < 8 * k ? 0u : coordinateColor(x - 8 * k, y); }},
        SlideCase{"6", 8, [](int k, int x, int y) { return x < kSlideW - 8 * k ? coordinateColor(x + 8 * k, y) : 0u; }}),
    tivoran::test::PrintedName());

// ---- shrink -------------------------------------------------------------------------------------

TEST(IntroShrink, ThePictureShrinks32PixelsOnEverySideAndTheBandTurnsBlack) {
    SaverRun run;
    setUpIntro(run, "11", 130, 130, 30000);
    EXPECT_EQ(runTicksByHand(run,
                             [](ScriptHost& host) {
                                 for (int k : {1, 2}) {
                                     ticks(1);
                                     std::string label = "after-" + std::to_string(k);
                                     EXPECT_TRUE(screenMatches(host.screen(),
                                                               [k](int x, int y) {
                                                                   // A flat desktop stays flat when stretched, so only
                                                                   // the black border has to be compared. After the
                                                                   // second step it is 64 wide, which leaves 2x2 pixels
                                                                   // in the middle for the closing tick.
                                                                   return inset(x, y, 130, 130) < 32 * k ? 0u : kDesktop;
                                                               },
                                                               label.c_str()));
                                 }
                                 EXPECT_EQ(ticksUntilDone(), 1);
                                 EXPECT_TRUE(allBlack(host.screen()));
                             }),
              kWoke);
}

TEST(IntroShrink, OnA640By480ScreenTheLastPictureIs191By31At224) {
    SaverRun run;
    setUpIntro(run, "11");
    run.script = Script::Builder()
                     .at(750,
                         [](ScriptHost& host) {
                             // At 750 seven ticks have passed and the border is 7 * 32 = 224 wide,
                             // which leaves 640 - 448 = 192 by 480 - 448 = 32 pixels.
                             EXPECT_TRUE(screenMatches(host.screen(),
                                                       [](int x, int y) {
                                                           return x >= 224 && x < 416 && y >= 224 && y < 256 ? kDesktop : 0u;
                                                       },
                                                       "seventh"));
                         })
                     .at(850, [](ScriptHost& host) { EXPECT_TRUE(allBlack(host.screen())); })
                     .at(860, "key A")
                     .build();
    EXPECT_EQ(run.run(), kWoke);
    std::vector<std::string> stretches;
    // Cuts off the result, so that a call ends in its closing parenthesis and the searches below
    // can pin its last arguments.
    for (const std::string& line : traceLines(run.trace()))
        if (startsWith(line, "StretchBlt(")) stretches.push_back(line.substr(0, line.find(" = ")));
    ASSERT_EQ(stretches.size(), 7u);
    const std::string& last = stretches.back();
    // The handle that follows marks these four numbers as the destination. Width and height are
    // passed one short of the 192 by 32 pixels that stay visible.
    EXPECT_NE(last.find(", 224, 224, 191, 31, 0x"), std::string::npos) << last;
    // The source is the picture of the step before, 32 pixels further out: 192 = 224 - 32, 255 =
    // 191 + 64 and 95 = 31 + 64. In the first step it is the whole screen, again one short each
    // way, as 639 by 479.
    EXPECT_NE(last.find(", 192, 192, 255, 95, 13369376)"), std::string::npos) << last;
    EXPECT_NE(stretches.front().find(", 32, 32, 575, 415, 0x"), std::string::npos) << stretches.front();
    EXPECT_NE(stretches.front().find(", 0, 0, 639, 479, 13369376)"), std::string::npos) << stretches.front();
}

// ---- melt ---------------------------------------------------------------------------------------

TEST(IntroMelt, ARandomStripSlidesDownAndBlackShowsAboveIt) {
    SaverRun run;
    setUpIntro(run, "12", 64, 48, 30000);
    run.options.desktop = coordinatePicture(64, 48);
    EXPECT_EQ(runTicksByHand(run,
                             [](ScriptHost& host) {
                                 // A seed whose strip is not empty.
                                 unsigned seed = 1;
                                 int drop = 0, x1 = 0, x2 = 0;
                                 // Tries seeds until the strip is at least 4 columns wide, with
                                 // the tick's own order of draws: drop of 1 to 8, then two column
                                 // limits from 0 to 64 in either order. Limits of 40 and 10 give
                                 // columns 10 to 39, as `x2` is not part of the strip.
                                 for (;; ++seed) {
                                     crt::srand(seed);
                                     drop = crt::rand() % 8 + 1;
                                     int a = crt::rand() % 65, b = crt::rand() % 65;
                                     x1 = std::min(a, b), x2 = std::max(a, b);
                                     if (x2 - x1 >= 4) break;
                                 }
                                 crt::srand(seed);
                                 ticks(1);
                                 EXPECT_TRUE(screenMatches(host.screen(),
                                                           [=](int x, int y) {
                                                               if (x < x1 || x >= x2) return coordinateColor(x, y);
                                                               return y < drop ? 0u : coordinateColor(x, y - drop);
                                                           },
                                                           "first"));
                                 // One of the 384 drawing steps is done, so 383 are left, and the
                                 // closing tick makes 384 again.
                                 EXPECT_EQ(ticksUntilDone(), 384);
                                 EXPECT_TRUE(allBlack(host.screen()));
                             }),
              kWoke);
}

TEST(IntroMelt, AnEmptyStripMovesNothingButTheStepCounts) {
    SaverRun run;
    setUpIntro(run, "12", 64, 48, 30000);
    run.options.desktop = coordinatePicture(64, 48);
    EXPECT_EQ(runTicksByHand(run,
                             [](ScriptHost& host) {
                                 unsigned seed = 1;
                                 for (;; ++seed) {
                                     crt::srand(seed);
                                     crt::rand();
                                     // The draw before this one stands for the drop and is thrown
                                     // away. Two equal column limits make the strip empty; which
                                     // of the two is drawn first does not matter for the
                                     // comparison.
                                     if (crt::rand() % 65 == crt::rand() % 65) break;
                                 }
                                 crt::srand(seed);
                                 ticks(1);
                                 // An empty strip still counts as a step; otherwise the length of
                                 // the transition would depend on the random numbers.
                                 EXPECT_EQ(IntroState.step, 1);
                                 EXPECT_TRUE(screenMatches(host.screen(), coordinateColor, "unchanged"));
                             }),
              kWoke);
}

// ---- what a tick leaves behind ------------------------------------------------------------------

struct TickToolsCase {
    const char* introType;
    // How many calls whose name begins with "Create" the first tick makes.
    std::size_t objectsMade;
};
void PrintTo(const TickToolsCase& c, std::ostream* os) { *os << "introType " << c.introType; }

class IntroTickTraceTest : public ::testing::TestWithParam<TickToolsCase> {};

TEST_P(IntroTickTraceTest, HidesThePointerAndDeletesWhatItMadeBeforeReleasingTheContext) {
    const TickToolsCase& c = GetParam();
    SaverRun run;
    setUpIntro(run, c.introType);
    run.script = Script::Builder().at(150, "key A").build();
    // Looks at the platform's own counts as well, so that an object or context left over from
    // anywhere in the run is noticed, not just one from the traced tick.
    run.afterMain = [](WORD) {
        EXPECT_EQ(Platform::current().counts().gdiObjects, 0);
        EXPECT_EQ(Platform::current().counts().deviceContexts, 0);
    };
    EXPECT_EQ(run.run(), kWoke);
    const std::vector<std::string> tick = firstDcSection(traceLines(run.trace()));
    // Guards the fixed positions below: with fewer than two lines, `size() - 2` would wrap round
    // to a huge index.
    ASSERT_GE(tick.size(), 4u) << run.trace();
    EXPECT_TRUE(startsWith(tick[1], "ShowCursor(0)")) << tick[1];
    // The pointer comes back as the last thing before the release, hence after the deletions that
    // the loop below looks for.
    EXPECT_TRUE(startsWith(tick[tick.size() - 2], "ShowCursor(1)")) << tick[tick.size() - 2];
    EXPECT_TRUE(startsWith(tick.back(), "ReleaseDC(")) << tick.back();
    EXPECT_EQ(resultOf(tick.back()), "1");
    std::vector<std::string> made;
    for (std::size_t i = 0; i < tick.size(); ++i) {
        if (!startsWith(tick[i], "Create")) continue;
        const std::string handle = resultOf(tick[i]);
        made.push_back(handle);
        // The search starts at the creation, not at the start of the tick, because a handle value
        // may be used again and an earlier deletion of it would then count wrongly.
        auto deleted = std::find(tick.begin() + std::ptrdiff_t(i), tick.end(), "DeleteObject(" + handle + ") = 1");
        EXPECT_NE(deleted, tick.end()) << tick[i] << " is deleted within the tick";
    }
    EXPECT_EQ(made.size(), c.objectsMade);
}

// The shuffles and the immediate black must do without objects of their own, while the other
// effects listed make two in their first tick.
INSTANTIATE_TEST_SUITE_P(Table, IntroTickTraceTest,
                         ::testing::Values(TickToolsCase{"0", 2}, TickToolsCase{"1", 2}, TickToolsCase{"2", 2},
                                           TickToolsCase{"3", 2}, TickToolsCase{"6", 2}, TickToolsCase{"7", 0},
                                           TickToolsCase{"10", 0}, TickToolsCase{"11", 2}, TickToolsCase{"12", 2},
                                           TickToolsCase{"13", 0}),
                         tivoran::test::PrintedName());

}  // namespace
