// The clock: its creation, the time it shows, the colour cycle with its masks, the erases,
// the failures of timer and font, and what a tick leaves behind.
#include <gtest/gtest.h>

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

using tivoran::test::countPixels;
using tivoran::test::firstDcSection;
using tivoran::test::firstHandling;
using tivoran::test::inOrder;
using tivoran::test::findLine;
using tivoran::test::resultOf;
using tivoran::test::SaverRun;
using tivoran::test::startsWith;
using tivoran::test::traceLines;
using tivoran::test::writeProfile;
using win16::Framebuffer;
using win16::Platform;
using win16::Script;
using win16::ScriptHost;

namespace {

// Each saver run here ends with "key A" as its last script step and expects this result, so a run
// that stops for another reason fails its test.
constexpr int kWoke = 0;
constexpr std::uint32_t kDesktop = 0x008080;

// Builds the start time through mktime, so the text a test expects is local time in whatever zone
// the machine uses. tm_year counts from 1900 and tm_mon from 0, so month 2 is March; tm_isdst of
// -1 leaves the question of summer time to the library.
std::time_t localTime(int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 1;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Sets up a saver run without intro whose ticks come every 100 ms from 100 ms on.
void setUpClock(SaverRun& run, const std::string& extraSettings = "") {
    // A test that needs another time of day sets startTime again after this call, as ClockTextTest
    // does; set before it, the value would be overwritten.
    run.options.startTime = localTime(13, 0, 0);
    // extraSettings is appended behind the last section, so its lines must be complete
    // "key=value\n" entries of [Screen Saver.Tivoran Rav3], as in "FontHeight=-40\n".
    writeProfile(run, "[Screen Saver.Tivoran]\nintroType=-3\n[Screen Saver.Tivoran Rav3]\nSpeed=100\n" + extraSettings);
}

// Expected colours are worked out as COLORREF and must pass through here before they are compared
// with framebuffer pixels.
std::uint32_t screenColor(COLORREF c) { return Framebuffer::fromColorref(c); }

// The pixels that differ from `outside`: the text's box, right and bottom exclusive.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    // Looking at the width is enough: boxOnScreen widens both directions together, and without a
    // differing pixel left stays at the screen's width and right at 0.
    bool empty() const { return right <= left; }
};

// Scans the whole screen and grows the box around every pixel that is not `outside`. The result is
// the drawn box only if the box's own edges differ from `outside`, so callers pass the desktop
// colour or black according to what surrounds the clock at that moment.
Box boxOnScreen(const Framebuffer& screen, std::uint32_t outside) {
    // The box starts inside out, so the first differing pixel sets all four edges. One pixel at
    // (5, 7) gives left 5, top 7, right 6, bottom 8.
    Box box{screen.width(), screen.height(), 0, 0};
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if ((screen.at(x, y) & 0xFFFFFF) != outside) {
                box.left = std::min(box.left, x), box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1), box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

// Mask bit 1 stands for red, 2 for green and 4 for blue, so 5 with intensity 17 gives RGB(17, 0,
// 17). The last rows fix the cut to the low byte: 0x1FF counts as 255, and 256 counts as 0, which
// is black.
TEST(ChannelMaskColor, PutsTheLowByteOfTheIntensityIntoTheMasksChannels) {
    struct Case {
        WORD mask, intensity;
        COLORREF color;
    };
    const Case cases[] = {
        {1, 255, RGB(255, 0, 0)},   {2, 255, RGB(0, 255, 0)},   {3, 200, RGB(200, 200, 0)},
        {4, 255, RGB(0, 0, 255)},   {5, 17, RGB(17, 0, 17)},    {6, 128, RGB(0, 128, 128)},
        {7, 127, RGB(127, 127, 127)}, {7, 0, RGB(0, 0, 0)},     {7, 0x1FF, RGB(255, 255, 255)},
        {1, 256, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(ChannelMaskColor(c.mask, c.intensity), c.color) << c.mask << " " << c.intensity;
}

// The state is looked at after 50 ms, before the first tick at 100 ms, so the level and masks are
// still those that creation left.
TEST(Clock, CreationStartsTheTimerMakesTheFontAndSeedsTheColours) {
    SaverRun run;
    setUpClock(run);
    const std::time_t start = *run.options.startTime;
    run.script = Script::Builder()
                     .at(50,
                         [start](ScriptHost& host) {
                             EXPECT_NE(timerResult, 0);
                             EXPECT_TRUE(clockFont);
                             EXPECT_EQ(eraseSeen, 1) << "the first erase came and left the desktop";
                             EXPECT_EQ(tivoran::test::countPixels(host.screen(), kDesktop), 640 * 480);
                             EXPECT_EQ(ColorCycle.level, 0);
                             EXPECT_EQ(ColorCycle.levelStep, 1);
                             // The text mask takes the first number of the seeded generator.
                             crt::srand(LOWORD(DWORD(start)));
                             // The script has just seeded the clock's own generator again with the
                             // low word of the start time, so it replays the numbers that creation
                             // drew. The order matters: text mask first, then background. rand() %
                             // 7 + 1 lies in 1 to 7, so a mask has at least one channel.
                             EXPECT_EQ(ColorCycle.textMask, crt::rand() % 7 + 1);
                             EXPECT_EQ(ColorCycle.backMask, crt::rand() % 7 + 1);
                         })
                     .at(60, "key A")
                     .build();
    EXPECT_EQ(run.run(), kWoke);
    const std::string trace = run.trace();
    // The tail of the SetTimer call: timer id 200 and an interval of 100 ms, which is the Speed
    // setting from the profile. The same id turns up again in the timer message and in KillTimer.
    EXPECT_NE(trace.find(", 200, 100, 0x0)"), std::string::npos) << trace;
    EXPECT_NE(trace.find("srand(" + std::to_string(LOWORD(DWORD(start))) + ")"), std::string::npos) << trace;
}

// At 150 ms exactly one tick has run, the one at 100 ms. A tick draws with the current level and
// then moves it on, so the level already reads 1 while the screen still shows level 0.
TEST(Clock, TheFirstTickShowsTheTimeInFullTextIntensityOnBlackOverTheDesktop) {
    SaverRun run;
    setUpClock(run);
    run.script = Script::Builder()
                     .at(150,
                         [](ScriptHost& host) {
                             const Framebuffer& screen = host.screen();
                             EXPECT_EQ(ColorCycle.level, 1);
                             Box box = boxOnScreen(screen, kDesktop);
                             ASSERT_FALSE(box.empty());
                             // One pixel of difference is allowed because an odd remainder cannot
                             // be halved: a box 201 wide leaves 439 pixels, 219 on one side and
                             // 220 on the other.
                             EXPECT_LE(std::abs(box.left - (640 - box.right)), 1) << "centred across";
                             EXPECT_LE(std::abs(box.top - (480 - box.bottom)), 1) << "centred down";
                             EXPECT_EQ(screen.at(box.left, box.top), 0u) << "the background at level 0 is black";
                             EXPECT_EQ(screen.at(box.right - 1, box.bottom - 1), 0u);
                             const std::uint32_t text = screenColor(ChannelMaskColor(ColorCycle.textMask, 255));
                             EXPECT_GT(countPixels(screen, text), 0) << "the text in the mask's full intensity";
                             // Since the box encloses every changed pixel, the surroundings are
                             // desktop by construction. The equal count therefore proves that the
                             // box was filled throughout, with no desktop pixel showing between
                             // the characters.
                             EXPECT_EQ(countPixels(screen, kDesktop), 640 * 480 - (box.right - box.left) * (box.bottom - box.top))
                                 << "the desktop stays around the box";
                         })
                     .at(160, "key A")
                     .build();
    EXPECT_EQ(run.run(), kWoke);
}

struct TimeCase {
    int hour, minute, second;
    // Milliseconds of the run's time after startTime. It must lie after the first tick at 100 ms,
    // because the text is empty until a tick formats it.
    std::uint64_t lookAt;
    const char* text;
};
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.text << " at " << c.lookAt << " ms"; }

class ClockTextTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ClockTextTest, ShowsHoursAndMinutesIn24HourFormWithLeadingZeros) {
    const TimeCase& c = GetParam();
    SaverRun run;
    setUpClock(run);
    // Replaces the 13:00:00 that setUpClock has just set.
    run.options.startTime = localTime(c.hour, c.minute, c.second);
    run.script = Script::Builder()
                     .at(c.lookAt, [&c](ScriptHost&) { EXPECT_STREQ(clockText, c.text); })
                     .at(c.lookAt + 10, "key A")
                     .build();
    EXPECT_EQ(run.run(), kWoke);
}

// Seconds are dropped and not rounded, so 23:59:59 still reads "23:59". The last row lets the
// minute turn during the run: the tick at 1500 ms falls 1.5 seconds after 12:59:59, and the text
// looked at 50 ms later is "13:00".
INSTANTIATE_TEST_SUITE_P(Table, ClockTextTest,
                         ::testing::Values(TimeCase{0, 5, 0, 150, "00:05"}, TimeCase{13, 0, 0, 150, "13:00"},
                                           TimeCase{9, 7, 30, 150, "09:07"}, TimeCase{23, 59, 59, 150, "23:59"},
                                           TimeCase{12, 59, 59, 1550, "13:00"}),
                         tivoran::test::PrintedName());

// The drawn level after k ticks: 0..255, 254..0, then again from 0, a cycle of 511 ticks.
int drawnLevel(int k) {
    // Phases 0 to 255 rise and 256 to 510 fall, so phase 256 gives 254 and phase 510 gives 0. Tick
    // 511 starts again at 0: level 0 is drawn twice running at the turn, level 255 once.
    int phase = k % 511;
    return phase <= 255 ? phase : 510 - phase;
}

// The ticks are called directly at 50 ms, before the timer's first one, so 1100 of them run
// without another tick in between. That covers two full cycles of 511 and 78 ticks of a third.
TEST(Clock, TheLevelsRiseAndFallAndEachMaskChangesRightAfterItsColourWasBlack) {
    SaverRun run;
    setUpClock(run);
    run.script =
        Script::Builder()
            .at(50,
                [](ScriptHost& host) {
                    // The cycle draws from the program's one generator, one number per change.
                    crt::srand(4321);
                    // The numbers are used in the order of the changes: the text mask at tick 256,
                    // the background at 511, the text at 767 and the background at 1022. The
                    // declarators are evaluated from left to right, which keeps first and second
                    // in that order.
                    const int first = crt::rand() % 7 + 1, second = crt::rand() % 7 + 1;
                    const int third = crt::rand() % 7 + 1, fourth = crt::rand() % 7 + 1;
                    // Rewinds the generator after the look ahead; without it the clock would draw
                    // the fifth number at its first change.
                    crt::srand(4321);
                    const WORD initialText = ColorCycle.textMask, initialBack = ColorCycle.backMask;
                    Box box;
                    for (int k = 0; k < 1100; ++k) {
                        ASSERT_EQ(ColorCycle.level, drawnLevel(k)) << "tick " << k;
                        // The text is black at level 255, drawn by ticks 255 and 766, so its new
                        // mask holds from the tick after each. The background is black at the end
                        // of the fall, at ticks 510 and 1021, and changes at 511 and 1022. The
                        // black first tick brings no change.
                        const WORD text = k < 256 ? initialText : k < 767 ? first : third;
                        const WORD back = k < 511 ? initialBack : k < 1022 ? second : fourth;
                        ASSERT_EQ(ColorCycle.textMask, text) << "tick " << k;
                        ASSERT_EQ(ColorCycle.backMask, back) << "tick " << k;
                        DrawClockTick(SaverWindow);
                        // The box is measured once, against the untouched desktop. Its top left
                        // corner is background in later ticks too, so one pixel is enough to
                        // follow the background's colour.
                        if (k == 0) box = boxOnScreen(host.screen(), kDesktop);
                        ASSERT_EQ(host.screen().at(box.left, box.top), screenColor(ChannelMaskColor(back, drawnLevel(k))))
                            << "background of tick " << k;
                    }
                    // 1100 ticks end at phase 78, on the way up.
                    EXPECT_EQ(ColorCycle.levelStep, 1);
                })
            .at(60, "key A")
            .build();
    EXPECT_EQ(run.run(), kWoke);
}

// The erase during creation leaves the desktop visible; this one comes after it and must paint the
// whole window black.
TEST(Clock, ALaterEraseBlackensTheWindowAndTheNextTickDrawsTheBoxAgain) {
    SaverRun run;
    setUpClock(run);
    run.script = Script::Builder()
                     .at(150,
                         [](ScriptHost& host) {
                             InvalidateRect(SaverWindow, NULL, TRUE);
                             // UpdateWindow has the erase and the paint done at once, so the
                             // screen can be checked on the next line and not after a later
                             // message.
                             UpdateWindow(SaverWindow);
                             EXPECT_EQ(countPixels(host.screen(), 0), 640 * 480);
                         })
                     .at(250,
                         [](ScriptHost& host) {
                             // The tick at 200 ms drew level 1, so the background is just off
                             // black and the box can be told from the black window around it. At
                             // level 0 its edges would be lost.
                             Box box = boxOnScreen(host.screen(), 0);
                             EXPECT_FALSE(box.empty());
                             EXPECT_EQ(host.screen().at(box.left, box.top), screenColor(ChannelMaskColor(ColorCycle.backMask, 1)));
                         })
                     .at(260, "key A")
                     .build();
    EXPECT_EQ(run.run(), kWoke);
}

TEST(Clock, WithoutATimerNoTickEverComes) {
    SaverRun run;
    setUpClock(run);
    // Makes the named call fail in this run; timerResult then holds 0.
    run.options.faults = "SetTimer";
    run.script = Script::Builder()
                     .at(5000,
                         [](ScriptHost& host) {
                             // At an interval of 100 ms dozens of ticks would have passed by now.
                             // The empty text and the untouched desktop show that neither creation
                             // nor painting draws the clock by itself.
                             EXPECT_EQ(timerResult, 0);
                             EXPECT_EQ(IntroState.effect, IntroNotChosen);
                             EXPECT_STREQ(clockText, "");
                             EXPECT_EQ(countPixels(host.screen(), kDesktop), 640 * 480);
                         })
                     .at(5010, "key A")
                     .build();
    // The counts are taken after the saver has ended, when whatever it made must have been
    // released.
    run.afterMain = [](WORD) {
        EXPECT_EQ(Platform::current().counts().timers, 0);
        EXPECT_EQ(Platform::current().counts().gdiObjects, 0);
    };
    EXPECT_EQ(run.run(), kWoke);
    EXPECT_EQ(run.trace().find("KillTimer("), std::string::npos) << "only what exists is released";
}

TEST(Clock, WithoutAFontTheTextIsDrawnInTheDefaultFont) {
    SaverRun run;
    setUpClock(run);
    run.options.faults = "CreateFontIndirect";
    run.script = Script::Builder()
                     .at(150,
                         [](ScriptHost& host) {
                             EXPECT_FALSE(clockFont);
                             EXPECT_STREQ(clockText, "13:00");
                             Box box = boxOnScreen(host.screen(), kDesktop);
                             EXPECT_FALSE(box.empty());
                             EXPECT_GT(countPixels(host.screen(), screenColor(ChannelMaskColor(ColorCycle.textMask, 255))), 0);
                         })
                     .at(160, "key A")
                     .build();
    run.afterMain = [](WORD) { EXPECT_EQ(Platform::current().counts().gdiObjects, 0); };
    EXPECT_EQ(run.run(), kWoke);
    // The whole trace is searched, so the run may not call DeleteObject even with an empty font
    // handle.
    EXPECT_EQ(run.trace().find("DeleteObject("), std::string::npos) << run.trace();
}

TEST(Clock, ClosingDeletesTheFontAndKillsTheTimer) {
    SaverRun run;
    setUpClock(run);
    // Ticks at 100, 200 and 300 ms have used the font and the timer before the key ends the run.
    run.script = Script::Builder().at(350, "key A").build();
    run.afterMain = [](WORD) {
        win16::ResourceCounts left = Platform::current().counts();
        EXPECT_EQ(left.windows, 0);
        EXPECT_EQ(left.timers, 0);
        EXPECT_EQ(left.gdiObjects, 0);
        EXPECT_EQ(left.deviceContexts, 0);
    };
    EXPECT_EQ(run.run(), kWoke);
    // Both strings stay empty if the call never appears in the trace, and the checks below then
    // fail. The font's handle is read from the result of its creation, which ties the deletion to
    // that very object.
    std::string font, killed;
    for (const std::string& line : traceLines(run.trace())) {
        if (startsWith(line, "CreateFontIndirect(")) font = resultOf(line);
        if (startsWith(line, "KillTimer(")) killed = line;
    }
    EXPECT_NE(run.trace().find("DeleteObject(" + font + ") = 1"), std::string::npos) << run.trace();
    EXPECT_NE(killed.find(", 200) = 1"), std::string::npos) << killed;
}

TEST(Clock, ATickSelectsTheFontBackAndReleasesItsContext) {
    SaverRun run;
    setUpClock(run, "FontHeight=-40\n");
    // The key comes before the second tick at 200 ms, so the trace holds a single tick.
    run.script = Script::Builder().at(150, "key A").build();
    EXPECT_EQ(run.run(), kWoke);
    const std::vector<std::string> tick = firstDcSection(traceLines(run.trace()));
    ASSERT_FALSE(tick.empty()) << run.trace();
    // The section opens with the call that yields the device context, so its result is the handle
    // the later lines must name.
    const std::string dc = resultOf(tick.front());
    std::vector<std::string> selects, draws;
    for (const std::string& line : tick) {
        if (startsWith(line, "SelectObject(")) selects.push_back(line);
        if (startsWith(line, "DrawText(")) draws.push_back(line);
        EXPECT_FALSE(startsWith(line, "Create")) << "a tick makes nothing: " << line;
    }
    // The first SelectObject puts the clock's font in and returns the object it replaced; the
    // second must hand exactly that object back to the same context.
    ASSERT_EQ(selects.size(), 2u);
    EXPECT_NE(selects[1].find("(" + dc + ", " + resultOf(selects[0]) + ")"), std::string::npos)
        << selects[0] << "\n" << selects[1];
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].find("\"13:00\", 5, "), std::string::npos) << draws[0];
    // The flags add up as 32 + 4 + 1 = 37.
    EXPECT_NE(draws[0].find(", 37)"), std::string::npos) << "DT_SINGLELINE | DT_VCENTER | DT_CENTER: " << draws[0];
}

TEST(Clock, ATickFormatsTheTimeAndDrawsItsFiveCharactersWithoutMeasuringThem) {
    SaverRun run;
    setUpClock(run);
    run.script = Script::Builder().at(150, "key A").build();
    EXPECT_EQ(run.run(), kWoke);
    // Picks the tick by the message it ends with: 275 is WM_TIMER and 200 the clock's timer id.
    // The clock does its drawing before it passes the message on to DefWindowProc.
    const std::vector<std::string> tick = firstHandling(traceLines(run.trace()), "DefWindowProc(0x0100, 275, 200, 0) = 0");
    const std::size_t got = findLine(tick, "GetDC(0x0100)");
    ASSERT_NE(got, std::string::npos) << run.trace();
    const std::string dc = resultOf(tick[got]);
    // wsprintf returns the number of characters written, 5 for "13:00", and DrawText is given the
    // same count.
    EXPECT_TRUE(inOrder(tick, {"GetDC(0x0100) = " + dc, "wsprintf(\"%02d:%02d\") = 5", "DrawText(" + dc + ", \"13:00\", 5, ",
                               "ReleaseDC(0x0100, " + dc + ") = 1"}));
    for (const std::string& line : tick) EXPECT_FALSE(startsWith(line, "lstrlen(")) << line;
}

}  // namespace
