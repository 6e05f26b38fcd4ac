// The saver under XScreenSaver itself, on Xvfb: listed in the `programs:` of ~/.xscreensaver,
// activated with xscreensaver-command, it shows the clock in XScreenSaver's window and ends
// when XScreenSaver is done with it. XScreenSaver runs no hacks for root, so as root the test
// runs it as nobody.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/child_process.h"
#include "support/child_processes.h"
#include "support/screen_check.h"
#include "support/x11_server_test.h"

using tivoran::test::areaNotOf;
using tivoran::test::ChildProcess;
using tivoran::test::childrenOf;
using tivoran::test::onPath;
using tivoran::test::runToEnd;
using tivoran::test::X11ServerTest;
using tivoran::test::XClient;
using tivoran::test::Xvfb;
using win16::Rect;

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 800, kHeight = 600;

// Whether a process that `ancestor` started, or one of those started, runs the saver's binary;
// the savers that other tests run side by side descend from other processes. Only the command
// line tells: the saver makes itself non-dumpable, which closes its exe and environ to a user
// who is not root.
bool saverRunsUnder(pid_t ancestor) {
    const std::filesystem::path binary = std::filesystem::canonical(TIVORAN_BINARY);
    for (const pid_t child : childrenOf(ancestor)) {
        std::ifstream commandLine("/proc/" + std::to_string(child) + "/cmdline", std::ios::binary);
        std::string program;
        std::getline(commandLine, program, '\0');
        std::error_code ignored;
        if (std::filesystem::equivalent(program, binary, ignored) || saverRunsUnder(child)) return true;
    }
    return false;
}

// The fixture's folder is XScreenSaver's HOME.
class XScreenSaverTest : public X11ServerTest {
protected:
    void SetUp() override {
        if (!Xvfb::installed() || !onPath("xscreensaver") || !onPath("xscreensaver-command"))
            GTEST_SKIP() << "Xvfb or xscreensaver is not installed";
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody) GTEST_SKIP() << "there is no user nobody to run xscreensaver as";
            user = nobody->pw_uid;
            if (runToEnd(asUser({"test", "-x", TIVORAN_BINARY}), {}) != 0)
                GTEST_SKIP() << "the user nobody cannot run " << TIVORAN_BINARY;
        }
        startServer({kWidth, kHeight});
        if (HasFatalFailure() || IsSkipped()) return;

        // No fading, no lock, no splash: the one hack as soon as it is asked for.
        std::ofstream(folder / ".xscreensaver") << "mode: one\nselected: 0\ntimeout: 1:00:00\nlock: False\n"
                                                 "splash: False\nfade: False\nunfade: False\n"
                                                 "programs: " << TIVORAN_BINARY << " /s \\n\\\n";
        std::filesystem::create_directories(folder / ".config/win16");
        std::ofstream(folder / ".config/win16/control.ini")
            << "[Screen Saver.Tivoran Rav3]\nFontHeight=-100\nFontWeight=700\nFontFaceName=Arial\n"
               "[Screen Saver.Tivoran]\nintroType=-2\n";
        if (user) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
                EXPECT_EQ(::chown(entry.path().c_str(), *user, gid_t(-1)), 0);
            }
            EXPECT_EQ(::chown(folder.path().c_str(), *user, gid_t(-1)), 0);
        }
        daemon = std::make_unique<ChildProcess>(asUser({"xscreensaver", "-no-splash"}), environment());
    }

    std::vector<std::string> asUser(std::vector<std::string> command) const {
        if (!user) return command;
        std::vector<std::string> wrapped{"runuser", "-u", "nobody", "--", "env", "HOME=" + folder.path().string()};
        for (const auto& [name, value] : environment()) wrapped.push_back(name + "=" + value);
        wrapped.insert(wrapped.end(), command.begin(), command.end());
        return wrapped;
    }
    std::map<std::string, std::string> environment() const {
        std::map<std::string, std::string> env{{"HOME", folder.path().string()}};
        if (server) env["DISPLAY"] = server->name();
        return env;
    }
    int command(const std::string& what) { return runToEnd(asUser({"xscreensaver-command", what}), environment()); }

    std::optional<uid_t> user;
    std::unique_ptr<ChildProcess> daemon;
};

TEST_F(XScreenSaverTest, ActivatedItShowsTheClockInItsWindowAndEndsItOnDeactivation) {
    // The daemon answers once it has started.
    ASSERT_TRUE(XClient::waitUntil([&] { return command("-activate") == 0; }, 20s)) << daemon->errors();
    Rect lit;
    const bool shown = XClient::waitUntil([&] {
        lit = areaNotOf(client->screen(), 0);
        return !lit.empty() && lit.width() < kWidth / 2 && lit.height() > 50;
    }, 20s);
    ASSERT_TRUE(shown) << "no clock on the screen; xscreensaver said: " << daemon->errors();
    EXPECT_NEAR((lit.left + lit.right) / 2.0, kWidth / 2.0, 3.0);
    EXPECT_TRUE(saverRunsUnder(daemon->pid()));

    ASSERT_EQ(command("-deactivate"), 0);
    EXPECT_TRUE(XClient::waitUntil([&] { return !saverRunsUnder(daemon->pid()); }, 10s)) << "the saver outlived its window";
    command("-exit");
    EXPECT_TRUE(daemon->waitFor(10s).has_value());
}

}  // namespace
