// The executable end to end on an X server (Xvfb) driven by xdotool, as a user's desktop runs
// it: the saver over the desktop with the keyboard to itself, the configuration dialog as a
// window, and the ways a run ends from outside.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "password/scramble.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/x_client.h"
#include "support/xvfb.h"

using tivoran::test::ChildProcess;
using tivoran::test::runToEnd;
using tivoran::test::TempFolder;
using tivoran::test::testPattern;
using tivoran::test::XClient;
using tivoran::test::Xvfb;
using win16::Framebuffer;
using win16::Rect;

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 640, kHeight = 480;

class X11BinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed";
        server = std::make_unique<Xvfb>(kWidth, kHeight);
        ASSERT_FALSE(server->name().empty()) << "Xvfb did not start";
        client = std::make_unique<XClient>(server->name());
        ASSERT_TRUE(client->connected());
        // A slow clock and no intro: the screen keeps the desktop picture while a test looks.
        std::ofstream(folder / "control.ini") << "[Screen Saver.Tivoran Rav3]\nSpeed=60000\n"
                                                 "[Screen Saver.Tivoran]\nintroType=-3\n";
    }

    // Starts the program; with `coverSignal` it is told to close a pipe once it covers the
    // screen, as xss-lock asks, which coveredWithin() waits for.
    std::unique_ptr<ChildProcess> start(const std::string& argument, bool coverSignal = false) {
        std::map<std::string, std::string> env{
            {"WIN16_DISPLAY", "x11"}, {"DISPLAY", server->name()}, {"WIN16_DIR", folder.path().string()}};
        std::vector<int> inherit;
        if (coverSignal) {
            int fds[2];
            EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
            lockRead = fds[0];
            env["XSS_SLEEP_LOCK_FD"] = std::to_string(fds[1]);
            inherit.push_back(fds[1]);
            auto child = std::make_unique<ChildProcess>(std::vector<std::string>{TIVORAN_BINARY, argument}, env, inherit);
            ::close(fds[1]);
            return child;
        }
        return std::make_unique<ChildProcess>(std::vector<std::string>{TIVORAN_BINARY, argument}, env, inherit);
    }

    bool coveredWithin(std::chrono::milliseconds limit) {
        pollfd p{lockRead, POLLIN, 0};
        char byte;
        return ::poll(&p, 1, int(limit.count())) == 1 && ::read(lockRead, &byte, 1) == 0;
    }

    int xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return runToEnd(args, {{"DISPLAY", server->name()}});
    }

    void TearDown() override {
        if (lockRead >= 0) ::close(lockRead);
    }

    TempFolder folder;
    std::unique_ptr<Xvfb> server;
    std::unique_ptr<XClient> client;
    int lockRead = -1;
};

std::size_t differingPixels(const Framebuffer& a, const Framebuffer& b) {
    std::size_t n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

TEST_F(X11BinaryTest, SaverCoversTheScreenWithTheDesktopPictureAndAKeyEndsIt) {
    Framebuffer desktop = testPattern(kWidth, kHeight, 5);
    client->paintRoot(desktop);
    auto saver = start("/s", true);
    ASSERT_TRUE(coveredWithin(10s)) << saver->errors();
    ASSERT_NE(client->coverWindow(), ::Window(None));
    // What the root window shows now lies behind the cover: the screen keeps the picture the
    // saver took.
    client->paintRoot(testPattern(kWidth, kHeight, 99));
    EXPECT_EQ(differingPixels(desktop, client->screen()), 0u);

    ASSERT_EQ(xdotool({"key", "a"}), 0);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_EQ(client->coverWindow(), ::Window(None));
    EXPECT_EQ(saver->errors(), "");
}

TEST_F(X11BinaryTest, AnotherProgramGetsNoKeysWhileTheSaverRuns) {
    ::Display* d = client->display();
    ::Window other = XCreateSimpleWindow(d, client->root(), 0, 0, 200, 100, 0, 0, 0);
    XSelectInput(d, other, KeyPressMask);
    XMapWindow(d, other);
    XSync(d, False);
    ASSERT_TRUE(XClient::waitUntil([&] { return !client->shownWindows().empty(); }));
    XSetInputFocus(d, other, RevertToParent, CurrentTime);
    XSync(d, False);
    auto keyPresses = [&] {
        int n = 0;
        XSync(d, False);
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            n += e.type == KeyPress;
        }
        return n;
    };
    ASSERT_EQ(xdotool({"key", "b"}), 0);
    ASSERT_TRUE(XClient::waitUntil([&] { return keyPresses() > 0; }, 5s)) << "the test's window gets keys at all";

    auto saver = start("/s", true);
    ASSERT_TRUE(coveredWithin(10s)) << saver->errors();
    ASSERT_EQ(xdotool({"key", "c"}), 0);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_EQ(keyPresses(), 0);
}

TEST_F(X11BinaryTest, ConfigurationDialogIsAWindowThatTakesTypedKeysAndEscapeEndsIt) {
    auto dialog = start("/c");
    ::Window w = None;
    ASSERT_TRUE(XClient::waitUntil([&] { return (w = client->windowNamed("Tivoran: Rav 3")) != None; }))
        << dialog->errors();
    XWindowAttributes a{};
    XGetWindowAttributes(client->display(), w, &a);
    EXPECT_FALSE(a.override_redirect);
    EXPECT_EQ(client->coverWindow(), ::Window(None));
    ASSERT_TRUE(XClient::waitUntil([&] {
        ::Window focus;
        int revert;
        XGetInputFocus(client->display(), &focus, &revert);
        return focus == w;
    })) << "the dialog has the keyboard";

    Framebuffer before = client->picture(w);
    ASSERT_EQ(xdotool({"type", "4711"}), 0);
    std::size_t changed = 0;
    XClient::waitUntil([&] { return (changed = differingPixels(before, client->picture(w))) > 0; }, 5s);
    // The digits went into the edit field: a small part of the dialog changed, not all of it.
    EXPECT_GT(changed, 0u);
    EXPECT_LT(changed, std::size_t(before.width() * before.height() / 20));

    ASSERT_EQ(xdotool({"key", "Escape"}), 0);
    EXPECT_EQ(dialog->waitFor(10s), 1) << dialog->errors();
}

class X11TerminationTest : public X11BinaryTest, public ::testing::WithParamInterface<int> {};

TEST_P(X11TerminationTest, SignalEndsTheSaverAsAClosedOneAndLetsGoOfTheKeyboard) {
    auto saver = start("/s", true);
    ASSERT_TRUE(coveredWithin(10s)) << saver->errors();
    saver->signal(GetParam());
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_EQ(saver->errors(), "");
    EXPECT_EQ(client->coverWindow(), ::Window(None));
    EXPECT_EQ(XGrabKeyboard(client->display(), client->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
}

INSTANTIATE_TEST_SUITE_P(TermIntAndHup, X11TerminationTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(X11BinaryTest, LostDisplayEndsTheRunWithStatusTwo) {
    auto saver = start("/s", true);
    ASSERT_TRUE(coveredWithin(10s)) << saver->errors();
    client.reset();
    server->stop();
    EXPECT_EQ(saver->waitFor(10s), 2);
    EXPECT_NE(saver->errors().find("lost the connection to the X display"), std::string::npos) << saver->errors();
}

TEST_F(X11BinaryTest, KeyboardHeldByAnotherProgramStopsTheSaverWithOneLineAndStatusFour) {
    ASSERT_EQ(XGrabKeyboard(client->display(), client->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XSync(client->display(), False);
    auto saver = start("/s", true);
    EXPECT_FALSE(coveredWithin(1500ms));
    EXPECT_EQ(saver->waitFor(20s), 4) << "the screen was never covered";
    const std::string& errors = saver->errors();
    EXPECT_NE(errors.find("cannot grab the keyboard"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(client->coverWindow(), ::Window(None));
}

// The prompt is part of the covered screen: while it asks, the saver's grabs hold.
TEST_F(X11BinaryTest, AProtectedSaverAsksCentredOnTheCoverAndOnlyTheRightPasswordEndsIt) {
    char stored[] = "Geheim";
    EncodePassword(stored);
    std::ofstream(folder / "control.ini") << "[Screen Saver.Tivoran Rav3]\nSpeed=60000\nPWProtected=1\n"
                                             "[Screen Saver.Tivoran]\nintroType=-3\n[ScreenSaver]\nPassword="
                                          << stored << "\n";
    client->paintRoot(Framebuffer(kWidth, kHeight, 0x000000));
    auto saver = start("/s", true);
    ASSERT_TRUE(coveredWithin(10s)) << saver->errors();
    auto shows = [&](int x, int y) { return (client->screen().at(x, y) & 0xFFFFFF) != 0; };
    ASSERT_EQ(xdotool({"key", "a"}), 0);
    // The prompt, 328 x 155 on 640 x 480, spans 156 to 484 across and 163 to 318 down.
    ASSERT_TRUE(XClient::waitUntil([&] { return shows(320, 240); })) << saver->errors();
    EXPECT_TRUE(shows(158, 240) && shows(481, 240) && shows(320, 165) && shows(320, 316));
    EXPECT_FALSE(shows(153, 240) || shows(487, 240) || shows(320, 160) || shows(320, 321));
    EXPECT_EQ(XGrabKeyboard(client->display(), client->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              AlreadyGrabbed)
        << "the keyboard stays the saver's while it asks";

    Framebuffer prompt = client->screen();
    ASSERT_EQ(xdotool({"type", "falsch"}), 0);
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    ASSERT_TRUE(XClient::waitUntil([&] { return differingPixels(prompt, client->screen()) > 1000; }))
        << "the wrong-password box";
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    ASSERT_TRUE(XClient::waitUntil([&] { return !shows(320, 240); })) << "both gone";
    EXPECT_FALSE(saver->waitFor(500ms)) << "a wrong password leaves the saver running";
    ASSERT_NE(client->coverWindow(), ::Window(None));

    ASSERT_EQ(xdotool({"key", "b"}), 0);
    ASSERT_TRUE(XClient::waitUntil([&] { return shows(320, 240); }));
    ASSERT_EQ(xdotool({"type", "GEHEIM"}), 0);
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_EQ(client->coverWindow(), ::Window(None));
}

}  // namespace
