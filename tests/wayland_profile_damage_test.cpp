// The protected saver locking a Wayland session (a headless sway of the test's own, keys by
// wtype) while another program of the user damages control.ini, which the compositor cannot
// stop: the prompt keeps coming, a wrong or empty password is refused, and the password of the
// start unlocks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "support/case_name.h"
#include "support/child_process.h"
#include "support/headless_sway.h"
#include "support/password_attempts.h"
#include "support/profile_damages.h"
#include "support/screen_check.h"
#include "support/sleep_lock.h"
#include "support/sway_test.h"
#include "support/wait_until.h"

using namespace tivoran::test;

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kDesktop = 0x336699;  // the harness's background

class WaylandDamageTest : public SwayTest, public ::testing::WithParamInterface<ProfileDamage> {};

TEST_P(WaylandDamageTest, ThePromptComesAndOnlyThePasswordOfTheStartUnlocks) {
    HeadlessSway sway(folder.path(), {HeadlessSway::Output{}});
    ASSERT_TRUE(sway.running()) << sway.log();
    // Black at the first tick, then the clock in its small default font.
    std::ofstream(folder / "control.ini") << protectedSettings("Speed=100\n") << "[Screen Saver.Tivoran]\nintroType=-2\n";
    std::map<std::string, std::string> env = sway.clientEnv();
    env["WIN16_DIR"] = folder.path().string();
    std::vector<int> inherit;
    SleepLock locked;
    locked.addTo(env, inherit);
    ChildProcess saver({TIVORAN_BINARY, "/s"}, env, inherit);
    locked.handedOver();
    ASSERT_TRUE(locked.closedWithin(10s)) << saver.errors() << sway.log();
    // The session is locked before the saver window reads its settings; once it draws, it has.
    ASSERT_TRUE(waitUntil([&] {
        std::optional<win16::Framebuffer> s = sway.screenshot();
        return s && countPixels(*s, kDesktop) == 0;
    })) << saver.errors();
    GetParam().apply(folder / "control.ini");
    LockedScreen screen{[&](const std::string& k) { return sway.key(k); },
                        [&](const std::string& t) { return sway.type(t); }, [&] { return sway.screenshot(); }};
    expectOnlyTheRightPasswordOpens(screen, saver, {GetParam().wrong, ""}, kStartPassword);
}

INSTANTIATE_TEST_SUITE_P(Table, WaylandDamageTest, ::testing::ValuesIn(profileDamages()), NamedCase{});

// A saver that cannot read its settings at the start does not keep the session locked.
class WaylandStartTest : public SwayTest {};

TEST_F(WaylandStartTest, ASaverThatCannotReadItsSettingsLeavesTheSessionOpen) {
    HeadlessSway sway(folder.path(), {HeadlessSway::Output{}});
    ASSERT_TRUE(sway.running()) << sway.log();
    ASSERT_EQ(::mkfifo((folder / "control.ini").c_str(), 0600), 0);
    std::map<std::string, std::string> env = sway.clientEnv();
    env["WIN16_DIR"] = folder.path().string();
    ChildProcess saver({TIVORAN_BINARY, "/s"}, env);
    EXPECT_EQ(saver.waitFor(10s), 2) << saver.errors();
    EXPECT_NE(saver.errors().find("is not a regular file; a screen saver does not start"), std::string::npos)
        << saver.errors();
    // A session left locked without its locker shows no desktop.
    EXPECT_TRUE(waitUntil([&] {
        std::optional<win16::Framebuffer> s = sway.screenshot();
        return s && countPixels(*s, kDesktop) == s->width() * s->height();
    })) << "the session stays locked";
}

}  // namespace
