// The saver's cover in this process against another client of a test's Xvfb, with the Composite
// overlay window and on a server without it: what the other client does to the cover's windows
// is undone and the grab stays; with the overlay no pixel of the desktop shows even before the
// saver has answered. Input that another client sends is not taken.
#include <gtest/gtest.h>

#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include "support/child_process.h"
#include "support/drawn_damage.h"
#include "support/x_client.h"
#include "support/xvfb.h"
#include "win16/display/x11/x11_display.h"

using tivoran::test::pixelsShowingThrough;
using tivoran::test::runToEnd;
using tivoran::test::testPattern;
using tivoran::test::XClient;
using tivoran::test::Xvfb;
using win16::Framebuffer;
using win16::InputEvent;
using win16::Rect;
using win16::X11Display;

namespace {

constexpr int kWidth = 320, kHeight = 240;

class X11CoverTest : public ::testing::Test {
protected:
    // The desktop shows one pattern, the saver another: a desktop pixel on the screen shows.
    void start(bool composite) {
        if (!Xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed";
        server = std::make_unique<Xvfb>(kWidth, kHeight, composite);
        ASSERT_FALSE(server->name().empty()) << "Xvfb did not start";
        client = std::make_unique<XClient>(server->name());
        ASSERT_TRUE(client->connected());
        client->paintRoot(desktop);
        std::string error;
        display = X11Display::open(server->name(), {}, error);
        ASSERT_TRUE(display) << error;
        ASSERT_TRUE(display->coverScreen());
        Framebuffer read(kWidth, kHeight);
        display->captureDesktop(read);
        display->presentDamage(picture, tivoran::test::drawnDamage(win16::Region(picture.bounds())));
        display->sync();
        ASSERT_EQ(desktopPixels(), 0u);
    }

    std::size_t desktopPixels() { return pixelsShowingThrough(client->screen(), desktop, picture); }

    bool showsThePicture() {
        const Framebuffer shown = client->screen();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (shown.at(x, y) != picture.at(x, y)) return false;
        return true;
    }

    // Lets the display answer what the server sent it until `done` holds, two seconds at most.
    bool answersUntil(const std::function<bool()>& done) {
        return XClient::waitUntil([&] {
            win16::InputEvents ignored;
            display->wait(display->now() + 20, ignored);
            display->sync();
            return done();
        }, std::chrono::seconds(2));
    }

    bool keyboardHeld() {
        const int status = XGrabKeyboard(client->display(), client->root(), False, GrabModeAsync, GrabModeAsync,
                                         CurrentTime);
        if (status == GrabSuccess) XUngrabKeyboard(client->display(), CurrentTime);
        return status == AlreadyGrabbed;
    }

    Framebuffer desktop = testPattern(kWidth, kHeight, 2);
    Framebuffer picture = testPattern(kWidth, kHeight, 1);
    std::unique_ptr<Xvfb> server;
    std::unique_ptr<XClient> client;
    std::unique_ptr<X11Display> display;
};

// What another client does to a window it found; `other` is a window of its own.
struct Attack {
    const char* name;
    bool onOverlay;  // the overlay window rather than the cover inside it
    void (*apply)(::Display*, ::Window target, ::Window other);
};

void emptyShape(::Display* d, ::Window w, int kind) {
    XShapeCombineRectangles(d, w, kind, 0, 0, nullptr, 0, ShapeSet, Unsorted);
}

void PrintTo(const Attack& a, std::ostream* os) { *os << a.name; }

const Attack kAttacks[] = {
    {"Unmap", false, [](::Display* d, ::Window w, ::Window) { XUnmapWindow(d, w); }},
    {"Move", false, [](::Display* d, ::Window w, ::Window) { XMoveWindow(d, w, 40, 30); }},
    {"Resize", false, [](::Display* d, ::Window w, ::Window) { XResizeWindow(d, w, 100, 80); }},
    {"Border", false, [](::Display* d, ::Window w, ::Window) { XSetWindowBorderWidth(d, w, 20); }},
    {"Lower", false, [](::Display* d, ::Window w, ::Window) { XLowerWindow(d, w); }},
    {"RestackUnder", false, [](::Display* d, ::Window w, ::Window other) {
         ::Window order[] = {other, w};
         XRestackWindows(d, order, 2);
     }},
    {"Destroy", false, [](::Display* d, ::Window w, ::Window) { XDestroyWindow(d, w); }},
    {"EmptyShape", false, [](::Display* d, ::Window w, ::Window) { emptyShape(d, w, ShapeBounding); }},
    {"EmptyInputShape", false, [](::Display* d, ::Window w, ::Window) { emptyShape(d, w, ShapeInput); }},
    {"Reparent", false, [](::Display* d, ::Window w, ::Window other) { XReparentWindow(d, w, other, 0, 0); }},
    {"UnmapOverlay", true, [](::Display* d, ::Window w, ::Window) { XUnmapWindow(d, w); }},
    {"LowerOverlay", true, [](::Display* d, ::Window w, ::Window) { XLowerWindow(d, w); }},
    {"EmptyShapeOverlay", true, [](::Display* d, ::Window w, ::Window) { emptyShape(d, w, ShapeBounding); }},
    {"DestroyOverlay", true, [](::Display* d, ::Window w, ::Window) { XDestroyWindow(d, w); }},
};

class X11CoverAttackTest : public X11CoverTest, public ::testing::WithParamInterface<std::tuple<Attack, bool>> {};

TEST_P(X11CoverAttackTest, WhatAnotherClientDoesToTheCoverIsUndoneAndTheGrabStays) {
    const auto [attack, composite] = GetParam();
    if (attack.onOverlay && !composite) GTEST_SKIP() << "no overlay without the Composite extension";
    start(composite);
    if (HasFatalFailure() || IsSkipped()) return;
    const ::Window cover = client->coverWindow();
    ASSERT_EQ(cover, display->coverWindow());
    ASSERT_EQ(client->overlayWindow() != None, composite);
    // Another program's window, for a lowered cover to go under.
    ::Window other = XCreateSimpleWindow(client->display(), client->root(), 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(client->display(), other);
    XSync(client->display(), False);
    ASSERT_TRUE(answersUntil([&] { return showsThePicture(); }));

    attack.apply(client->display(), attack.onOverlay ? client->overlayWindow() : cover, other);
    XSync(client->display(), False);
    // Above every window, the overlay keeps what was drawn in it, or shows our black under it.
    if (composite) {
        EXPECT_EQ(desktopPixels(), 0u) << "before the saver answered";
    }
    EXPECT_TRUE(answersUntil([&] {
        const ::Window now = client->coverWindow();
        return now != None && now == display->coverWindow() && client->geometry(now) == Rect{0, 0, kWidth, kHeight} &&
               showsThePicture();
    })) << "the cover is back, whole, with the picture";
    EXPECT_TRUE(keyboardHeld());
}

INSTANTIATE_TEST_SUITE_P(
    OverlayAndRoot, X11CoverAttackTest, ::testing::Combine(::testing::ValuesIn(kAttacks), ::testing::Values(true, false)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "InOverlay" : "OnRoot");
    });

TEST_F(X11CoverTest, InTheOverlayAWindowRaisedAgainAndAgainNeverShows) {
    start(true);
    if (HasFatalFailure() || IsSkipped()) return;
    const ::Window popup = client->showPopup(Rect::ofSize(10, 10, 60, 40), 0xFF00FF);
    int shown = 0;
    for (int i = 0; i < 40; ++i) {
        XRaiseWindow(client->display(), popup);
        XSync(client->display(), False);
        shown += !showsThePicture();
        win16::InputEvents ignored;
        display->wait(display->now() + 5, ignored);
    }
    EXPECT_EQ(shown, 0) << "raises after which the popup showed";
}

TEST_F(X11CoverTest, WithoutTheOverlayAWindowRaisedOverTheCoverIsCoveredAgain) {
    start(false);
    if (HasFatalFailure() || IsSkipped()) return;
    client->showPopup(Rect::ofSize(10, 10, 60, 40), 0xFF00FF);
    EXPECT_TRUE(answersUntil([&] { return client->shownWindows().back() == display->coverWindow() && showsThePicture(); }));
}

// A block of the cover copied inside the server while another window lay over its source:
// still there (the server cannot supply that part and says so), or gone just before (the
// server has exposed it, but shows what that window left until the saver answers). Either way
// the copy took pixels that are not the saver's, and its destination is shown again.
struct CopyUnderWindow {
    const char* name;
    bool goneBeforeTheCopy;
};

void PrintTo(const CopyUnderWindow& c, std::ostream* os) { *os << c.name; }

class X11CopyUnderWindowTest : public X11CoverTest, public ::testing::WithParamInterface<CopyUnderWindow> {};

TEST_P(X11CopyUnderWindowTest, WhatTheCopyTookFromAnotherWindowIsShownAgain) {
    start(false);
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(answersUntil([&] { return showsThePicture(); })) << "the cover's first exposure answered";
    const Rect source = Rect::ofSize(10, 10, 60, 40), to = Rect::ofSize(200, 150, 60, 40);
    const ::Window popup = client->showPopup(source, 0xFF00FF);
    if (GetParam().goneBeforeTheCopy) XUnmapWindow(client->display(), popup);
    XSync(client->display(), False);
    for (int y = 0; y < to.height(); ++y)
        for (int x = 0; x < to.width(); ++x) picture.at(to.left + x, to.top + y) = picture.at(source.left + x, source.top + y);
    win16::ScreenDamage damage;
    damage.moved(to, {source.left, source.top});
    display->presentDamage(picture, damage);
    EXPECT_TRUE(answersUntil([&] { return client->shownWindows().back() == display->coverWindow() && showsThePicture(); }));
}

INSTANTIATE_TEST_SUITE_P(Table, X11CopyUnderWindowTest,
                         ::testing::Values(CopyUnderWindow{"StillThere", false}, CopyUnderWindow{"GoneJustBefore", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Input events as another client makes them up and sends them to the cover.
struct SentInput {
    const char* name;
    int type;
    long mask;
};

void PrintTo(const SentInput& s, std::ostream* os) { *os << s.name; }

class X11SentInputTest : public X11CoverTest, public ::testing::WithParamInterface<SentInput> {};

TEST_P(X11SentInputTest, InputThatAnotherClientSendsIsNotTaken) {
    start(true);
    if (HasFatalFailure() || IsSkipped()) return;
    ::Display* c = client->display();
    XEvent e{};
    e.type = GetParam().type;
    // Key, button and motion events share their first fields.
    e.xkey.window = display->coverWindow();
    e.xkey.root = client->root();
    e.xkey.x = e.xkey.x_root = 200;
    e.xkey.y = e.xkey.y_root = 150;
    e.xkey.same_screen = True;
    if (e.type == KeyPress) e.xkey.keycode = XKeysymToKeycode(c, XK_a);
    if (e.type == ButtonPress) e.xbutton.button = Button1;
    XSendEvent(c, display->coverWindow(), False, GetParam().mask, &e);
    XSync(c, False);
    win16::InputEvents events;
    for (int i = 0; i < 10; ++i) display->wait(display->now() + 20, events);
    EXPECT_TRUE(events.empty()) << events.size() << " events taken";

    // The devices' own input still comes (XTEST, as xdotool makes it, cannot be told apart).
    ASSERT_EQ(runToEnd({"xdotool", "key", "a"}, {{"DISPLAY", server->name()}}), 0);
    EXPECT_TRUE(XClient::waitUntil([&] {
        display->wait(display->now() + 20, events);
        return !events.empty();
    }, std::chrono::seconds(2)));
}

INSTANTIATE_TEST_SUITE_P(KeyButtonAndMove, X11SentInputTest,
                         ::testing::Values(SentInput{"KeyPress", KeyPress, KeyPressMask},
                                           SentInput{"ButtonPress", ButtonPress, ButtonPressMask},
                                           SentInput{"Motion", MotionNotify, PointerMotionMask}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
