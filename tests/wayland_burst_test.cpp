// A burst of input leaves the saver running: the compositor drops a client whose socket fills,
// so the saver reads the connection while it draws, at the clock, at the prompt and during the
// intro. The bursts come from virtual devices of tests/helpers/input_devices.cpp, as fast as the
// compositor takes them. On a machine busy with much else the compositor drops the reference
// locker too: each case first gives swaylock the same burst and is skipped when swaylock did not
// survive it, and ctest runs these on their own (CMakeLists.txt).
#include <gtest/gtest.h>

#include <csignal>

#include "support/case_name.h"
#include "support/process.h"
#include "support/screen_check.h"
#include "support/wayland_saver_test.h"

using tivoran::test::countPixels;
using win16::Framebuffer;

namespace {

using namespace std::chrono_literals;

enum class Moment { Clock, Prompt, Intro };

struct BurstCase {
    const char* name;
    const char* kind;  // what tivoran-input-devices sends: "keys" or "moves"
    long count;
    Moment moment;
};

void PrintTo(const BurstCase& c, std::ostream* out) { *out << c.name; }

class WaylandBurstTest : public tivoran::test::WaylandSaverTest, public ::testing::WithParamInterface<BurstCase> {
protected:
    static bool showsPrompt(const Framebuffer& f) { return countPixels(f, 0xC0C0C0) > 10000; }
    bool burst() {
        const BurstCase& c = GetParam();
        const tivoran::test::ProcessResult r =
            tivoran::test::runBinary(TIVORAN_INPUT_DEVICES, {c.kind, std::to_string(c.count)}, sway->clientEnv());
        EXPECT_EQ(r.status, 0) << r.errors;
        return r.status == 0;
    }
    // Whether swaylock, locked, lives through the burst; it unlocks after it.
    bool referenceSurvives() {
        auto swaylock = sway->start({"swaylock", "-c", "884422"});
        const Framebuffer locked = shotWhen([](const Framebuffer& f) { return countPixels(f, 0x884422) > 0; });
        if (countPixels(locked, 0x884422) == 0) {
            ADD_FAILURE() << "swaylock did not lock: " << swaylock->errors();
            return false;
        }
        if (!burst()) return false;
        const bool survived = !swaylock->waitFor(1s);
        swaylock->signal(SIGUSR1);
        EXPECT_TRUE(swaylock->waitFor(5s)) << "swaylock did not unlock";
        return survived;
    }
};

TEST_P(WaylandBurstTest, TheSaverRunsOnAfterTheBurst) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "keeping up with a burst as swaylock does is a matter of speed, and the sanitized saver runs "
                    "several times slower than the plain swaylock it is compared with";
#endif
    const BurstCase& c = GetParam();
    // A password, so that neither a key nor a move ends the run.
    if (c.moment == Moment::Intro) {
        writeProtectedSettings("geheim", 2, 50);  // black squares, twenty a second
    } else {
        writeProtectedSettings();
    }
    startSway();
    if (!referenceSurvives()) GTEST_SKIP() << "the compositor dropped swaylock too: this machine is too busy for the burst";
    auto saver = startLocked();
    if (c.moment == Moment::Clock) {
        ASSERT_TRUE(clockOnBlack(shotWhen(clockOnBlack)));
    } else if (c.moment == Moment::Prompt) {
        ASSERT_TRUE(sway->key("space"));
        ASSERT_TRUE(showsPrompt(shotWhen(showsPrompt))) << "no prompt";
    }
    ASSERT_TRUE(burst());
    EXPECT_FALSE(saver->waitFor(1s)) << "the saver ended: " << saver->errors();
    EXPECT_NE(sway->run({"swaylock", "-c", "ff0000"}, nullptr, 5s), 0) << "the session is not locked";
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, WaylandBurstTest,
    ::testing::Values(BurstCase{"keys at the clock", "keys", 100000, Moment::Clock},
                      BurstCase{"keys at the prompt", "keys", 100000, Moment::Prompt},
                      BurstCase{"keys during the intro", "keys", 100000, Moment::Intro},
                      BurstCase{"moves at the clock", "moves", 200000, Moment::Clock},
                      BurstCase{"moves at the prompt", "moves", 200000, Moment::Prompt},
                      BurstCase{"moves during the intro", "moves", 200000, Moment::Intro}),
    tivoran::test::NamedCase{});

}  // namespace
