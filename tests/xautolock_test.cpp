// The saver as xautolock's locker, as the README sets it up, on Xvfb: told to lock now, xautolock
// starts the saver, which covers the screen until a key wakes it.
#include <gtest/gtest.h>

#include <fstream>

#include "support/child_process.h"
#include "support/x11_server_test.h"

using tivoran::test::ChildProcess;
using tivoran::test::onPath;
using tivoran::test::runToEnd;
using tivoran::test::XClient;
using tivoran::test::Xvfb;

namespace {

using namespace std::chrono_literals;

using XAutoLockTest = tivoran::test::X11ServerTest;

TEST_F(XAutoLockTest, LockNowStartsTheSaverAndAKeyEndsIt) {
    if (!Xvfb::installed() || !onPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (!onPath("xautolock"))
        GTEST_SKIP() << "xautolock is not installed: Debian 13 has no package of it (scripts/setup.sh installs it "
                        "where the release has one)";
    startServer({640, 480});
    if (HasFatalFailure() || IsSkipped()) return;
    std::ofstream(folder / "control.ini") << "[Screen Saver.Tivoran]\nintroType=-2\n";
    const std::map<std::string, std::string> env{{"DISPLAY", server->name()}, {"WIN16_DIR", folder.path().string()}};

    ChildProcess daemon({"xautolock", "-time", "10", "-locker", std::string(TIVORAN_BINARY) + " /s"}, env);
    // A request that comes while it is still starting is lost: it is asked again until the
    // saver covers the screen.
    ASSERT_TRUE(XClient::waitUntil([&] {
        runToEnd({"xautolock", "-locknow"}, env);
        return XClient::waitUntil([&] { return client->coverWindow() != None; }, 2s);
    }, 20s)) << daemon.errors();

    // The cover takes the key a moment after it shows, once the saver has its grab.
    EXPECT_TRUE(XClient::waitUntil([&] {
        runToEnd({"xdotool", "key", "a"}, env);
        return XClient::waitUntil([&] { return client->coverWindow() == None; }, 500ms);
    }, 10s)) << "a key ended the saver";
    // Like -locknow, -exit can be lost while the daemon is busy (seen once under the full
    // test run's load): it is asked again until the daemon has ended.
    EXPECT_TRUE(XClient::waitUntil([&] {
        runToEnd({"xautolock", "-exit"}, env);
        return daemon.waitFor(2s).has_value();
    }, 30s)) << daemon.errors();
}

}  // namespace
