// The saver as a hack of XScreenSaver, end to end on Xvfb: a small X client of the test plays
// XScreenSaver's part, making the window that XSCREENSAVER_WINDOW names and keeping the input.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include "support/child_process.h"
#include "support/screen_check.h"
#include "support/sleep_lock.h"
#include "support/x11_server_test.h"

using tivoran::test::areaNotOf;
using tivoran::test::ChildProcess;
using tivoran::test::SleepLock;
using tivoran::test::testPattern;
using tivoran::test::X11ServerTest;
using tivoran::test::XClient;
using win16::Framebuffer;
using win16::Rect;

namespace {

using namespace std::chrono_literals;

constexpr int kScreenWidth = 1024, kScreenHeight = 768;
const Rect kHost = Rect::ofSize(150, 200, 640, 360);

// What is drawn on the black screen.
Rect litArea(const Framebuffer& picture) { return areaNotOf(picture, 0); }

std::size_t differingPixelsOutside(const Framebuffer& a, const Framebuffer& b, const Rect& hole) {
    std::size_t n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!hole.contains({x, y})) n += a.at(x, y) != b.at(x, y);
    return n;
}

class X11HostWindowTest : public X11ServerTest {
protected:
    void SetUp() override {
        startServer({kScreenWidth, kScreenHeight});
        if (HasFatalFailure() || IsSkipped()) return;
        desktop = testPattern(kScreenWidth, kScreenHeight, 3);
        client->paintRoot(desktop);
        ::Display* d = client->display();
        host = XCreateSimpleWindow(d, client->root(), kHost.left, kHost.top, unsigned(kHost.width()),
                                   unsigned(kHost.height()), 0, 0, 0);
        XSetWindowAttributes a{};
        a.override_redirect = True;  // as XScreenSaver's own window: no window manager moves it
        XChangeWindowAttributes(d, host, CWOverrideRedirect, &a);
        XSelectInput(d, host, KeyPressMask | ButtonPressMask | ExposureMask);
        XMapRaised(d, host);
        XSync(d, False);
        ASSERT_TRUE(XClient::waitUntil([&] { return client->shownWindows().size() == 1; }));
        // What the window shows before the saver starts: a picture of its own.
        hostPicture = testPattern(kHost.width(), kHost.height(), 77);
        GC gc = XCreateGC(d, host, 0, nullptr);
        for (int y = 0; y < hostPicture.height(); ++y)
            for (int x = 0; x < hostPicture.width(); ++x) {
                XSetForeground(d, gc, hostPicture.at(x, y));
                XDrawPoint(d, host, gc, x, y);
            }
        XFreeGC(d, gc);
        XSync(d, False);
    }

    // A black screen at once and a large bold clock, drawn anew every 250 ms; with `slow` no
    // intro and a clock a minute away, so the window keeps what the saver first showed.
    void writeProfile(bool slow) {
        std::ofstream(folder / "control.ini")
            << "[Screen Saver.Tivoran Rav3]\nSpeed=" << (slow ? 60000 : 250)
            << "\nFontHeight=-100\nFontWeight=700\nFontFaceName=Arial\n[Screen Saver.Tivoran]\nintroType="
            << (slow ? -3 : -2) << "\n";
    }

    // The saver in the host window; the pipe it is told to close once its picture is in the
    // window, as xss-lock would, lets a test wait for that.
    std::unique_ptr<ChildProcess> start(const std::string& windowId) {
        sleepLock = std::make_unique<SleepLock>();
        std::map<std::string, std::string> env = programEnvironment();
        env["XSCREENSAVER_WINDOW"] = windowId;
        std::vector<int> inherit;
        sleepLock->addTo(env, inherit);
        auto child = std::make_unique<ChildProcess>(std::vector<std::string>{TIVORAN_BINARY, "/s"}, env, inherit);
        sleepLock->handedOver();
        return child;
    }
    std::unique_ptr<ChildProcess> startInHost() { return start(std::to_string(host)); }

    bool shownWithin(std::chrono::milliseconds limit) { return sleepLock->closedWithin(limit); }

    // Waits until the window shows a clock; its lit area then.
    Rect clockInWindow() {
        Rect lit;
        XClient::waitUntil([&] {
            Framebuffer shown = client->picture(host);
            lit = litArea(shown);
            // The clock is the only thing lit: once the first picture is black around it.
            return !lit.empty() && lit.width() < shown.width() / 2 && shown.at(0, 0) == 0;
        });
        return lit;
    }

    Framebuffer desktop{1, 1};
    Framebuffer hostPicture{1, 1};
    ::Window host = None;
    std::unique_ptr<SleepLock> sleepLock;
};

TEST_F(X11HostWindowTest, ClockIsCentredInTheWindowAndTheRestOfTheScreenIsUntouched) {
    writeProfile(false);
    auto saver = startInHost();
    ASSERT_TRUE(shownWithin(10s)) << saver->errors();
    const Rect clock = clockInWindow();
    ASSERT_FALSE(clock.empty()) << saver->errors();
    EXPECT_NEAR((clock.left + clock.right) / 2.0, kHost.width() / 2.0, 3.0);
    EXPECT_NEAR((clock.top + clock.bottom) / 2.0, kHost.height() / 2.0, 12.0);
    EXPECT_GT(clock.height(), 50);  // the profile's large font, not a small default

    // No cover, no window of the saver's own, nothing drawn beside the window.
    EXPECT_EQ(client->coverWindow(), ::Window(None));
    EXPECT_EQ(client->shownWindows(), std::vector<::Window>{host});
    EXPECT_EQ(differingPixelsOutside(desktop, client->screen(), kHost), 0u);

    saver->signal(SIGTERM);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_EQ(saver->errors(), "");
}

TEST_F(X11HostWindowTest, IntroStartsFromWhatTheWindowShowed) {
    writeProfile(true);
    auto saver = startInHost();
    ASSERT_TRUE(shownWithin(10s)) << saver->errors();
    // Cleared and exposed, the window is painted again from the saver's screen: the picture
    // it took from the window, not the desktop behind it.
    XClearArea(client->display(), host, 0, 0, 0, 0, True);
    XSync(client->display(), False);
    std::size_t differing = 0;
    EXPECT_TRUE(XClient::waitUntil([&] {
        Framebuffer shown = client->picture(host);
        differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) differing += shown.at(x, y) != hostPicture.at(x, y);
        return differing == 0;
    }, 5s)) << differing << " pixels differ from what the window showed";
    saver->signal(SIGTERM);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
}

TEST_F(X11HostWindowTest, InputStaysWithTheOtherProgramsAndWakesNothing) {
    writeProfile(false);
    ::Display* d = client->display();
    auto saver = startInHost();
    ASSERT_TRUE(shownWithin(10s)) << saver->errors();
    // No grab of the saver's stands in the way of another program's.
    EXPECT_EQ(XGrabKeyboard(d, client->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
    XUngrabKeyboard(d, CurrentTime);
    EXPECT_EQ(XGrabPointer(d, client->root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                           CurrentTime),
              GrabSuccess);
    XUngrabPointer(d, CurrentTime);
    XSetInputFocus(d, host, RevertToParent, CurrentTime);
    XSync(d, False);

    ASSERT_EQ(xdotool({"mousemove", "300", "300", "key", "a", "mousemove", "500", "400", "click", "1"}), 0);
    int keys = 0, buttons = 0;
    XClient::waitUntil([&] {
        XSync(d, False);
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            keys += e.type == KeyPress;
            buttons += e.type == ButtonPress;
        }
        return keys > 0 && buttons > 0;
    }, 5s);
    EXPECT_EQ(keys, 1) << "the window's owner gets the key";
    EXPECT_EQ(buttons, 1) << "and the click";
    EXPECT_FALSE(saver->waitFor(500ms)) << "input is the host's to act on; the saver goes on";
    saver->signal(SIGTERM);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
}

TEST_F(X11HostWindowTest, ResizedWindowShowsTheWholeScreenScaledToItsSize) {
    writeProfile(false);
    auto saver = startInHost();
    ASSERT_TRUE(shownWithin(10s)) << saver->errors();
    const Rect before = clockInWindow();
    ASSERT_FALSE(before.empty());
    // Larger and smaller, each still on the screen, where XGetImage reaches all of the window.
    for (const auto& [width, height] : {std::pair{800, 500}, std::pair{320, 180}, std::pair{640, 360}}) {
        XResizeWindow(client->display(), host, unsigned(width), unsigned(height));
        XSync(client->display(), False);
        const double sx = width / 640.0, sy = height / 360.0;
        Rect clock;
        const auto scaledClock = [&] {
            Framebuffer shown = client->picture(host);
            clock = litArea(shown);
            return shown.width() == width && shown.height() == height &&
                   std::abs(clock.left - before.left * sx) <= 2 && std::abs(clock.right - before.right * sx) <= 2 &&
                   std::abs(clock.top - before.top * sy) <= 2 && std::abs(clock.bottom - before.bottom * sy) <= 2;
        };
        EXPECT_TRUE(XClient::waitUntil(scaledClock, 5s))
            << width << "x" << height << ": the clock lies at " << clock.left << "," << clock.top << " to "
            << clock.right << "," << clock.bottom;
    }
    saver->signal(SIGTERM);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_EQ(saver->errors(), "");
}

TEST_F(X11HostWindowTest, WindowDestroyedUnderTheSaverEndsIt) {
    writeProfile(false);
    auto saver = startInHost();
    ASSERT_TRUE(shownWithin(10s)) << saver->errors();
    XDestroyWindow(client->display(), host);
    XSync(client->display(), False);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_EQ(saver->errors(), "");
}

TEST_F(X11HostWindowTest, WindowNotShownYetIsDrawnIntoWithoutComplaint) {
    writeProfile(false);
    XUnmapWindow(client->display(), host);
    XSync(client->display(), False);
    auto saver = startInHost();
    ASSERT_TRUE(shownWithin(10s)) << saver->errors();
    XMapWindow(client->display(), host);
    XSync(client->display(), False);
    EXPECT_FALSE(clockInWindow().empty()) << "once shown, the window gets the clock";
    saver->signal(SIGTERM);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
    EXPECT_EQ(saver->errors(), "");
}

TEST_F(X11HostWindowTest, WindowIdThatIsNoWindowEndsTheRunWithOneLine) {
    writeProfile(false);
    const struct {
        std::string value;
        std::string message;
    } cases[] = {
        {"window", "XSCREENSAVER_WINDOW: expected a window id, got 'window'"},
        {"0x", "XSCREENSAVER_WINDOW: expected a window id, got '0x'"},
        {"12ab", "XSCREENSAVER_WINDOW: expected a window id, got '12ab'"},
        {"0", "XSCREENSAVER_WINDOW: expected a window id, got '0'"},
        {"0x1fffff0", "XSCREENSAVER_WINDOW: there is no window 0x1fffff0 on the X display"},
    };
    for (const auto& c : cases) {
        auto saver = start(c.value);
        EXPECT_EQ(saver->waitFor(10s), 2) << c.value;
        EXPECT_NE(saver->errors().find(c.message), std::string::npos) << c.value << ": " << saver->errors();
    }
    // The id as XScreenSaver writes it, in hexadecimal, is taken too.
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", host);
    auto saver = start(hex);
    EXPECT_TRUE(shownWithin(10s)) << saver->errors();
    saver->signal(SIGTERM);
    EXPECT_EQ(saver->waitFor(10s), 0) << saver->errors();
}

}  // namespace
