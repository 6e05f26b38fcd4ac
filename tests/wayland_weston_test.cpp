// A compositor that lacks what the saver needs is named with what it lacks: a headless weston
// has no seat, so no keyboard or pointer would reach the saver.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/child_process.h"
#include "support/process.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

bool onPath(const std::string& program) {
    return tivoran::test::runBinary("/bin/sh", {"-c", "command -v " + program}, {{"PATH", "/usr/bin:/bin"}}).status == 0;
}

TEST(WaylandWestonTest, AHeadlessWestonIsNamedForTheSeatItLacks) {
    if (!onPath("weston")) GTEST_SKIP() << "weston is not installed";
    tivoran::test::TempFolder folder;
    const fs::path runtime = folder / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", runtime.string()}, {"WAYLAND_DISPLAY", "weston-test"}};
    tivoran::test::ChildProcess weston({"weston", "--backend=headless-backend.so", "--socket=weston-test", "--idle-time=0"}, env);
    ASSERT_TRUE(tivoran::test::waitUntil([&] { return fs::exists(runtime / "weston-test"); })) << weston.errors();
    std::map<std::string, std::string> saverEnv = env;
    saverEnv["WIN16_DIR"] = folder.path().string();
    const tivoran::test::ProcessResult saver = tivoran::test::runSaverBinary({"/s"}, saverEnv);
    EXPECT_EQ(saver.status, 2);
    EXPECT_EQ(saver.errors, "win16: the Wayland compositor 'weston-test' offers no seat (no keyboard or pointer)\n");
}

}  // namespace
