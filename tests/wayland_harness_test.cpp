// The headless sway the Wayland display is tested on, checked with swaylock as the reference
// locker: what a locker covers and keeps covered, and that keys and pointer moves arrive.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <regex>

#include "support/case_name.h"
#include "support/headless_sway.h"
#include "support/screen_check.h"
#include "support/sway_test.h"
#include "support/wait_until.h"

using tivoran::test::countPixels;
using tivoran::test::HeadlessSway;
using tivoran::test::NamedCase;
using tivoran::test::SwayTest;
using tivoran::test::waitUntil;

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kDesktop = 0x336699;  // the harness's default background
constexpr std::uint32_t kLock = 0x884422;
constexpr std::uint32_t kLostLock = 0xFF0000;  // what sway shows while its locker is gone
// The colour is given as text here and as a number in kLock; the two must stay the same, or lock()
// waits for a colour that never comes.
const std::vector<std::string> kLocker{"swaylock", "--color", "884422"};

// Indexes count from zero and the compositor's names from one: index 0 is HEADLESS-1.
std::string outputName(std::size_t index) { return "HEADLESS-" + std::to_string(index + 1); }

// A failed screenshot counts as false, like a single pixel of another colour, so callers can poll
// this through waitUntil until the picture is right.
bool showsOnly(HeadlessSway& sway, const std::string& output, std::uint32_t color) {
    auto shot = sway.screenshot(output);
    return shot && countPixels(*shot, color) == shot->width() * shot->height();
}

// Locks with swaylock and waits until it covers the first output.
std::unique_ptr<tivoran::test::ChildProcess> lock(HeadlessSway& sway) {
    auto locker = sway.start(kLocker);
    // Only the first output is waited for; tests with more outputs must wait for the others
    // themselves. A timeout records a failure but still returns the locker, so a caller's
    // ASSERT_TRUE on the result catches only a null one.
    if (locker && !waitUntil([&] { return showsOnly(sway, outputName(0), kLock); }))
        ADD_FAILURE() << "swaylock did not cover the screen: " << locker->errors();
    return locker;
}

struct LayoutCase {
    const char* name;
    std::vector<HeadlessSway::Output> outputs;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// messages instead of its raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class SwayLayoutTest : public SwayTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(SwayLayoutTest, LockerCoversEveryOutputOfTheDesktop) {
    HeadlessSway sway(folder.path(), GetParam().outputs);
    ASSERT_TRUE(sway.running()) << sway.log();
    // The pointer on the desktop leaves no mark on screenshots.
    ASSERT_TRUE(sway.movePointer(100, 100));
    for (std::size_t i = 0; i < GetParam().outputs.size(); ++i) {
        auto shot = sway.screenshot(outputName(i));
        ASSERT_TRUE(shot) << outputName(i);
        // Sizes are in the output's own pixels: the 640x480 output of scale two must also give a
        // 640x480 picture, not 320x240.
        EXPECT_EQ(shot->width(), GetParam().outputs[i].width) << outputName(i);
        EXPECT_EQ(shot->height(), GetParam().outputs[i].height) << outputName(i);
        EXPECT_EQ(countPixels(*shot, kDesktop), shot->width() * shot->height()) << outputName(i) << " before";
    }
    auto locker = lock(sway);
    ASSERT_TRUE(locker);
    for (std::size_t i = 0; i < GetParam().outputs.size(); ++i)
        EXPECT_TRUE(waitUntil([&] { return showsOnly(sway, outputName(i), kLock); })) << outputName(i);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SwayLayoutTest,
    ::testing::Values(LayoutCase{"one output", {{640, 480, 1}}},
                      LayoutCase{"two outputs of different sizes", {{640, 480, 1}, {320, 240, 1}}},
                      LayoutCase{"an output of scale two", {{640, 480, 2}}}),
    NamedCase{});

TEST_F(SwayTest, SecondLockerCannotLockWhileTheFirstHoldsTheLock) {
    HeadlessSway sway(folder.path());
    ASSERT_TRUE(sway.running()) << sway.log();
    auto first = lock(sway);
    ASSERT_TRUE(first);
    // Any exit status but 0 means the second locker was turned away. -1 is no such answer, so it
    // is ruled out separately below.
    const int status = sway.run({"swaylock", "--color", "00ff00"});
    EXPECT_NE(status, 0);
    EXPECT_NE(status, -1) << "the second swaylock kept running";
    EXPECT_TRUE(showsOnly(sway, outputName(0), kLock));
    // A wait of 0ms only asks whether the process has ended; an empty result means it still runs.
    EXPECT_FALSE(first->waitFor(0ms)) << "the first swaylock ended";
}

TEST_F(SwayTest, OutputAddedWhileLockedIsCovered) {
    HeadlessSway sway(folder.path());
    ASSERT_TRUE(sway.running()) << sway.log();
    auto locker = lock(sway);
    ASSERT_TRUE(locker);
    ASSERT_TRUE(sway.swaymsg("create_output"));
    // The harness started with one output, so the added one has index 1, HEADLESS-2. It is polled
    // because its lock surface comes some time after the command returns.
    EXPECT_TRUE(waitUntil([&] { return showsOnly(sway, outputName(1), kLock); }));
    auto whole = sway.screenshot();
    ASSERT_TRUE(whole);
    EXPECT_EQ(countPixels(*whole, kDesktop), 0);
}

TEST_F(SwayTest, KilledLockerLeavesTheSessionLockedAndAnotherCanTakeOver) {
    HeadlessSway sway(folder.path(), {{640, 480, 1}, {320, 240, 1}});
    ASSERT_TRUE(sway.running()) << sway.log();
    auto locker = lock(sway);
    ASSERT_TRUE(locker);
    // SIGKILL cannot be caught, so the locker gets no chance to unlock the session on its way out.
    locker->signal(SIGKILL);
    ASSERT_TRUE(locker->waitFor(5s));
    // Sway shows plain red of its own in place of the lost lock surfaces, never the desktop.
    for (const std::string& output : {outputName(0), outputName(1)})
        EXPECT_TRUE(waitUntil([&] { return showsOnly(sway, output, kLostLock); })) << output;
    // The outputs are red by now, so lock() finding kLock on the first one shows that the new
    // locker took over and is not a leftover of the old picture.
    auto next = lock(sway);
    ASSERT_TRUE(next);
    EXPECT_TRUE(waitUntil([&] { return showsOnly(sway, outputName(1), kLock); }));
}

TEST_F(SwayTest, LockerRedrawsItsIndicatorOnATypedKey) {
    HeadlessSway sway(folder.path());
    ASSERT_TRUE(sway.running()) << sway.log();
    auto locker = lock(sway);
    ASSERT_TRUE(locker);
    ASSERT_TRUE(sway.type("a"));
    EXPECT_TRUE(waitUntil([&] {
        auto shot = sway.screenshot();
        // Fewer pixels in the lock colour mean that something was drawn over it; before the key,
        // lock() had seen the first output filled with it.
        return shot && countPixels(*shot, kLock) < shot->width() * shot->height();
    }));
}

// Where wev saw the pointer, in order: on entering its window and on each motion.
std::vector<std::pair<double, double>> pointerPositions(const std::string& events) {
    // Group 1 is the kind of event, 2 is x and 3 is y: "wl_pointer] motion: ... x, y: 110.0, 52.0"
    // gives (110, 52). The dot does not match a line break, so a match never joins two events.
    static const std::regex position(R"(wl_pointer\] (enter|motion): .*x, y: ([-0-9.]+), ([-0-9.]+))");
    std::vector<std::pair<double, double>> positions;
    for (std::sregex_iterator m(events.begin(), events.end(), position), end; m != end; ++m)
        positions.emplace_back(std::stod((*m)[2]), std::stod((*m)[3]));
    return positions;
}

// Whether some consecutive positions differ by `moves`, one after the other.
bool followsMoves(const std::vector<std::pair<double, double>>& positions,
                  const std::vector<std::pair<double, double>>& moves) {
    // N moves need N + 1 positions, hence the strict comparison; with too few the loop does not
    // run and the answer is false. For (1,1), (11,1), (11,3) and the moves {10,0}, {0,2}, start 0
    // matches both differences. They are compared exactly, without a tolerance.
    for (std::size_t start = 0; start + moves.size() < positions.size(); ++start) {
        std::size_t i = 0;
        while (i < moves.size() && positions[start + i + 1].first - positions[start + i].first == moves[i].first &&
               positions[start + i + 1].second - positions[start + i].second == moves[i].second)
            ++i;
        if (i == moves.size()) return true;
    }
    return false;
}

TEST_F(SwayTest, KeysAndRelativePointerMovesReachTheFocusedWindow) {
    HeadlessSway sway(folder.path());
    ASSERT_TRUE(sway.running()) << sway.log();
    const std::filesystem::path log = sway.clientEnv().at("XDG_RUNTIME_DIR") + "/wev.log";
    // Output to a file would be buffered in blocks; stdbuf -oL makes each line appear in the log
    // as it is written. The exec puts the program in the shell's place, so no shell stays between
    // it and the harness.
    auto wev = sway.start({"sh", "-c", "exec stdbuf -oL wev >\"$XDG_RUNTIME_DIR/wev.log\""});
    ASSERT_TRUE(wev);
    // Reads the whole log anew at each call; a log that does not exist yet gives an empty string,
    // so polling may start at once.
    auto events = [&] {
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Input sent before the window is active could go elsewhere, so nothing is sent until the log
    // reports the activation.
    ASSERT_TRUE(waitUntil([&] { return events().find("activated") != std::string::npos; })) << events();

    // The first move brings the pointer into the window; the next two are seen as motion.
    ASSERT_TRUE(sway.movePointer(1, 1));
    // The position logged here is the starting point that followsMoves measures the first move
    // from, so it must be there before the next moves are sent.
    ASSERT_TRUE(waitUntil([&] { return !pointerPositions(events()).empty(); })) << events();
    ASSERT_TRUE(sway.movePointer(10, 0));
    ASSERT_TRUE(sway.movePointer(0, 2));
    EXPECT_TRUE(waitUntil([&] { return followsMoves(pointerPositions(events()), {{10, 0}, {0, 2}}); })) << events();
    EXPECT_EQ(events().find("leave"), std::string::npos) << "the pointer left the window";

    ASSERT_TRUE(sway.type("a"));
    ASSERT_TRUE(sway.key("Return"));
    // Both keys are looked for in one reading of the log. The space after "a" keeps longer keysym
    // names that begin with it from matching.
    EXPECT_TRUE(waitUntil([&] {
        const std::string e = events();
        return e.find("sym: a ") != std::string::npos && e.find("sym: Return") != std::string::npos;
    })) << events();
}

TEST_F(SwayTest, EndingTheHarnessEndsWhatRunsInItEvenAfterACrash) {
    // Declared outside the blocks, so that these handles outlive each harness and can still be
    // asked whether their programs ended.
    std::unique_ptr<tivoran::test::ChildProcess> locker, crashed;
    {
        HeadlessSway sway(folder.path());
        ASSERT_TRUE(sway.running()) << sway.log();
        locker = lock(sway);
        ASSERT_TRUE(locker);
    }
    EXPECT_TRUE(locker->waitFor(2s)) << "swaylock outlived the harness";
    {
        HeadlessSway sway(folder.path());
        ASSERT_TRUE(sway.running()) << sway.log();
        crashed = sway.start({"sleep", "60"});
        ASSERT_TRUE(crashed);
        sway.kill();
        EXPECT_FALSE(sway.running());
        // With the compositor gone, run() reports -1 instead of the 0 that "true" would exit with.
        EXPECT_EQ(sway.run({"true"}), -1) << "a tool ran in a compositor that is gone";
    }
    // The sleep lasts 60 seconds, so an end within 2 cannot be its own.
    EXPECT_TRUE(crashed->waitFor(2s)) << "a program of the root outlived the harness";
}

}  // namespace
