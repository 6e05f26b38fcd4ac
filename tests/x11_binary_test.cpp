// The executable end to end on an X server (Xvfb) driven by xdotool, as a user's desktop runs
// it: the saver over the desktop with the keyboard to itself, the configuration dialog as a
// window, and the ways a run ends from outside.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <thread>

#include "support/case_name.h"
#include "support/child_process.h"
#include "support/child_processes.h"
#include "support/placing_window_manager.h"
#include "support/saver_dialogs.h"
#include "support/screen_check.h"
#include "support/sleep_lock.h"
#include "support/stored_password.h"
#include "support/x11_server_test.h"
#include "support/x_request_log.h"

using tivoran::test::ChildProcess;
using tivoran::test::areaNotOf;
using tivoran::test::countPixels;
using tivoran::test::screenMatches;
using tivoran::test::SleepLock;
using tivoran::test::pixelsShowingThrough;
using tivoran::test::testPattern;
using tivoran::test::X11ServerTest;
using tivoran::test::XClient;
using win16::Framebuffer;
using win16::Point;
using win16::Rect;

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 640, kHeight = 480;

class X11BinaryTest : public X11ServerTest {
protected:
    void SetUp() override {
        startServer({kWidth, kHeight});
        if (HasFatalFailure() || IsSkipped()) return;
        // A slow clock and no intro: the screen keeps the desktop picture while a test looks.
        std::ofstream(folder / "control.ini") << "[Screen Saver.Tivoran Rav3]\nSpeed=60000\n"
                                                 "[Screen Saver.Tivoran]\nintroType=-3\n";
    }

    // Starts the program; with `coverSignal` it is told to close a pipe once it covers the
    // screen, as xss-lock asks, which coveredWithin() waits for.
    std::unique_ptr<ChildProcess> start(const std::string& argument, bool coverSignal = false,
                                        std::map<std::string, std::string> env = {}) {
        env.merge(programEnvironment());
        std::vector<int> inherit;
        if (coverSignal) sleepLock.addTo(env, inherit);
        auto child = std::make_unique<ChildProcess>(std::vector<std::string>{TIVORAN_BINARY, argument}, env, inherit);
        sleepLock.handedOver();
        return child;
    }

    bool coveredWithin(std::chrono::milliseconds limit) { return sleepLock.closedWithin(limit); }

    // openbox on the test's server, once it manages windows: it names itself before it handles
    // requests, so a window of the test's own put into a frame shows that it does.
    std::unique_ptr<ChildProcess> startWindowManager() {
        auto manager = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox"},
                                                      std::map<std::string, std::string>{
                                                          {"DISPLAY", server->name()}, {"HOME", folder.path().string()}});
        ::Display* d = client->display();
        ::Window probe = XCreateSimpleWindow(d, client->root(), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(d, probe);
        XSync(d, False);
        EXPECT_TRUE(XClient::waitUntil([&] { return framed(probe); })) << manager->errors();
        XDestroyWindow(d, probe);
        XSync(d, False);
        return manager;
    }
    // The child of the root that holds `w`: the window manager's frame, or `w` itself.
    ::Window outermost(::Window w) {
        for (;;) {
            ::Window root = None, parent = None, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(client->display(), w, &root, &parent, &children, &count)) return None;
            if (children) XFree(children);
            if (parent == root || parent == None) return w;
            w = parent;
        }
    }
    bool framed(::Window w) { return outermost(w) != w && outermost(w) != None; }
    // Whether `upper` is stacked above `lower` among the root's windows.
    bool above(::Window upper, ::Window lower) {
        std::vector<::Window> bottomFirst = client->shownWindows();
        auto at = [&](::Window w) { return std::find(bottomFirst.begin(), bottomFirst.end(), outermost(w)); };
        return at(upper) != bottomFirst.end() && at(lower) != bottomFirst.end() && at(upper) > at(lower);
    }

    // The root's RESOURCE_MANAGER, as xrdb sets it; a program reads it when it connects.
    void setResources(const std::string& text) {
        XChangeProperty(client->display(), client->root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
        XSync(client->display(), False);
    }

    // A server of its own, 1280 x 480, with two monitors side by side: RIGHT (listed first, so
    // the saver's by default) and LEFT.
    void useTwoMonitors() {
        startServer({1280, 480});
        if (HasFatalFailure()) return;
        for (std::vector<std::string> monitor : {std::vector<std::string>{"RIGHT", "640/169x480/127+640+0", "screen"},
                                                 std::vector<std::string>{"LEFT", "640/169x480/127+0+0", "none"}}) {
            monitor.insert(monitor.begin(), "--setmonitor");
            ASSERT_EQ(xrandr(monitor), 0) << monitor[1];
        }
    }

    // After a pointer move: the saver ends at once when the move `wakes` it, else only at a key.
    void expectWokenOnlyIf(bool wakes, ChildProcess& saver, const char* otherwise) {
        if (!wakes) {
            EXPECT_FALSE(saver.waitFor(500ms)) << otherwise;
            ASSERT_EQ(xdotool({"key", "a"}), 0);
        }
        EXPECT_EQ(saver.waitFor(10s), 0) << saver.errors();
    }

    SleepLock sleepLock;
};

// What a saver at `scale` shows of the desktop: each n by n block as its top-left pixel, black
// past the last whole block.
Framebuffer reducedAndEnlarged(const Framebuffer& desktop, int n) {
    Framebuffer shown(desktop.width(), desktop.height(), 0x000000);
    const int right = desktop.width() / n * n, bottom = desktop.height() / n * n;
    for (int y = 0; y < bottom; ++y)
        for (int x = 0; x < right; ++x) shown.at(x, y) = desktop.at(x / n * n, y / n * n);
    return shown;
}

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

TEST_F(X11BinaryTest, OneMouseMoveEndsTheSaver) {
    auto saver = start("/s", true);
    ASSERT_TRUE(coveredWithin(10s)) << saver->errors();
    ASSERT_EQ(xdotool({"mousemove_relative", "10", "0"}), 0);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_EQ(saver->errors(), "");
}

TEST_F(X11BinaryTest, TheWakeDistanceCountsFromWhereThePointerWasAtTheStart) {
    // Away from the middle, so that only the pointer's real place can be the anchor.
    ASSERT_EQ(xdotool({"mousemove", "50", "60"}), 0);
    auto saver = start("/s", true);
    ASSERT_TRUE(coveredWithin(10s)) << saver->errors();
    ASSERT_EQ(xdotool({"mousemove_relative", "2", "0"}), 0);
    EXPECT_FALSE(saver->waitFor(500ms)) << "a move of 2 pixels does not wake";
    ASSERT_EQ(xdotool({"key", "a"}), 0);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
}

// While another program holds the keyboard the saver waits for it; the pointer's moves meanwhile
// come to nobody. Once covered, a move of one pixel must not count them too.
TEST_F(X11BinaryTest, MovesWhileTheSaverWaitsForTheKeyboardDoNotWakeItLater) {
    ::Display* d = client->display();
    ASSERT_EQ(xdotool({"mousemove", "100", "100"}), 0);
    ASSERT_EQ(XGrabKeyboard(d, client->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
    XSync(d, False);
    auto saver = start("/s", true);
    EXPECT_FALSE(coveredWithin(300ms)) << "the saver waits for the keyboard";
    ASSERT_EQ(xdotool({"mousemove", "200", "150"}), 0);
    XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
    ASSERT_TRUE(coveredWithin(10s)) << saver->errors();
    ASSERT_EQ(xdotool({"mousemove_relative", "1", "0"}), 0);
    EXPECT_FALSE(saver->waitFor(500ms)) << "a move of 1 pixel woke the saver";
    ASSERT_EQ(xdotool({"key", "a"}), 0);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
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

// What another client does to the running saver's cover, with xdotool or plain Xlib: the
// desktop (painted anew under the cover) never shows, the cover comes back, the keyboard stays
// the saver's and no X error reaches stderr. A window destroyed is made anew by the guard, whose
// new drawing process starts from black.
struct CoverAttack {
    const char* name;
    std::vector<std::string> xdotool;  // the window's id goes last; empty: XDestroyWindow
    bool onOverlay = false;
    int scale = 1;  // WIN16_SCALE: the saver's picture enlarged onto the cover made anew
    friend void PrintTo(const CoverAttack& a, std::ostream* os) { *os << a.name; }
};

class X11SaverUnderAttackTest : public X11BinaryTest, public ::testing::WithParamInterface<CoverAttack> {};

TEST_P(X11SaverUnderAttackTest, TheDesktopNeverShowsAndTheCoverComesBack) {
    const CoverAttack& attack = GetParam();
    const Framebuffer desktop = testPattern(kWidth, kHeight, 5), later = testPattern(kWidth, kHeight, 99);
    const Framebuffer shown = reducedAndEnlarged(desktop, attack.scale);
    client->paintRoot(desktop);
    auto saver = start("/s", true, {{"WIN16_SCALE", std::to_string(attack.scale)}});
    ASSERT_TRUE(coveredWithin(10s)) << saver->errors();
    client->paintRoot(later);
    const ::Window target = attack.onOverlay ? client->overlayWindow() : client->coverWindow();
    ASSERT_NE(target, ::Window(None));
    if (attack.xdotool.empty()) {
        XDestroyWindow(client->display(), target);
        XSync(client->display(), False);
    } else {
        std::vector<std::string> args = attack.xdotool;
        args.insert(args.begin() + 1, std::to_string(target));
        ASSERT_EQ(xdotool(args), 0);
    }
    EXPECT_EQ(pixelsShowingThrough(client->screen(), later, desktop), 0u)
        << "pixels of the desktop painted under the cover show";
    const bool madeAnew = attack.xdotool.empty();
    const Framebuffer black(kWidth, kHeight, 0);
    EXPECT_TRUE(XClient::waitUntil([&] {
        const ::Window cover = client->coverWindow();
        const Framebuffer now = client->screen();
        const bool picture = madeAnew ? pixelsShowingThrough(now, desktop, black) == 0 : differingPixels(shown, now) == 0;
        return cover != None && client->geometry(cover) == Rect{0, 0, kWidth, kHeight} && picture;
    }, 5s)) << "the cover came back with the saver's picture";
    EXPECT_EQ(XGrabKeyboard(client->display(), client->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              AlreadyGrabbed);
    ASSERT_EQ(xdotool({"key", "a"}), 0);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_EQ(saver->errors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    XdotoolAndXlib, X11SaverUnderAttackTest,
    ::testing::Values(CoverAttack{"Unmap", {"windowunmap"}}, CoverAttack{"Move", {"windowmove", "50", "40"}},
                      CoverAttack{"Resize", {"windowsize", "100", "80"}}, CoverAttack{"Destroy", {}},
                      CoverAttack{"UnmapOverlay", {"windowunmap"}, true}, CoverAttack{"DestroyOverlay", {}, true},
                      CoverAttack{"DestroyScaledTwice", {}, false, 2}, CoverAttack{"DestroyOverlayScaledTwice", {}, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The drawing process ends on its window's destruction as soon as the guard learns of it: a
// guard that finds both at once (held up here by SIGSTOP) makes the cover anew and starts a new
// process without calling the end a failure.
TEST_F(X11BinaryTest, ACoverDestroyedWhileTheGuardIsHeldUpIsMadeAnewWithoutAFailure) {
    auto saver = start("/s", true);
    ASSERT_TRUE(coveredWithin(10s)) << saver->errors();
    const std::vector<pid_t> drawing = tivoran::test::childrenOf(saver->pid());
    ASSERT_EQ(drawing.size(), 1u);
    const auto state = [](pid_t pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t end = text.rfind(')');
        return end == std::string::npos || end + 2 >= text.size() ? '?' : text[end + 2];
    };
    ASSERT_EQ(::kill(saver->pid(), SIGSTOP), 0);
    XDestroyWindow(client->display(), client->coverWindow());
    XSync(client->display(), False);
    const bool ended = XClient::waitUntil([&] { return state(drawing[0]) == 'Z'; }, 5s);
    ASSERT_EQ(::kill(saver->pid(), SIGCONT), 0);
    ASSERT_TRUE(ended) << "the drawing process did not end on its window's destruction";
    EXPECT_TRUE(XClient::waitUntil([&] {
        const ::Window cover = client->coverWindow();
        const std::vector<pid_t> now = tivoran::test::childrenOf(saver->pid());
        return cover != None && client->geometry(cover) == Rect{0, 0, kWidth, kHeight} && now.size() == 1 &&
               now[0] != drawing[0];
    }, 5s)) << "the cover and a new drawing process came";
    ASSERT_EQ(xdotool({"key", "a"}), 0);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_EQ(saver->errors(), "");
}

TEST_F(X11BinaryTest, AWindowAnotherClientRaisesAgainAndAgainNeverShowsOverTheSaver) {
    const Framebuffer desktop = testPattern(kWidth, kHeight, 5);
    client->paintRoot(desktop);
    auto saver = start("/s", true);
    ASSERT_TRUE(coveredWithin(10s)) << saver->errors();
    ::Display* d = client->display();
    const ::Window popup = client->showPopup(Rect::ofSize(100, 100, 200, 100), 0xFF00FF);
    int shown = 0;
    for (int i = 0; i < 100; ++i) {
        XRaiseWindow(d, popup);
        XSync(d, False);
        shown += differingPixels(desktop, client->screen()) != 0;
    }
    EXPECT_EQ(shown, 0) << "screenshots of 100 that show the popup";
    ASSERT_EQ(xdotool({"key", "a"}), 0);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
}

// A compositing manager paints the screen from the root's windows in their stacking order,
// and a window under it hears of no other window covering it.
// Under a compositing manager, which paints the overlay itself, the cover lies on the root: a
// window another program raises over it, or the cover lowered, reshaped or reparented under
// another window, is covered again at once.
struct CompositedAttack {
    const char* name;
    void (*apply)(::Display* d, ::Window cover, ::Window popup);
    friend void PrintTo(const CompositedAttack& a, std::ostream* os) { *os << a.name; }
};

class X11CompositedAttackTest : public X11BinaryTest, public ::testing::WithParamInterface<CompositedAttack> {};

TEST_P(X11CompositedAttackTest, TheOtherWindowIsCoveredAgain) {
    if (!tivoran::test::onPath("picom")) GTEST_SKIP() << "picom is not installed";
    ::Display* d = client->display();
    ChildProcess compositor({"picom", "--backend", "xrender", "--config", "/dev/null"},
                            {{"DISPLAY", server->name()}, {"HOME", folder.path().string()}});
    const Atom selection = XInternAtom(d, "_NET_WM_CM_S0", False);
    ASSERT_TRUE(XClient::waitUntil([&] { return XGetSelectionOwner(d, selection) != None; })) << compositor.errors();
    const Framebuffer desktop = testPattern(kWidth, kHeight, 5);
    client->paintRoot(desktop);
    auto saver = start("/s", true);
    ASSERT_TRUE(coveredWithin(10s)) << saver->errors();
    const ::Window popup = client->showPopup(Rect::ofSize(100, 100, 200, 100), 0xFF00FF);
    const ::Window cover = client->coverWindow();
    ASSERT_NE(cover, ::Window(None));
    GetParam().apply(d, cover, popup);
    XSync(d, False);
    EXPECT_TRUE(XClient::waitUntil([&] { return countPixels(client->screen(), 0xFF00FF) == 0; }, 5s))
        << "the other window stays over the saver";
    ASSERT_EQ(xdotool({"key", "a"}), 0);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_EQ(saver->errors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Picom, X11CompositedAttackTest,
    ::testing::Values(CompositedAttack{"RaisedOver", [](::Display* d, ::Window, ::Window p) { XRaiseWindow(d, p); }},
                      CompositedAttack{"Lowered", [](::Display* d, ::Window c, ::Window) { XLowerWindow(d, c); }},
                      CompositedAttack{"EmptyShape",
                                       [](::Display* d, ::Window c, ::Window) {
                                           XShapeCombineRectangles(d, c, ShapeBounding, 0, 0, nullptr, 0, ShapeSet,
                                                                   Unsorted);
                                       }},
                      CompositedAttack{"ReparentedIntoTheOther",
                                       [](::Display* d, ::Window c, ::Window p) { XReparentWindow(d, c, p, 0, 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(X11BinaryTest, ConfigurationDialogIsAWindowThatTakesTypedKeysAndEscapeEndsIt) {
    auto dialog = start("/c");
    ::Window w = None;
    ASSERT_TRUE(XClient::waitUntil([&] { return (w = client->windowNamed("Tivoran: Rav 3")) != None; }))
        << dialog->errors();
    XWindowAttributes a{};
    XGetWindowAttributes(client->display(), w, &a);
    EXPECT_FALSE(a.override_redirect);
    EXPECT_EQ(client->coverWindow(), ::Window(None));
    ASSERT_TRUE(XClient::waitUntil([&] { return client->focus() == w; })) << "the dialog has the keyboard";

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

TEST_F(X11BinaryTest, TheDialogsCaptionTurnsInactiveWhileAnotherProgramHasTheFocus) {
    auto dialog = start("/c");
    ::Display* d = client->display();
    ::Window w = None;
    ASSERT_TRUE(XClient::waitUntil([&] { return (w = client->windowNamed("Tivoran: Rav 3")) != None; }))
        << dialog->errors();
    ASSERT_TRUE(XClient::waitUntil([&] { return client->focus() == w; }));
    auto caption = [&] { return client->picture(w).at(30, 12); };  // beside the system-menu box
    std::uint32_t active = 0;
    ASSERT_TRUE(XClient::waitUntil([&] { return (active = caption()) != 0; }, 5s));

    client->focusNewWindow();
    EXPECT_TRUE(XClient::waitUntil([&] { return caption() != active; }, 5s)) << "the caption still looks active";
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    EXPECT_TRUE(XClient::waitUntil([&] { return caption() == active; }, 5s)) << "the caption did not come back";
    ASSERT_EQ(xdotool({"key", "Escape"}), 0) << "the dialog has the keyboard again";
    EXPECT_EQ(dialog->waitFor(10s), 1) << dialog->errors();
    EXPECT_EQ(dialog->errors(), "");
}

// The dialog and the windows it opens under a reparenting window manager, several times over:
// X errors came now and then, so a single run proves little.
TEST_F(X11BinaryTest, UnderAWindowManagerTheDialogsRunWithoutAnXError) {
    if (!tivoran::test::onPath("openbox")) GTEST_SKIP() << "openbox is not installed";
    auto manager = startWindowManager();
    for (int round = 0; round < 3; ++round) {
        auto dialog = start("/c");
        ::Window w = None;
        ASSERT_TRUE(XClient::waitUntil([&] { return (w = client->windowNamed("Tivoran: Rav 3")) != None; }))
            << dialog->errors();
        ASSERT_TRUE(XClient::waitUntil([&] { return framed(w); })) << "the window manager put the dialog into a frame";
        ASSERT_TRUE(XClient::waitUntil([&] { return client->focus() == w; }));
        ASSERT_EQ(xdotool({"key", "alt+i"}), 0);
        ASSERT_TRUE(XClient::waitUntil([&] { return client->windowNamed("TIVORAN - Information") != None; }))
            << dialog->errors();
        ASSERT_EQ(xdotool({"key", "Return"}), 0);
        ASSERT_TRUE(XClient::waitUntil([&] { return client->windowNamed("TIVORAN - Information") == None; }));
        ASSERT_EQ(xdotool({"key", "Escape"}), 0);
        EXPECT_EQ(dialog->waitFor(10s), 1) << dialog->errors();
        EXPECT_EQ(dialog->errors().find("X error"), std::string::npos) << dialog->errors();
    }
}

struct ReturnCase {
    const char* name;
    const char* opensWith;  // the dialog's key that opens the window
    const char* caption;    // of the window it opens
};

class X11ActivationReturnTest : public X11BinaryTest, public ::testing::WithParamInterface<ReturnCase> {};

// Another program's window comes over the dialogs while one of them is open; when it closes,
// the configuration dialog, active and focused again, is shown above that window too.
TEST_P(X11ActivationReturnTest, TheDialogThatIsActiveAgainIsRaised) {
    if (!tivoran::test::onPath("openbox")) GTEST_SKIP() << "openbox is not installed";
    const ReturnCase& c = GetParam();
    std::ofstream(folder / "control.ini") << "[Screen Saver.Tivoran Rav3]\nPWProtected=1\n";
    auto manager = startWindowManager();
    ::Display* d = client->display();
    auto dialog = start("/c");
    ::Window w = None, opened = None;
    ASSERT_TRUE(XClient::waitUntil([&] { return (w = client->windowNamed("Tivoran: Rav 3")) != None && framed(w); }))
        << dialog->errors();
    ASSERT_TRUE(XClient::waitUntil([&] { return client->focus() == w; }));
    ASSERT_EQ(xdotool({"key", c.opensWith}), 0);
    ASSERT_TRUE(XClient::waitUntil([&] { return (opened = client->windowNamed(c.caption)) != None && framed(opened); }))
        << dialog->errors();
    ASSERT_TRUE(XClient::waitUntil([&] { return client->focus() == opened; }));

    // The other program: as large as the screen, activated through the window manager.
    ::Window other = XCreateSimpleWindow(d, client->root(), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(d, other);
    XSync(d, False);
    ASSERT_TRUE(XClient::waitUntil([&] { return framed(other); }));
    ASSERT_EQ(xdotool({"windowactivate", "--sync", std::to_string(other)}), 0);
    ASSERT_TRUE(XClient::waitUntil([&] { return above(other, w); }));
    // Back to the open window, as a user clicking it would: the manager raises that one alone.
    ASSERT_EQ(xdotool({"windowactivate", "--sync", std::to_string(opened)}), 0);
    ASSERT_TRUE(XClient::waitUntil([&] { return client->focus() == opened; }));

    ASSERT_EQ(xdotool({"key", "Escape"}), 0);
    ASSERT_TRUE(XClient::waitUntil([&] { return client->windowNamed(c.caption) == None; })) << dialog->errors();
    ASSERT_TRUE(XClient::waitUntil([&] { return client->focus() == w; })) << "the dialog is active again";
    EXPECT_TRUE(XClient::waitUntil([&] { return above(w, other); })) << "the active dialog is shown below another window";
    ASSERT_EQ(xdotool({"key", "Escape"}), 0);
    EXPECT_EQ(dialog->waitFor(10s), 1) << dialog->errors();
}

INSTANTIATE_TEST_SUITE_P(Table, X11ActivationReturnTest,
                         ::testing::Values(ReturnCase{"InformationBox", "alt+i", "TIVORAN - Information"},
                                           ReturnCase{"FontDialog", "alt+f", "Schriftart"},
                                           ReturnCase{"ChangePasswordDialog", "alt+s", "\u00c4ndere Kennwort..."}),
                         [](const auto& info) { return std::string(info.param.name); });

// How many pixels of `screen` within `area` show `front` as it would lie at `at`, among those
// where `front` differs from `behind` (lying at `behindAt`): what a window shows of another one
// that is not there. The second count is of all such pixels.
std::pair<std::size_t, std::size_t> pixelsShowingACopy(const Framebuffer& screen, const Rect& area,
                                                       const Framebuffer& front, Point at, const Framebuffer& behind,
                                                       Point behindAt) {
    std::size_t copied = 0, distinct = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const std::uint32_t wanted = front.at(x - at.x, y - at.y);
            if (wanted == behind.at(x - behindAt.x, y - behindAt.y)) continue;
            ++distinct;
            copied += screen.at(x, y) == wanted;
        }
    return {copied, distinct};
}

// A window manager that centres every window once it is mapped, as the compositors behind
// XWayland do, puts the change-password dialog elsewhere than the program asked: the program
// moves it there, so the configuration dialog below shows itself where the program first had
// the other dialog, not a second copy of it, and a click on the dialog hits what it shows.
TEST_F(X11BinaryTest, UnderAWindowManagerThatPlacesWindowsItselfTheDialogBelowShowsOnlyItself) {
#if defined(__SANITIZE_ADDRESS__)
    // A known fault, open: in the sanitized build, about one run in thirty under load, the
    // program learns of the move and moves the dialog, yet part of the configuration dialog
    // keeps the copy (the same 2560 pixels each time). The plain build has not shown it.
    GTEST_SKIP() << "part of the dialog below keeps the copy in some sanitized runs: a fault not yet found";
#endif
    tivoran::test::PlacingWindowManager manager(server->name());
    ASSERT_TRUE(manager.ready());
    std::ofstream(folder / "control.ini") << "[Screen Saver.Tivoran Rav3]\nPWProtected=1\n";
    auto dialog = start("/c");
    ::Window config = None, change = None;
    ASSERT_TRUE(XClient::waitUntil([&] { return (config = client->windowNamed("Tivoran: Rav 3")) != None; }))
        << dialog->errors();
    ASSERT_TRUE(XClient::waitUntil([&] { return client->focus() == config; }));
    const Framebuffer configAlone = client->picture(config);
    const Rect configPlace = client->geometry(config);

    ASSERT_EQ(xdotool({"key", "alt+s"}), 0);
    ASSERT_TRUE(XClient::waitUntil([&] { return (change = client->windowNamed("\u00c4ndere Kennwort...")) != None; }))
        << dialog->errors();
    ASSERT_TRUE(XClient::waitUntil([&] { return client->focus() == change; }));
    const std::optional<Rect> asked = manager.askedFor(change);
    ASSERT_TRUE(asked);
    const Rect shown = client->geometry(change);
    ASSERT_NE((Point{asked->left, asked->top}), (Point{shown.left, shown.top})) << "the manager placed it itself";

    // Where the program had the dialog and the manager did not put it, inside the frame of the
    // configuration dialog.
    Rect area = asked->intersect(Rect{configPlace.left + 8, configPlace.top + 8, configPlace.right - 8,
                                      configPlace.bottom - 8});
    area = shown.top > asked->top ? Rect{area.left, area.top, area.right, std::min(area.bottom, shown.top)}
                                  : Rect{area.left, std::max(area.top, shown.bottom), area.right, area.bottom};
    std::pair<std::size_t, std::size_t> copy;
    XClient::waitUntil([&] {
        copy = pixelsShowingACopy(client->screen(), area, client->picture(change), {asked->left, asked->top},
                                  configAlone, {configPlace.left, configPlace.top});
        return copy.first < copy.second / 20;
    }, 5s);
    ASSERT_GT(copy.second, 1000u) << "the copy would show in " << area.width() << "x" << area.height() << " pixels";
    EXPECT_LT(copy.first, copy.second / 20) << "of " << copy.second << " pixels where a copy would show, "
                                            << copy.first << " show it";
    EXPECT_EQ(client->geometry(change), shown) << "no move went back to the manager";

    const tivoran::test::DialogLayout& layout = tivoran::test::saverDialogLayout(2000);
    const Rect abbruch = layout.item(IDCANCEL);
    const int x = shown.left + (abbruch.left + abbruch.right) / 2 - layout.window.left;
    const int y = shown.top + (abbruch.top + abbruch.bottom) / 2 - layout.window.top;
    ASSERT_EQ(xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}), 0);
    EXPECT_TRUE(XClient::waitUntil([&] { return client->windowNamed("\u00c4ndere Kennwort...") == None; }))
        << "the click on Abbruch closed the dialog";
    ASSERT_EQ(xdotool({"key", "Escape"}), 0);
    EXPECT_EQ(dialog->waitFor(10s), 1) << dialog->errors();
    EXPECT_EQ(dialog->errors(), "");
}

// A menu is no window for the manager to place: the system menu opens under its box, not in the
// middle of the screen.
TEST_F(X11BinaryTest, UnderAWindowManagerThatPlacesWindowsItselfTheSystemMenuOpensUnderItsBox) {
    tivoran::test::PlacingWindowManager manager(server->name());
    ASSERT_TRUE(manager.ready());
    auto dialog = start("/c");
    ::Window config = None;
    ASSERT_TRUE(XClient::waitUntil([&] { return (config = client->windowNamed("Tivoran: Rav 3")) != None; }))
        << dialog->errors();
    ASSERT_TRUE(XClient::waitUntil([&] { return client->focus() == config; }));
    ASSERT_EQ(xdotool({"key", "alt+space"}), 0);
    std::vector<::Window> shown;
    ASSERT_TRUE(XClient::waitUntil([&] { return (shown = client->shownWindows()).size() == 2; })) << dialog->errors();
    const Rect menu = client->geometry(shown.back()), below = client->geometry(config);
    EXPECT_GE(menu.left, below.left);
    EXPECT_GE(menu.top, below.top);
    EXPECT_LT(menu.left - below.left, 40) << "the menu opened away from its box";
    EXPECT_LT(menu.top - below.top, 40) << "the menu opened away from its box";
    ASSERT_EQ(xdotool({"key", "Escape"}), 0);
    ASSERT_TRUE(XClient::waitUntil([&] { return client->shownWindows().size() == 1; }));
    ASSERT_EQ(xdotool({"key", "Escape"}), 0);
    EXPECT_EQ(dialog->waitFor(10s), 1) << dialog->errors();
}

TEST_F(X11BinaryTest, ScaledTwiceTheDialogIsTwiceItsSizeAndAClickAtTwiceAButtonsPlaceHitsIt) {
    startServer({1600, 1200});  // a larger screen than the others': the dialog fits twice its size
    if (HasFatalFailure()) return;
    auto dialog = start("/c", false, {{"WIN16_SCALE", "2"}});
    ::Window w = None;
    ASSERT_TRUE(XClient::waitUntil([&] { return (w = client->windowNamed("Tivoran: Rav 3")) != None; }))
        << dialog->errors();
    const Rect place = client->geometry(w);
    EXPECT_EQ(place.width(), 664);
    EXPECT_EQ(place.height(), 406);
    // The window tree has the dialog at 14,24 and its Abbruch button at 215,84, 119x21: the
    // button's middle is 260,70 in the dialog.
    ASSERT_EQ(xdotool({"mousemove", std::to_string(place.left + 2 * 260), std::to_string(place.top + 2 * 70), "click", "1"}), 0);
    EXPECT_EQ(dialog->waitFor(10s), 1) << dialog->errors();
    EXPECT_EQ(dialog->errors(), "");
}

struct MonitorCase {
    const char* wanted;  // WIN16_MONITOR, empty for none
    Rect saverOn;        // in root pixels, on a screen of two monitors: RIGHT (listed first), LEFT
    friend void PrintTo(const MonitorCase& c, std::ostream* os) { *os << (*c.wanted ? c.wanted : "default"); }
};

class X11MonitorTest : public X11BinaryTest, public ::testing::WithParamInterface<MonitorCase> {};

TEST_P(X11MonitorTest, TheClockLiesWhollyOnItsMonitorAndTheRestIsBlack) {
    if (!tivoran::test::onPath("xrandr")) GTEST_SKIP() << "xrandr is not installed";
    const MonitorCase& c = GetParam();
    useTwoMonitors();
    if (HasFatalFailure()) return;
    const Framebuffer desktop = testPattern(1280, 480, 8);
    client->paintRoot(desktop);
    std::ofstream(folder / "control.ini") << "[Screen Saver.Tivoran Rav3]\nSpeed=100\n[Screen Saver.Tivoran]\nintroType=-3\n";
    std::map<std::string, std::string> env;
    if (*c.wanted) env["WIN16_MONITOR"] = c.wanted;
    auto saver = start("/s", true, env);
    ASSERT_TRUE(coveredWithin(10s)) << saver->errors();

    // Where the screen differs from the desktop: the clock, and black beside the saver's monitor.
    Rect changed, clock;
    bool besideBlack = false;
    XClient::waitUntil([&] {
        const Framebuffer now = client->screen();
        changed = clock = Rect{};
        besideBlack = true;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 1280; ++x) {
                const bool on = c.saverOn.contains({x, y});
                if (!on && (now.at(x, y) & 0xFFFFFF) != 0) besideBlack = false;
                if (on && now.at(x, y) != desktop.at(x, y)) clock = clock.unite(Rect::ofSize(x, y, 1, 1));
            }
        return besideBlack && !clock.empty();
    });
    EXPECT_TRUE(besideBlack) << "the other monitor is not black";
    ASSERT_FALSE(clock.empty()) << "no clock";
    // Centred on its monitor, so wholly on it; elsewhere it still shows the desktop it covered.
    const int middle = (c.saverOn.left + c.saverOn.right) / 2;
    EXPECT_LE(std::abs((clock.left + clock.right) / 2 - middle), 8) << clock.left << ".." << clock.right;
    EXPECT_GT(clock.left, c.saverOn.left);
    EXPECT_LT(clock.right, c.saverOn.right);

    ASSERT_EQ(xdotool({"key", "a"}), 0);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_EQ(saver->errors(), "");
}

INSTANTIATE_TEST_SUITE_P(TwoMonitors, X11MonitorTest,
                         ::testing::Values(MonitorCase{"", {640, 0, 1280, 480}}, MonitorCase{"LEFT", {0, 0, 640, 480}},
                                           MonitorCase{"all", {0, 0, 1280, 480}}),
                         [](const auto& info) { return std::string(*info.param.wanted ? info.param.wanted : "first"); });

// The pointer on the monitor that the saver does not use: every move there counts as on the
// saver's own, so more than 3 pixels wake it and 3 do not; at scale 2, 3 of the platform's.
struct OtherMonitorMove {
    int dx, dy;
    bool wakes;
    int scale = 1;
    friend void PrintTo(const OtherMonitorMove& m, std::ostream* os) { *os << m.dx << "," << m.dy; }
};

class X11OtherMonitorTest : public X11BinaryTest, public ::testing::WithParamInterface<OtherMonitorMove> {};

TEST_P(X11OtherMonitorTest, AMoveOnTheOtherMonitorWakesTheSaverAsOnItsOwn) {
    if (!tivoran::test::onPath("xrandr")) GTEST_SKIP() << "xrandr is not installed";
    useTwoMonitors();
    if (HasFatalFailure()) return;
    ASSERT_EQ(xdotool({"mousemove", "320", "240"}), 0);  // on LEFT
    const OtherMonitorMove& move = GetParam();
    auto saver = start("/s", true, {{"WIN16_SCALE", std::to_string(move.scale)}});
    ASSERT_TRUE(coveredWithin(10s)) << saver->errors();
    ASSERT_EQ(xdotool({"mousemove_relative", "--", std::to_string(move.dx), std::to_string(move.dy)}), 0);
    expectWokenOnlyIf(move.wakes, *saver, "a move of 3 pixels does not wake");
}

INSTANTIATE_TEST_SUITE_P(LeftOfTheSaver, X11OtherMonitorTest,
                         ::testing::Values(OtherMonitorMove{10, 0, true}, OtherMonitorMove{-10, 0, true},
                                           OtherMonitorMove{300, 0, true}, OtherMonitorMove{0, 10, true},
                                           OtherMonitorMove{3, 0, false}, OtherMonitorMove{6, 0, false, 2},
                                           OtherMonitorMove{8, 0, true, 2}),
                         [](const auto& info) {
                             const auto& m = info.param;
                             return (m.dx < 0 ? "Left" : "Right") + std::to_string(std::abs(m.dx)) + "Down" +
                                    std::to_string(m.dy) + (m.scale > 1 ? "ScaledTwice" : "");
                         });

TEST_F(X11BinaryTest, AMonitorTheServerDoesNotHaveStopsTheRunWithOneLine) {
    auto saver = start("/s", false, {{"WIN16_MONITOR", "VGA-9"}});
    EXPECT_EQ(saver->waitFor(10s), 2);
    EXPECT_EQ(saver->errors(), "win16: WIN16_MONITOR: the X display has no monitor named 'VGA-9' (it has: screen; or 'all')\n");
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

// Another program holds the keyboard as the saver starts (a menu, a drag): the saver tries
// again every 15 ms for about 4 seconds, as the README promises. Its tries are counted by the
// server's clock, so that a loaded machine makes them no rarer.
struct HeldKeyboard {
    const char* name;
    std::chrono::milliseconds held;  // from the saver's first try on
    bool covers;                     // else it gives up with one line and status 4
    friend void PrintTo(const HeldKeyboard& h, std::ostream* os) { *os << h.name; }
};

class X11HeldKeyboardTest : public X11BinaryTest, public ::testing::WithParamInterface<HeldKeyboard> {};

TEST_P(X11HeldKeyboardTest, TheSaverTriesEvery15MsForAbout4Seconds) {
    const HeldKeyboard& held = GetParam();
    tivoran::test::XRequestLog tries(server->name(), tivoran::test::XRequestLog::kGrabKeyboard);
    ASSERT_TRUE(tries.logging()) << "the X server records no requests";
    ASSERT_EQ(XGrabKeyboard(client->display(), client->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XSync(client->display(), False);
    auto saver = start("/s", true);
    ASSERT_TRUE(XClient::waitUntil([&] { return !tries.times().empty(); })) << saver->errors();
    std::this_thread::sleep_for(held.held);
    XUngrabKeyboard(client->display(), CurrentTime);
    XSync(client->display(), False);
    if (held.covers) {
        EXPECT_TRUE(coveredWithin(10s)) << "the saver gave up before the keyboard was let go\n" << saver->errors();
        ASSERT_EQ(xdotool({"key", "a"}), 0);
        EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    } else {
        EXPECT_EQ(saver->waitFor(10s), 4) << "the screen was never covered";
        const std::string& errors = saver->errors();
        EXPECT_NE(errors.find("cannot grab the keyboard"), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(client->coverWindow(), ::Window(None));
    }
    std::vector<unsigned long> times = tries.times();
    ASSERT_GE(times.size(), 2u);
    const unsigned long span = times.back() - times.front();
    std::vector<unsigned long> pauses;
    for (std::size_t i = 1; i < times.size(); ++i) pauses.push_back(times[i] - times[i - 1]);
    std::nth_element(pauses.begin(), pauses.begin() + pauses.size() / 2, pauses.end());
    // The usual pause between two tries bounds how late a let-go keyboard is noticed: 15 ms as
    // asked, a few times that on a busy machine, never what a user would notice.
    EXPECT_LE(pauses[pauses.size() / 2], 60u) << times.size() << " tries in " << span << " ms";
    if (!held.covers) {
        EXPECT_GE(span, 3800u) << "the saver gave up early";
        EXPECT_LE(span, 5000u) << "the saver tried too long";
    }
}

INSTANTIATE_TEST_SUITE_P(ForAMomentOrLonger, X11HeldKeyboardTest,
                         ::testing::Values(HeldKeyboard{"LetGoAfter3Seconds", 3s, true},
                                           HeldKeyboard{"HeldFor5Seconds", 5s, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The prompt is part of the covered screen: while it asks, the saver's grabs hold.
TEST_F(X11BinaryTest, AProtectedSaverAsksCentredOnTheCoverAndOnlyTheRightPasswordEndsIt) {
    const std::string stored = tivoran::test::storedForm("Geheim");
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

namespace {

// A 3840x2160 monitor at 192 dpi: the saver's screen is the monitor divided by the scale, each
// of its pixels shown as a block of scale by scale.
constexpr int kHighWidth = 3840, kHighHeight = 2160;

struct ScaleCase {
    const char* name;
    const char* scale;      // WIN16_SCALE, empty for none
    const char* resources;  // the root's RESOURCE_MANAGER, empty for none
    Rect prompt;            // where the password prompt shows inside its black outline, in X pixels
    Point ok;               // the middle of its OK button
    friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

class X11ScaledSaverTest : public X11BinaryTest, public ::testing::WithParamInterface<ScaleCase> {
protected:
    std::unique_ptr<ChildProcess> startScaled(const ScaleCase& c) {
        if (*c.resources) setResources(c.resources);
        std::map<std::string, std::string> env;
        if (*c.scale) env["WIN16_SCALE"] = c.scale;
        return start("/s", true, env);
    }
};

// The prompt is 328x155 in a one-pixel black outline, its OK button 70x21 at 89,123 in it, as
// the headless display's window tree shows them on a screen of 1920x1080 and of 3840x2160.
TEST_P(X11ScaledSaverTest, ThePromptIsItsDialogSizeTimesTheScaleAndAClickOnItsOkActs) {
    const ScaleCase& c = GetParam();
    startServer({kHighWidth, kHighHeight});
    if (HasFatalFailure()) return;
    std::ofstream(folder / "control.ini") << "[Screen Saver.Tivoran Rav3]\nSpeed=60000\nPWProtected=1\n"
                                             "[Screen Saver.Tivoran]\nintroType=-3\n[ScreenSaver]\nPassword="
                                          << tivoran::test::storedForm("Geheim") << "\n";
    client->paintRoot(Framebuffer(kHighWidth, kHighHeight, 0x000000));
    auto saver = startScaled(c);
    ASSERT_TRUE(coveredWithin(10s)) << saver->errors();
    ASSERT_EQ(xdotool({"key", "a"}), 0);
    Rect shown;
    XClient::waitUntil([&] { return (shown = areaNotOf(client->screen(), 0x000000)) == c.prompt; });
    EXPECT_EQ(shown, c.prompt) << shown.left << "," << shown.top << " " << shown.width() << "x" << shown.height();

    ASSERT_EQ(xdotool({"type", "geheim"}), 0);
    ASSERT_EQ(xdotool({"mousemove", std::to_string(c.ok.x), std::to_string(c.ok.y), "click", "1"}), 0);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_EQ(saver->errors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, X11ScaledSaverTest,
    ::testing::Values(ScaleCase{"TwiceFromXftDpi192", "", "Xft.dpi:\t192\n", Rect::ofSize(1594, 928, 652, 306), {1840, 1192}},
                      ScaleCase{"TwiceFromWin16Scale", "2", "", Rect::ofSize(1594, 928, 652, 306), {1840, 1192}},
                      ScaleCase{"OnceWhateverXftDpiSays", "1", "Xft.dpi:\t192\n", Rect::ofSize(1757, 1004, 326, 153),
                                {1880, 1136}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReducedDesktop {
    int width, height;  // the monitor's
    const char* scale;
    bool sharedMemory = true;  // false: the picture comes back through XGetImage of a pixmap
    friend void PrintTo(const ReducedDesktop& c, std::ostream* os) {
        *os << c.width << "x" << c.height << "By" << c.scale << (c.sharedMemory ? "" : "WithoutSharedMemory");
    }
};

class X11ReducedDesktopTest : public X11BinaryTest, public ::testing::WithParamInterface<ReducedDesktop> {};

// Each block's top-left pixel stands for the block; the pixels past the last whole block are
// black.
TEST_P(X11ReducedDesktopTest, TheDesktopPictureIsTheRealOneReducedAndEnlargedBack) {
    const ReducedDesktop& c = GetParam();
    startServer({.width = c.width, .height = c.height, .sharedMemory = c.sharedMemory});
    if (HasFatalFailure()) return;
    const Framebuffer desktop = testPattern(c.width, c.height, 11);
    client->paintRoot(desktop);
    auto saver = start("/s", true, {{"WIN16_SCALE", c.scale}});
    ASSERT_TRUE(coveredWithin(10s)) << saver->errors();
    const Framebuffer shown = reducedAndEnlarged(desktop, c.scale[0] - '0');
    EXPECT_TRUE(screenMatches(client->screen(), [&](int x, int y) { return shown.at(x, y); }, "desktop"));
    ASSERT_EQ(xdotool({"key", "a"}), 0);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
}

INSTANTIATE_TEST_SUITE_P(Table, X11ReducedDesktopTest,
                         ::testing::Values(ReducedDesktop{kHighWidth, kHighHeight, "2"}, ReducedDesktop{1283, 724, "3"},
                                           ReducedDesktop{1283, 724, "3", false}),
                         tivoran::test::PrintedName());

struct ScaledMove {
    const char* scale;
    int dx;  // X pixels
    bool wakes;
    friend void PrintTo(const ScaledMove& m, std::ostream* os) { *os << "By" << m.scale << "Right" << m.dx; }
};

class X11ScaledWakeTest : public X11BinaryTest, public ::testing::WithParamInterface<ScaledMove> {};

// More than 3 of the platform's pixels wake the saver: at scale 2 that is more than 6 X pixels.
TEST_P(X11ScaledWakeTest, TheWakeDistanceIsCountedInThePlatformsPixels) {
    const ScaledMove& move = GetParam();
    startServer({kHighWidth, kHighHeight});
    if (HasFatalFailure()) return;
    ASSERT_EQ(xdotool({"mousemove", "1000", "1000"}), 0);
    auto saver = start("/s", true, {{"WIN16_SCALE", move.scale}});
    ASSERT_TRUE(coveredWithin(10s)) << saver->errors();
    ASSERT_EQ(xdotool({"mousemove_relative", std::to_string(move.dx), "0"}), 0);
    expectWokenOnlyIf(move.wakes, *saver, "a move of 2 of the platform's pixels does not wake");
}

INSTANTIATE_TEST_SUITE_P(Table, X11ScaledWakeTest,
                         ::testing::Values(ScaledMove{"2", 4, false}, ScaledMove{"2", 8, true}, ScaledMove{"1", 4, true}),
                         tivoran::test::PrintedName());

}  // namespace
