// The X11 display in this process against an Xvfb of the test's own: the desktop capture, the
// damaged rectangles on the screen, the saver window in the window of a stand-in for the lock's
// guard and the input it hands on, the configuration-mode windows and their properties, input
// from xdotool, the wait and its ways of ending.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <future>
#include <thread>

#include "support/case_name.h"
#include "support/child_process.h"
#include "support/drawn_damage.h"
#include "support/stand_in_guard.h"
#include "support/x11_server_test.h"
#include "support/x_request_log.h"
#include "win16/display/x11/x11_display.h"

using tivoran::test::drawnDamage;
using tivoran::test::testPattern;
using tivoran::test::writtenBytes;
using tivoran::test::X11ServerTest;
using tivoran::test::XClient;
using win16::Framebuffer;
using win16::InputEvent;
using win16::InputEvents;
using win16::Point;
using win16::Rect;
using win16::Region;
using win16::RunStopped;
using win16::ScreenDamage;
using win16::TopLevelInfo;
using win16::X11Display;

namespace {

// Size of the Xvfb screen each test starts with. Expected values further down are worked out from
// it: at scale 3 the screen is 320 / 3 = 106 wide, and a window 100 wide can stand no further
// right than 320 - 100 = 220.
constexpr int kWidth = 320, kHeight = 240;

// Describes one visible top-level window as the platform would report it. The rectangle is in the
// platform's screen pixels, before any scale, with right and bottom exclusive. The popup flag
// keeps its default, so a test that wants a menu sets it on the result.
TopLevelInfo dialog(WORD handle, Rect rect, std::string title, WORD owner = 0, bool active = false) {
    TopLevelInfo t;
    t.handle = handle;
    t.rect = rect;
    t.title = std::move(title);
    t.visible = true;
    t.active = active;
    t.owner = owner;
    return t;
}

// Where two pictures differ, as one rectangle (empty when they are the same).
Rect differences(const Framebuffer& a, const Framebuffer& b, const Rect& area) {
    // Grows by one pixel for each mismatch. The two pictures are indexed differently: `a` in its
    // own coordinates, `b` from the corner of `area`. With an area starting at 30,40 the pixel
    // a(30,40) is held against b(0,0), so `a` must contain the area and `b` be at least as large
    // as it.
    Rect d;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (a.at(x, y) != b.at(x - area.left, y - area.top)) d = d.unite(Rect::ofSize(x, y, 1, 1));
    return d;
}

// Turns a rectangle into text so that a failed comparison with "nothing" prints where the pictures
// differ. Right and bottom are printed as they are kept, one past the last pixel.
std::string describe(const Rect& r) {
    return r.empty() ? "nothing" : std::to_string(r.left) + "," + std::to_string(r.top) + " to " +
                                      std::to_string(r.right) + "," + std::to_string(r.bottom);
}

// Common ground of the display tests. The display under test and `client` talk to the same server
// over connections of their own, so what the display has asked for is certain to be visible to
// `client` only after a sync or a wait of the display.
class X11DisplayTest : public X11ServerTest {
protected:
    // A fresh server for each test, so no window, grab or key binding carries over. The test
    // without RENDER calls startServer() again with other options before it opens a display.
    void SetUp() override { startServer({kWidth, kHeight}); }

    // As the platform makes the saver window: the saver window first, then the desktop under it.
    void cover(X11Display& d) {
        // A fatal assertion in a helper returns from the helper alone; the calling test goes on.
        // The framebuffer takes the display's size, not the monitor's, which differ under a scale
        // (106x80 on 320x240 at scale 3). The captured picture is dropped, as only the order of
        // the calls matters here.
        ASSERT_TRUE(d.coverScreen());
        Framebuffer desktop(d.width(), d.height());
        d.captureDesktop(desktop);
    }
    // The guard hands input on only once the saver window shows its first picture.
    void showSaverWindow(X11Display& d) {
        // Damages the whole screen so that a complete first picture goes out. Tests that send
        // input with xdotool call this first; after cover() alone the guard would still hold the
        // input back.
        cover(d);
        shown = Framebuffer(d.width(), d.height());
        d.presentDamage(shown, drawnDamage(Region(shown.bounds())));
    }

    // May return null: the expectation records the error text, but the test has to stop itself,
    // which is why callers follow with ASSERT_TRUE(d).
    std::unique_ptr<X11Display> open(X11Display::Options options = {}) {
        std::string error;
        std::unique_ptr<X11Display> d = X11Display::open(server->name(), options, error);
        EXPECT_TRUE(d) << error;
        return d;
    }

    // In saver mode, as the guard runs the drawing process: in its window, with its input.
    std::unique_ptr<X11Display> openGuarded(X11Display::Options options = {}) {
        // The guard has to exist before the display opens, because its link and its window go into
        // the options. It is given the monitor's size, whatever the scale. As a fixture member it
        // outlives the display, which is a local of the test body.
        guard = std::make_unique<tivoran::test::StandInGuard>(server->name(), kWidth, kHeight);
        EXPECT_TRUE(guard->ready());
        options.guard = guard->link();
        options.guardIds.window = guard->window();
        return open(options);
    }

    // Waits on the display until `enough` holds for what arrived, for two seconds at most.
    InputEvents collect(X11Display& d, const std::function<bool(const InputEvents&)>& enough) {
        // The predicate is asked before each wait, and the waits add to the same list. A wait is
        // cut off after 50 ms so that the loop comes round regularly. When the time runs out the
        // events so far are returned without a failure, so the caller must check them; a predicate
        // that is always false turns this into a two-second watch for events that must not come.
        InputEvents events;
        const std::uint64_t end = d.now() + 2000;
        while (!enough(events) && d.now() < end) d.wait(std::min(end, d.now() + 50), events);
        return events;
    }

    // Lets the display answer what the server sent it (Expose, VisibilityNotify) for a moment.
    void settle(X11Display& d, int milliseconds = 100) {
        // Input that arrives here is thrown away, so a test must not settle between sending input
        // and collecting it. A RunStopped thrown by the wait passes through to the caller, which
        // the guard-gone test relies on.
        InputEvents ignored;
        const std::uint64_t end = d.now() + std::uint64_t(milliseconds);
        while (d.now() < end) d.wait(end, ignored);
    }

    // Set by openGuarded(); stays null in tests that open the display without a guard.
    std::unique_ptr<tivoran::test::StandInGuard> guard;
    Framebuffer shown{1, 1};  // what showSaverWindow() presented, kept as the platform's screen is
};

// Paints the root from the second connection before the display opens, then reads it back through
// the display. No saver window is up yet, so the capture must equal the painted pattern pixel for
// pixel.
TEST_F(X11DisplayTest, CaptureReadsWhatTheRootWindowShows) {
    Framebuffer desktop = testPattern(kWidth, kHeight, 7);
    client->paintRoot(desktop);
    auto d = open();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->width(), kWidth);
    EXPECT_EQ(d->height(), kHeight);
    Framebuffer captured(kWidth, kHeight);
    d->captureDesktop(captured);
    EXPECT_EQ(describe(differences(desktop, captured, desktop.bounds())), "nothing");
}

// The parameter is the sharedMemory option: true for pictures through shared memory, false for
// pictures sent with PutImage.
class X11PresentTest : public X11DisplayTest, public ::testing::WithParamInterface<bool> {};

// Shows one full picture, then hands over a wholly different one with two small damaged
// rectangles. The screen must then be the first picture with just those rectangles taken from the
// second.
TEST_P(X11PresentTest, OnlyTheDamagedRectanglesReachTheScreen) {
    X11Display::Options options;
    options.sharedMemory = GetParam();
    auto d = openGuarded(options);
    ASSERT_TRUE(d);
    // Makes sure the asked way is really in use; if shared memory quietly fell back, both
    // parameters would test the same path.
    EXPECT_EQ(d->sharedMemory(), GetParam());
    cover(*d);
    Framebuffer first = testPattern(kWidth, kHeight, 1);
    d->presentDamage(first, drawnDamage(Region(first.bounds())));
    // Presenting sends requests on the display's connection while the screen is read on the
    // client's. The server keeps order only within one connection, so without the sync the read
    // could overtake the picture.
    d->sync();
    EXPECT_EQ(describe(differences(first, client->screen(), first.bounds())), "nothing");

    Framebuffer second = testPattern(kWidth, kHeight, 2);
    // One rectangle in the middle and one that ends exactly in the bottom right corner, where
    // right 320 and bottom 240 are one past the last pixel.
    Region damaged(Rect{10, 20, 50, 60});
    damaged.add(Rect{300, 230, 320, 240});
    d->presentDamage(second, drawnDamage(damaged));
    d->sync();
    // Local picture of the screen; it hides the fixture's member of the same name.
    Framebuffer shown = client->screen();
    // Built by hand from both pictures: a present that sent too much shows as a difference outside
    // the damage, one that sent too little as a difference inside it.
    Framebuffer expected = first;
    for (const Rect& r : damaged.rects())
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) expected.at(x, y) = second.at(x, y);
    EXPECT_EQ(describe(differences(expected, shown, expected.bounds())), "nothing");
}

// Draws into a local picture and records the same steps as damage, then checks two things: the
// screen equals the final picture, so the steps were replayed in order, and few bytes were
// written, so the fills and moves did not travel as pixels.
TEST_P(X11PresentTest, FillsAndMovesGoAsRequestsInTheOrderTheyWereDrawn) {
    X11Display::Options options;
    options.sharedMemory = GetParam();
    auto d = openGuarded(options);
    ASSERT_TRUE(d);
    cover(*d);
    Framebuffer first = testPattern(kWidth, kHeight, 1);
    d->presentDamage(first, drawnDamage(Region(first.bounds())));
    d->sync();

    // The top half moved down by 8 rows over itself, black over most of the screen, red over
    // part of the black, the left edge copied out of the red, and a strip of pixels.
    const Rect moved{0, 8, kWidth, 128}, black{0, 0, kWidth, 200}, red{100, 50, 300, 150}, edge{0, 60, 20, 100},
        strip{0, 200, kWidth, kHeight};
    // Starts from what the screen shows, because a move takes its pixels from there.
    Framebuffer second = first;
    ScreenDamage damage;
    // Does the move in the picture and in the damage together, so the two cannot drift apart.
    const auto move = [&](const Rect& to, Point from) {
        // Reads from a copy because source and destination may overlap. Rows 0 to 120 go to 8 to
        // 128; done in place from the top, row 8 would get row 0 and row 16 would then get row 0
        // again instead of row 8.
        const Framebuffer was = second;
        for (int y = to.top; y < to.bottom; ++y)
            for (int x = to.left; x < to.right; ++x) second.at(x, y) = was.at(from.x + x - to.left, from.y + y - to.top);
        damage.moved(to, from);
    };
    // Same pairing as `move`: the colour goes into the picture and into the record.
    const auto fill = [&](const Rect& area, std::uint32_t color) {
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) second.at(x, y) = color;
        damage.filled(area, color);
    };
    // Black covers the whole destination of this move, so the move must leave no trace; it would
    // show if it were carried out after the fill.
    move(moved, {0, 0});
    fill(black, 0x000000);
    fill(red, 0xFF0000);
    // The source runs from 120,70 to 140,110 and lies inside the red area, so the left edge must
    // end up red. Carried out before the red fill it would copy black.
    move(edge, {120, 70});
    // The strip starts at row 200, just where the black ends, and is the one part reported as
    // drawn pixels.
    const Framebuffer pattern = testPattern(kWidth, kHeight, 2);
    for (int y = strip.top; y < strip.bottom; ++y)
        for (int x = strip.left; x < strip.right; ++x) second.at(x, y) = pattern.at(x, y);
    damage.drawn(strip);
    // The counter is read around the present and its sync, so requests still waiting in Xlib's
    // buffer are flushed and counted too.
    const double before = writtenBytes();
    d->presentDamage(second, damage);
    d->sync();
    const double written = writtenBytes() - before;
    EXPECT_EQ(describe(differences(second, client->screen(), second.bounds())), "nothing");
    // The strip is 320 * 40 * 4 = 51200 bytes, so the limit is 55296 with the allowance for the
    // requests themselves. The black area alone would be 320 * 200 * 4 = 256000 bytes, far above
    // it.
    const double stripBytes = strip.width() * strip.height() * 4.0;
    EXPECT_LT(written, stripBytes + 4096) << "the filled " << black.width() * black.height() * 4 << " bytes went as pixels";
}

// Names the cases by the way the pixels travel, since "true" and "false" would say little in a
// test report.
INSTANTIATE_TEST_SUITE_P(SharedMemoryAndPlain, X11PresentTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "SharedMemory" : "PutImage"; });

// A block of the saver window copied inside the server while another window lay over its
// source: still there (the server cannot supply that part and says so), or gone just before
// (the server has exposed it, but shows what that window left until the saver answers). Either
// way the copy took pixels that are not the saver's; once the guard has raised its window
// again, the copy's destination is shown again.
struct CopyUnderWindow {
    // Label of the case, printed by PrintTo() below.
    const char* name;
    // True takes the other window away after it was shown but before the copy is asked for; false
    // leaves it lying over the source.
    bool goneBeforeTheCopy;
};

// Found by googletest through argument-dependent lookup, so a case is printed by its label and not
// as raw bytes.
void PrintTo(const CopyUnderWindow& c, std::ostream* os) { *os << c.name; }

// Runs the copy once per entry of the table below.
class X11CopyUnderWindowTest : public X11DisplayTest, public ::testing::WithParamInterface<CopyUnderWindow> {};

// The display is told of nothing but a move, and the source lies under another client's window.
// The expected picture holds the right pixels, so the test passes once the display has found out
// by itself that the copy went wrong and has sent the destination again.
TEST_P(X11CopyUnderWindowTest, WhatTheCopyTookFromAnotherWindowIsShownAgain) {
    auto d = openGuarded();
    ASSERT_TRUE(d);
    cover(*d);
    Framebuffer picture = testPattern(kWidth, kHeight, 1);
    d->presentDamage(picture, drawnDamage(Region(picture.bounds())));
    // Gives the display its turn to answer the server before comparing; since it runs on this
    // thread, polling the screen alone would never let it repair anything.
    const auto showsThePicture = [&] {
        settle(*d, 20);
        d->sync();
        return describe(differences(client->screen(), picture, picture.bounds())) == "nothing";
    };
    // The starting picture must stand complete first, so that a later difference can come from the
    // copy alone.
    ASSERT_TRUE(XClient::waitUntil(showsThePicture, std::chrono::seconds(2)));
    // Source (10,10 to 70,50) and destination (200,150 to 260,190) do not overlap, so the loop
    // that updates the expected picture can copy in place without a snapshot.
    const Rect source = Rect::ofSize(10, 10, 60, 40), to = Rect::ofSize(200, 150, 60, 40);
    // Covers the source exactly, in magenta, so the whole copied block would be foreign pixels.
    const ::Window popup = client->showPopup(source, 0xFF00FF);
    // The display gets no wait between this and its copy, so it has not yet answered the exposure
    // when it asks for the move.
    if (GetParam().goneBeforeTheCopy) XUnmapWindow(client->display(), popup);
    // Makes the server finish with the popup before the display's copy arrives on the other
    // connection; otherwise the two could be handled in either order.
    XSync(client->display(), False);
    for (int y = 0; y < to.height(); ++y)
        for (int x = 0; x < to.width(); ++x) picture.at(to.left + x, to.top + y) = picture.at(source.left + x, source.top + y);
    ScreenDamage damage;
    damage.moved(to, {source.left, source.top});
    d->presentDamage(picture, damage);
    // Plays the guard's part of putting its window back on top. Where the popup is still mapped,
    // this is what uncovers the saver again.
    XRaiseWindow(client->display(), guard->window());
    XSync(client->display(), False);
    EXPECT_TRUE(XClient::waitUntil(showsThePicture, std::chrono::seconds(2)));
}

INSTANTIATE_TEST_SUITE_P(Table, X11CopyUnderWindowTest,
                         ::testing::Values(CopyUnderWindow{"StillThere", false}, CopyUnderWindow{"GoneJustBefore", true}),
                         tivoran::test::PrintedName());

// The guard destroys its window only to start a drawing process anew (and says so itself), and
// its socket closes only with it: either ends the run with 2.
struct GuardGone {
    // Label of the case, used as in the table before.
    const char* name;
    // Makes the guard go away. It is a plain function pointer, so the lambdas in the table can
    // capture nothing and get the guard and the client's connection as arguments.
    void (*apply)(tivoran::test::StandInGuard&, ::Display*);
    // The exact text the run must end with; empty where the display has nothing to say itself.
    const char* message;
};

void PrintTo(const GuardGone& g, std::ostream* os) { *os << g.name; }

// One case for each way the guard can go.
class X11GuardGoneTest : public X11DisplayTest, public ::testing::WithParamInterface<GuardGone> {};

// Brings the saver up fully, takes the guard away and expects the next wait to throw RunStopped
// with status 2 and the case's message.
TEST_P(X11GuardGoneTest, TheRunEndsWithTwoAndOneLine) {
    auto d = openGuarded();
    ASSERT_TRUE(d);
    cover(*d);
    Framebuffer screen = testPattern(kWidth, kHeight, 3);
    d->presentDamage(screen, drawnDamage(Region(screen.bounds())));
    // Lets the events of the start-up pass first, so that a stop inside the try block comes from
    // the guard's leaving.
    settle(*d);
    GetParam().apply(*guard, client->display());
    XSync(client->display(), False);
    try {
        // The exception comes out of the wait inside settle(). Running through the whole second
        // without one means the loss went unnoticed, and the line after reports it.
        settle(*d, 1000);
        ADD_FAILURE() << "the run went on";
    } catch (const RunStopped& stop) {
        EXPECT_EQ(stop.status, 2);
        EXPECT_EQ(stop.message, GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, X11GuardGoneTest,
    ::testing::Values(GuardGone{"WindowDestroyed",
                                [](tivoran::test::StandInGuard& g, ::Display* d) { XDestroyWindow(d, g.window()); },
                                ""},
                      GuardGone{"SocketClosed", [](tivoran::test::StandInGuard& g, ::Display*) { g.leave(); },
                                "the lock's guard went away"}),
    tivoran::test::PrintedName());

// A saver run on X11 always runs under the guard or in XScreenSaver's window: a cover without
// the guard would be one that a crash of this process opens.
TEST_F(X11DisplayTest, ASaverWindowWithNeitherTheGuardsWindowNorXScreenSaversEndsTheRunWithTwo) {
    // Opened with default options, so there is neither a guard nor a foreign window to draw in.
    // Opening succeeds all the same; the refusal comes with coverScreen().
    auto d = open();
    ASSERT_TRUE(d);
    try {
        d->coverScreen();
        ADD_FAILURE() << "covered without a guard";
    } catch (const RunStopped& stop) {
        EXPECT_EQ(stop.status, 2);
        // Checks just the telling part of the message, and prints the whole of it on failure.
        EXPECT_NE(stop.message.find("needs the lock's guard"), std::string::npos) << stop.message;
    }
    // A refused cover must leave nothing behind: no window over the screen and, as the next check
    // shows, no grab.
    EXPECT_EQ(client->coverWindow(), ::Window(None));
    // The server grants a keyboard grab to another client only while none holds it, so success
    // here proves that the display has not kept one.
    EXPECT_EQ(XGrabKeyboard(client->display(), client->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
}

// One key stroke as xdotool is told to make it, and what the program must receive for it.
struct TypedKey {
    const char* xdotoolKey;
    // Virtual key code; it names the key and stays the same under Shift or Ctrl.
    BYTE vk;
    // The character as one byte in the Windows code page, such as 0xE4 for a umlaut; 0 for keys
    // that type none.
    BYTE character;
    // Whether Alt counts as held at the key down.
    bool alt;
};

void PrintTo(const TypedKey& k, std::ostream* os) { *os << k.xdotoolKey; }

// One case for each stroke in the table below.
class X11KeyTest : public X11DisplayTest, public ::testing::WithParamInterface<TypedKey> {};

// Adds the German keys to the server's keymap, types one stroke with xdotool and compares the key
// down that arrives with the table's entry.
TEST_P(X11KeyTest, KeyArrivesWithItsCodeAndCharacter) {
    // The keys a German layout adds.
    for (auto [lower, upper] : {std::pair{XK_adiaeresis, XK_Adiaeresis}, std::pair{XK_odiaeresis, XK_Odiaeresis},
                                std::pair{XK_udiaeresis, XK_Udiaeresis}, std::pair{XK_ssharp, XK_question}})
        ASSERT_NE(client->bindKey(lower, upper), 0);
    auto d = openGuarded();
    ASSERT_TRUE(d);
    // The keys are handed on by the guard, which waits for the first picture.
    showSaverWindow(*d);
    const TypedKey& key = GetParam();
    ASSERT_EQ(xdotool({"key", key.xdotoolKey}), 0);
    // Waits for the release of this very key. Strokes such as shift+a bring the modifier's own
    // events as well, so stopping at the first event or the first release could miss the key.
    InputEvents events = collect(*d, [&](const InputEvents& e) {
        return std::any_of(e.begin(), e.end(),
                           [&](const InputEvent& i) { return i.kind == InputEvent::Kind::KeyUp && i.vk == key.vk; });
    });
    // Searches by code for the same reason: the first key down of ctrl+a belongs to Ctrl.
    auto down = std::find_if(events.begin(), events.end(), [&](const InputEvent& i) {
        return i.kind == InputEvent::Kind::KeyDown && i.vk == key.vk;
    });
    ASSERT_NE(down, events.end()) << key.xdotoolKey << ": no key down with code " << int(key.vk);
    // Both are cast to int so that a failure prints numbers; a BYTE would be printed as a
    // character.
    EXPECT_EQ(int(down->character), int(key.character)) << key.xdotoolKey;
    EXPECT_EQ(down->alt, key.alt) << key.xdotoolKey;
}

// The first three cases share the code 'A' and differ in the character: 'a', 'A', and 1 for Ctrl
// with the first letter. Delete and F5 have a code but no character. The umlauts and sharp s carry
// the OEM codes that a German keyboard gives them.
INSTANTIATE_TEST_SUITE_P(
    Keys, X11KeyTest,
    ::testing::Values(TypedKey{"a", 'A', 'a', false}, TypedKey{"shift+a", 'A', 'A', false},
                      TypedKey{"ctrl+a", 'A', 1, false}, TypedKey{"alt+k", 'K', 'k', true},
                      TypedKey{"7", '7', '7', false}, TypedKey{"Return", VK_RETURN, '\r', false},
                      TypedKey{"BackSpace", VK_BACK, 8, false}, TypedKey{"Delete", VK_DELETE, 0, false},
                      TypedKey{"F5", VK_F5, 0, false}, TypedKey{"Escape", VK_ESCAPE, 27, false},
                      TypedKey{"adiaeresis", VK_OEM_7, 0xE4, false}, TypedKey{"odiaeresis", VK_OEM_3, 0xF6, false},
                      TypedKey{"udiaeresis", VK_OEM_1, 0xFC, false}, TypedKey{"ssharp", VK_OEM_4, 0xDF, false},
                      TypedKey{"shift+adiaeresis", VK_OEM_7, 0xC4, false}),
    tivoran::test::PrintedName());

// X puts the modifiers as they were before the event into a key event, so the press of Alt itself
// comes without Alt and its release with it. The display must report the state after the event:
// held on the press, let go on the release.
TEST_F(X11DisplayTest, AltKeyItselfIsHeldOnItsPressAndLetGoOnItsRelease) {
    auto d = openGuarded();
    ASSERT_TRUE(d);
    showSaverWindow(*d);
    ASSERT_EQ(xdotool({"key", "Alt_L"}), 0);
    InputEvents events = collect(*d, [](const InputEvents& e) { return e.size() >= 2; });
    // Exactly one press and one release; collect() stops at two or more, so a surplus event in the
    // same batch fails here.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::KeyDown);
    EXPECT_EQ(events[0].vk, VK_MENU);
    EXPECT_TRUE(events[0].alt);
    EXPECT_EQ(events[1].kind, InputEvent::Kind::KeyUp);
    EXPECT_FALSE(events[1].alt);
}

// Moves the pointer and clicks the right button (3 in X's numbering). The guard's window covers
// the screen from 0,0, so positions must come out as xdotool gave them.
TEST_F(X11DisplayTest, SaverModePointerEventsAreInScreenPixels) {
    auto d = openGuarded();
    ASSERT_TRUE(d);
    showSaverWindow(*d);
    ASSERT_EQ(xdotool({"mousemove", "120", "90", "click", "3"}), 0);
    InputEvents events = collect(*d, [](const InputEvents& e) {
        return !e.empty() && e.back().kind == InputEvent::Kind::ButtonUp;
    });
    // At least a move, a press and a release; the server may send further moves.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::MouseMove);
    EXPECT_EQ(events[0].pos, (Point{120, 90}));
    // Counted from the end because of those extra moves: the release is last, so the press is the
    // one before it.
    const InputEvent& down = events[events.size() - 2];
    EXPECT_EQ(down.kind, InputEvent::Kind::ButtonDown);
    EXPECT_EQ(down.button, win16::MouseButton::Right);
    EXPECT_EQ(down.pos, (Point{120, 90}));
}

// X reports a wheel notch as a press and release of button 4 (up) or 5 (down). Each click must
// become a single Wheel event of +1 or -1, with no button event beside it.
TEST_F(X11DisplayTest, TheWheelsButtonsAreNotchesWhereThePointerIs) {
    auto d = openGuarded();
    ASSERT_TRUE(d);
    showSaverWindow(*d);
    ASSERT_EQ(xdotool({"mousemove", "70", "40", "click", "5", "click", "4", "click", "4"}), 0);
    // Waits for exactly three notches. If one click gave two events, the count could jump past
    // three; the wait would then run out and the comparison at the end would fail.
    InputEvents events = collect(*d, [](const InputEvents& e) {
        return std::count_if(e.begin(), e.end(), [](const InputEvent& i) { return i.kind == InputEvent::Kind::Wheel; }) == 3;
    });
    std::vector<int> notches;
    for (const InputEvent& e : events) {
        EXPECT_NE(e.kind, InputEvent::Kind::ButtonDown) << "no button of its own";
        EXPECT_NE(e.kind, InputEvent::Kind::ButtonUp);
        if (e.kind != InputEvent::Kind::Wheel) continue;
        notches.push_back(e.notches);
        EXPECT_EQ(e.pos, (Point{70, 40}));
    }
    EXPECT_EQ(notches, (std::vector<int>{-1, 1, 1})) << "down, then up twice";
}

// The server reports a warp as pointer motion like a real one, so the display has to hold that
// event back, and yet must not swallow the real move that follows.
TEST_F(X11DisplayTest, WarpSendsNoMoveOfItsOwn) {
    auto d = openGuarded();
    ASSERT_TRUE(d);
    showSaverWindow(*d);
    d->warpPointer({50, 60});
    d->sync();
    // The real move also serves as an end mark: events come in order, so once 200,100 has arrived,
    // a move made by the warp would be in the list before it.
    ASSERT_EQ(xdotool({"mousemove", "200", "100"}), 0);
    InputEvents events = collect(*d, [](const InputEvents& e) {
        return std::any_of(e.begin(), e.end(), [](const InputEvent& i) { return i.pos == Point{200, 100}; });
    });
    for (const InputEvent& e : events) EXPECT_NE(e.pos, (Point{50, 60})) << "the warp came back as a move";
    EXPECT_FALSE(events.empty());
    Window root, child;
    int x, y, wx, wy;
    unsigned mask;
    XQueryPointer(client->display(), client->root(), &root, &child, &x, &y, &wx, &wy, &mask);
    EXPECT_EQ((Point{x, y}), (Point{200, 100}));
}

// Follows a dialog through its life: created with its properties, renamed and moved, then dropped
// from the list. `client` reads everything back as a window manager would see it.
TEST_F(X11DisplayTest, TopLevelWindowsAreUndecoratedNamedTransientWindowsAtTheirPlace) {
    auto d = open();
    ASSERT_TRUE(d);
    // The dialog comes before its owner in the list, so WM_TRANSIENT_FOR must work even though the
    // owner is named later. The title holds a umlaut (E4) and the euro sign (80) in the Windows
    // code page.
    d->topLevelsChanged({dialog(0x20, {30, 40, 230, 140}, "Schrift \xE4 \x80", 0x18, true),
                         dialog(0x18, {0, 0, 100, 80}, "Owner")});
    d->sync();
    ::Window w = d->windowOf(0x20), owner = d->windowOf(0x18);
    // windowOf() answers None for a handle without a window, so both must be checked before they
    // are used in requests.
    ASSERT_NE(w, ::Window(None));
    ASSERT_NE(owner, ::Window(None));
    EXPECT_EQ(client->geometry(w), (Rect{30, 40, 230, 140}));
    XWindowAttributes a{};
    XGetWindowAttributes(client->display(), w, &a);
    // The window manager must be able to manage a dialog, which override-redirect would prevent.
    EXPECT_FALSE(a.override_redirect);
    EXPECT_EQ(a.map_state, IsViewable);
    // The same title in UTF-8: E4 becomes C3 A4, and 80, the euro sign, becomes E2 82 AC.
    EXPECT_EQ(client->textProperty(w, "_NET_WM_NAME"), "Schrift \xC3\xA4 \xE2\x82\xAC");
    // The old property is Latin-1, where E4 keeps its value but the euro sign has no place and
    // becomes a question mark.
    EXPECT_EQ(client->textProperty(w, "WM_NAME"), "Schrift \xE4 ?");
    // The first word holds flags, where bit 2 says that the decorations field counts; the third
    // word is that field. Both are needed: a zero there without its flag would be ignored.
    std::vector<long> motif = client->longProperty(w, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u);
    EXPECT_EQ(motif[0] & 2, 2) << "decorations given";
    EXPECT_EQ(motif[2], 0) << "and none of them";
    EXPECT_EQ(client->longProperty(w, "WM_TRANSIENT_FOR"), std::vector<long>{long(owner)});
    std::vector<long> protocols = client->longProperty(w, "WM_PROTOCOLS");
    // Searched for, not compared as a list, because further protocols may be named beside it.
    EXPECT_NE(std::find(protocols.begin(), protocols.end(), long(XInternAtom(client->display(), "WM_DELETE_WINDOW", False))),
              protocols.end());
    settle(*d);  // the focus follows once the window is shown
    EXPECT_EQ(client->focus(), w) << "the active window has the keyboard";

    // Renamed, moved, then gone.
    d->topLevelsChanged({dialog(0x20, {60, 50, 260, 150}, "Info", 0x18, true), dialog(0x18, {0, 0, 100, 80}, "Owner")});
    // The checks below use the same `w` as before: a new title and place must change the existing
    // window, not replace it.
    d->sync();
    EXPECT_EQ(client->textProperty(w, "_NET_WM_NAME"), "Info");
    EXPECT_EQ(client->geometry(w), (Rect{60, 50, 260, 150}));
    // Leaving a handle out of the list is how a window goes away; its handle then maps to None.
    d->topLevelsChanged({dialog(0x18, {0, 0, 100, 80}, "Owner", 0, true)});
    d->sync();
    EXPECT_EQ(d->windowOf(0x20), ::Window(None));
    // Compared as a whole list, so a leftover window would fail the test too.
    EXPECT_EQ(client->shownWindows(), std::vector<::Window>{owner});
}

// Shows a menu together with its owner and checks that the two are treated differently: the menu
// bypasses the window manager and is typed as a popup menu, the owner stays a managed dialog.
TEST_F(X11DisplayTest, APopupIsAnOverrideRedirectMenuAtItsPlace) {
    auto d = open();
    ASSERT_TRUE(d);
    TopLevelInfo menu = dialog(0x28, {40, 60, 140, 100}, "", 0x20);
    // The one field that makes the difference; dialog() does not set it.
    menu.popup = true;
    d->topLevelsChanged({menu, dialog(0x20, {30, 40, 230, 140}, "Owner", 0, true)});
    d->sync();
    const auto type = [&](WORD handle) { return client->longProperty(d->windowOf(handle), "_NET_WM_WINDOW_TYPE"); };
    const auto atom = [&](const char* name) { return std::vector<long>{long(XInternAtom(client->display(), name, False))}; };
    for (WORD handle : {WORD(0x20), WORD(0x28)}) {
        XWindowAttributes a{};
        XGetWindowAttributes(client->display(), d->windowOf(handle), &a);
        // Expected true for the menu (0x28) and false for the owner (0x20). Xlib's Bool is an int,
        // hence the cast before comparing.
        EXPECT_EQ(bool(a.override_redirect), handle == 0x28) << "window " << handle;
    }
    EXPECT_EQ(type(0x28), atom("_NET_WM_WINDOW_TYPE_POPUP_MENU"));
    EXPECT_EQ(type(0x20), atom("_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_EQ(client->geometry(d->windowOf(0x28)), (Rect{40, 60, 140, 100}));
}

// The kinds of the focus events among `events`, in order.
std::vector<InputEvent::Kind> focusEvents(const InputEvents& events) {
    // Other kinds of event are skipped, so the focus tests do not depend on moves or the like that
    // arrive in between.
    std::vector<InputEvent::Kind> kinds;
    for (const InputEvent& e : events)
        if (e.kind == InputEvent::Kind::FocusLeft || e.kind == InputEvent::Kind::FocusReturned) kinds.push_back(e.kind);
    return kinds;
}

// Focus changes inside the program are silent; leaving for a foreign window and coming back give
// one event each.
TEST_F(X11DisplayTest, TheFocusLeavingTheProgramAndComingBackIsReportedOnceEach) {
    using Kind = InputEvent::Kind;
    auto d = open();
    ASSERT_TRUE(d);
    d->topLevelsChanged({dialog(0x20, {30, 40, 130, 100}, "A", 0, true), dialog(0x24, {150, 20, 300, 200}, "B")});
    // Drops the events of the first focus, which follows the showing of the active window.
    settle(*d);
    // Between the program's own windows the focus moves without a word.
    d->topLevelsChanged({dialog(0x24, {150, 20, 300, 200}, "B", 0, true), dialog(0x20, {30, 40, 130, 100}, "A")});
    // The predicate is never met, so this watches for the full two seconds; a silent change can be
    // shown in no shorter way than by waiting for an event that does not come.
    EXPECT_EQ(focusEvents(collect(*d, [](auto&) { return false; })), std::vector<Kind>{});

    // A window of the other connection takes the focus, as another program's would.
    client->focusNewWindow();
    EXPECT_EQ(focusEvents(collect(*d, [](auto& e) { return !focusEvents(e).empty(); })), std::vector<Kind>{Kind::FocusLeft});
    // Given to window A although B is the active one: coming back to either of the program's
    // windows counts as a return.
    XSetInputFocus(client->display(), d->windowOf(0x20), RevertToParent, CurrentTime);
    XSync(client->display(), False);
    EXPECT_EQ(focusEvents(collect(*d, [](auto& e) { return !focusEvents(e).empty(); })), std::vector<Kind>{Kind::FocusReturned});
}

// The same foreign focus as above, but with the saver window up: nothing may be reported during
// the whole two seconds.
TEST_F(X11DisplayTest, SaverModeIgnoresTheFocus) {
    auto d = openGuarded();
    ASSERT_TRUE(d);
    cover(*d);
    settle(*d);
    client->focusNewWindow();
    EXPECT_EQ(focusEvents(collect(*d, [](auto&) { return false; })), std::vector<InputEvent::Kind>{});
}

TEST_F(X11DisplayTest, WindowsAreStackedInTheProgramsOrder) {
    auto d = open();
    ASSERT_TRUE(d);
    // The rectangles overlap between 80,60 and 130,100, so the stacking order is one the user
    // would see.
    TopLevelInfo a = dialog(0x20, {30, 40, 130, 100}, "A", 0, true), b = dialog(0x24, {80, 60, 200, 160}, "B");
    d->topLevelsChanged({a, b});
    d->sync();
    // The program lists its topmost window first, while shownWindows() gives the lowest first, so
    // the expected order is the reverse of the list.
    EXPECT_EQ(client->shownWindows(), (std::vector<::Window>{d->windowOf(0x24), d->windowOf(0x20)}));
    // Swaps both the active flag and the place in the list, as happens when the user activates the
    // other window.
    a.active = false, b.active = true;
    d->topLevelsChanged({b, a});
    d->sync();
    EXPECT_EQ(client->shownWindows(), (std::vector<::Window>{d->windowOf(0x20), d->windowOf(0x24)}));
}

// Two windows side by side must show the screen's contents at their own places. They do not
// overlap (A ends at x = 130, B starts at 150), so neither hides part of the other's picture.
TEST_F(X11DisplayTest, EachWindowShowsItsPartOfTheScreen) {
    auto d = open();
    ASSERT_TRUE(d);
    d->topLevelsChanged({dialog(0x20, {30, 40, 130, 100}, "A", 0, true), dialog(0x24, {150, 20, 300, 200}, "B")});
    Framebuffer screen = testPattern(kWidth, kHeight, 3);
    d->presentDamage(screen, drawnDamage(Region(screen.bounds())));
    settle(*d);  // the first picture may come with the Expose
    d->sync();
    for (WORD handle : {WORD(0x20), WORD(0x24)}) {
        ::Window w = d->windowOf(handle);
        // The window's place is the area to compare: screen pixel 30,40 is pixel 0,0 of window A.
        Rect place = client->geometry(w);
        EXPECT_EQ(describe(differences(screen, client->picture(w), place)), "nothing") << "window " << handle;
    }
}

// At scale 2 places and sizes double on the way out and are halved for the pointer on the way
// back.
TEST_F(X11DisplayTest, AScaledWindowShowsEachPixelEnlargedAndMapsThePointerBack) {
    X11Display::Options options;
    options.scale = 2;
    auto d = open(options);
    ASSERT_TRUE(d);
    d->topLevelsChanged({dialog(0x20, {30, 40, 130, 100}, "A", 0, true)});
    Framebuffer screen = testPattern(kWidth, kHeight, 4);
    d->presentDamage(screen, drawnDamage(Region(screen.bounds())));
    settle(*d);
    d->sync();
    ::Window w = d->windowOf(0x20);
    // 30,40 to 130,100 doubled, both the place and the size.
    EXPECT_EQ(client->geometry(w), (Rect{60, 80, 260, 200}));
    Framebuffer shown = client->picture(w);
    // Counts the wrong pixels and asserts once, so a failure does not flood the log with up to
    // 24000 messages.
    std::size_t wrong = 0;
    // Window pixels 0 and 1 both show screen column 30, pixels 2 and 3 column 31, and so on. An
    // enlargement that blended neighbours would fail here.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) wrong += shown.at(x, y) != screen.at(30 + x / 2, 40 + y / 2);
    EXPECT_EQ(wrong, 0u) << "pixels not shown twice their size, crisp";

    // The pointer at (21, 31) in the window is at (10, 15) of the platform's window.
    ASSERT_EQ(xdotool({"mousemove", "81", "111", "click", "1"}), 0);
    InputEvents events = collect(*d, [](const InputEvents& e) {
        return !e.empty() && e.back().kind == InputEvent::Kind::ButtonUp;
    });
    auto down = std::find_if(events.begin(), events.end(),
                             [](const InputEvent& i) { return i.kind == InputEvent::Kind::ButtonDown; });
    ASSERT_NE(down, events.end());
    // (81 - 60) / 2 = 10 and (111 - 80) / 2 = 15, rounded down, added to the window's place at
    // 30,40. The odd offsets test the rounding.
    EXPECT_EQ(down->pos, (Point{40, 55}));
}

// At scale 3 the 320x240 monitor holds a screen of 106x80, each pixel a block of 3 by 3, fills
// and moves included; the two columns past the last block are black.
TEST_F(X11DisplayTest, TheSaverWindowShowsTheScreenEnlargedAndMapsThePointerBack) {
    X11Display::Options options;
    options.scale = 3;
    auto d = openGuarded(options);
    ASSERT_TRUE(d);
    // 320 / 3 leaves 2 columns over, while 240 / 3 = 80 comes out even.
    EXPECT_EQ(d->width(), 106);
    EXPECT_EQ(d->height(), 80);
    cover(*d);
    Framebuffer screen = testPattern(106, 80, 6);
    const Rect filled{10, 20, 30, 25}, moved{60, 40, 100, 70};
    // The record says drawn first and filled second, and the picture below gets the fill as well,
    // so both ways of sending lead to the same pixels.
    ScreenDamage first;
    first.drawn(screen.bounds());
    first.filled(filled, 0x123456);
    for (int y = filled.top; y < filled.bottom; ++y)
        for (int x = filled.left; x < filled.right; ++x) screen.at(x, y) = 0x123456;
    d->presentDamage(screen, first);
    settle(*d);
    ScreenDamage second;
    // The source runs from 5,15 to 45,45 and contains the filled block, so the move must carry the
    // fill along, to 65,45 up to 85,50.
    second.moved(moved, {5, 15});
    // Copied first, as for the moves above. The offsets in the loop are the distance of the move:
    // 60 - 5 = 55 and 40 - 15 = 25.
    const Framebuffer was = screen;
    for (int y = moved.top; y < moved.bottom; ++y)
        for (int x = moved.left; x < moved.right; ++x) screen.at(x, y) = was.at(x - 55, y - 25);
    d->presentDamage(screen, second);
    settle(*d);
    d->sync();
    // The window covers the full monitor, not just the 318 columns that hold blocks.
    EXPECT_EQ(client->geometry(d->coverWindow()), (Rect{0, 0, kWidth, kHeight}));
    const Framebuffer shown = client->screen();
    std::size_t wrong = 0;
    // Columns 0 to 317 are 106 blocks of 3; columns 318 and 319 must be black so that nothing of
    // the desktop shows at the edge.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) wrong += shown.at(x, y) != (x < 318 ? screen.at(x / 3, y / 3) : 0u);
    EXPECT_EQ(wrong, 0u) << "pixels not shown three times their size";

    // 122 / 3 = 40 and 92 / 3 = 30, rounded down: a position inside a block maps to the block's
    // pixel.
    ASSERT_EQ(xdotool({"mousemove", "122", "92"}), 0);
    InputEvents events = collect(*d, [](const InputEvents& e) { return !e.empty(); });
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().pos, (Point{40, 30}));
    EXPECT_EQ(d->pointerPosition(), (Point{40, 30}));
    // The warp takes screen pixels and the position is read back in them, so the round trip
    // through the monitor's coordinates must not shift the pointer.
    d->warpPointer({10, 20});
    d->sync();
    EXPECT_EQ(d->pointerPosition(), (Point{10, 20}));
}

// The server enlarges the screen; one that cannot shows it 1:1, in both modes.
TEST_F(X11DisplayTest, WithoutRenderTheScreenIsTheMonitorAtAnyScale) {
    startServer({.width = kWidth, .height = kHeight, .render = false});
    // A fatal assertion inside startServer() does not end this test, so it is asked for here.
    if (HasFatalFailure()) return;
    X11Display::Options options;
    options.scale = 2;
    auto d = open(options);
    ASSERT_TRUE(d);
    // With the scale applied these would be 160 and 120.
    EXPECT_EQ(d->width(), kWidth);
    EXPECT_EQ(d->height(), kHeight);
}

// Sends the message a window manager sends when the user closes a window. The display must pass it
// on as a request to the program.
TEST_F(X11DisplayTest, ClosingAWindowFromOutsideAsksTheProgramToCloseIt) {
    auto d = open();
    ASSERT_TRUE(d);
    d->topLevelsChanged({dialog(0x20, {30, 40, 130, 100}, "A", 0, true)});
    d->sync();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = d->windowOf(0x20);
    e.xclient.message_type = XInternAtom(client->display(), "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(client->display(), "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is the display under test.
    XSendEvent(client->display(), e.xclient.window, False, NoEventMask, &e);
    XSync(client->display(), False);
    InputEvents events = collect(*d, [](const InputEvents& e) { return !e.empty(); });
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::CloseRequest);
    // The program's own handle, not the X window's id.
    EXPECT_EQ(events[0].window, 0x20);
}

// Where the display told the program to move its windows to, in order.
std::vector<Point> moves(const InputEvents& events, WORD handle) {
    // Stays empty when the display reported no move for this handle.
    std::vector<Point> to;
    for (const InputEvent& e : events)
        if (e.kind == InputEvent::Kind::Moved && e.window == handle) to.push_back(e.pos);
    return to;
}

struct PutElsewhere {
    const char* name;
    // Monitor pixels per screen pixel; `put` works in monitor pixels, `movedTo` is in screen
    // pixels.
    int scale;
    // What happens to the window (at 30,40, 100 by 60 screen pixels) after it is shown.
    std::function<void(XClient&, X11Display&, ::Window)> put;
    // Empty where the program must not be told of a move.
    std::vector<Point> movedTo;  // where the program is told the window went
};

void PrintTo(const PutElsewhere& c, std::ostream* os) { *os << c.name; }

// One case for each way a window can come to stand somewhere else.
class X11PutElsewhereTest : public X11DisplayTest, public ::testing::WithParamInterface<PutElsewhere> {};

TEST_P(X11PutElsewhereTest, TheProgramMovesTheWindowWhereItShows) {
    const PutElsewhere& c = GetParam();
    X11Display::Options options;
    options.scale = c.scale;
    auto d = open(options);
    ASSERT_TRUE(d);
    d->topLevelsChanged({dialog(0x20, {30, 40, 130, 100}, "A", 0, true)});
    // Takes in the notices of the window's first showing, so that the events gathered later stem
    // from `put`.
    settle(*d);
    c.put(*client, *d, d->windowOf(0x20));
    XSync(client->display(), False);
    InputEvents events;
    // Waits the full time and does not stop at the first move, since a second, unwanted one must
    // be caught as well.
    const std::uint64_t end = d->now() + 300;
    while (d->now() < end) d->wait(end, events);
    EXPECT_EQ(moves(events, 0x20), c.movedTo);
}

// The position counts from the window's parent: the root, or the frame once the window has been
// put in one.
void moveTo(XClient& client, ::Window w, int x, int y) { XMoveWindow(client.display(), w, x, y); }

// Expected places: 300,-20 is pulled back to 320 - 100 = 220 and 0, so that the window lies on the
// screen in full; at scale 2, 101,41 becomes 50,20, rounded down.
INSTANTIATE_TEST_SUITE_P(
    Table, X11PutElsewhereTest,
    ::testing::Values(
        PutElsewhere{"ByAnotherClient", 1, [](XClient& c, X11Display&, ::Window w) { moveTo(c, w, 100, 120); },
                     {{100, 120}}},
        PutElsewhere{"PartlyOffTheScreenItIsKeptOnIt", 1,
                     [](XClient& c, X11Display&, ::Window w) { moveTo(c, w, 300, -20); }, {{220, 0}}},
        PutElsewhere{"ScaledAtTheScreenPixelUnderItsCorner", 2,
                     [](XClient& c, X11Display&, ::Window w) { moveTo(c, w, 101, 41); }, {{50, 20}}},
        // Inside a frame the window's own notices count from the frame; the manager's, sent as
        // ICCCM asks, from the root.
        PutElsewhere{"InAFrameByTheManagersNoticeAlone", 1,
                     [](XClient& c, X11Display&, ::Window w) {
                         ::Display* x = c.display();
                         ::Window frame = XCreateSimpleWindow(x, c.root(), 50, 60, 100, 60, 0, 0, 0);
                         XMapWindow(x, frame);
                         // From here on the window's real ConfigureNotify events carry positions
                         // within the frame.
                         XReparentWindow(x, w, frame, 0, 0);
                         // The window now stands at 5,5 in a frame at 50,60, so at 55,65 on the
                         // root. The server's own notice says 5,5; a display that believed it
                         // would report that as a second move.
                         moveTo(c, w, 5, 5);
                         // The notice the window manager owes the client, with the position on the
                         // root. Events sent with XSendEvent are marked as such, which lets the
                         // receiver tell it from the server's.
                         XEvent notice{};
                         notice.xconfigure.type = ConfigureNotify;
                         notice.xconfigure.event = notice.xconfigure.window = w;
                         notice.xconfigure.x = 55, notice.xconfigure.y = 65;
                         notice.xconfigure.width = 100, notice.xconfigure.height = 60;
                         // Goes to the clients that have selected structure events on the window.
                         XSendEvent(x, w, False, StructureNotifyMask, &notice);
                     },
                     {{55, 65}}},
        // Its own moves come back as notices too, each after the last request, as they were
        // asked: none of them moves the window again.
        PutElsewhere{"ItsOwnMovesInARow", 1,
                     [](XClient&, X11Display& d, ::Window) {
                         // Two moves without a wait between them: when the notice for 60,40 is
                         // read, 90,40 has already been asked for. Taken for someone else's doing,
                         // the old notice would send the window back.
                         d.topLevelsChanged({dialog(0x20, {60, 40, 160, 100}, "A", 0, true)});
                         d.topLevelsChanged({dialog(0x20, {90, 40, 190, 100}, "A", 0, true)});
                         d.sync();
                     },
                     {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Another client moves the window, and the click follows before the display has handled the
// notice. The click must be placed by where the window is now, and the program's answer to the
// move must not cause another request.
TEST_F(X11DisplayTest, PointerInAWindowPutElsewhereCountsFromWhereItShows) {
    // Started before the display opens, so that its configure requests are recorded from the
    // beginning.
    tivoran::test::XRequestLog configures(server->name(), tivoran::test::XRequestLog::kConfigureWindow);
    ASSERT_TRUE(configures.logging()) << "the X server records no requests";
    auto d = open();
    ASSERT_TRUE(d);
    d->topLevelsChanged({dialog(0x20, {30, 40, 130, 100}, "A", 0, true)});
    d->sync();
    XMoveWindow(client->display(), d->windowOf(0x20), 100, 120);
    XSync(client->display(), False);
    ASSERT_EQ(xdotool({"mousemove", "110", "125", "click", "1"}), 0);
    InputEvents events = collect(*d, [](const InputEvents& e) {
        return !e.empty() && e.back().kind == InputEvent::Kind::ButtonUp;
    });
    EXPECT_EQ(moves(events, 0x20), std::vector<Point>{(Point{100, 120})});
    auto down = std::find_if(events.begin(), events.end(),
                             [](const InputEvent& i) { return i.kind == InputEvent::Kind::ButtonDown; });
    ASSERT_NE(down, events.end());
    // The click is at 10,5 in the window, now at 100,120 (plus any rounding there is none of at
    // scale 1). Counted from the old place it would come out as 40,45.
    EXPECT_EQ(down->pos, (Point{110, 125}));
    EXPECT_EQ(down->button, win16::MouseButton::Left);
    // The program moves it there, and no request to move it goes back.
    const auto asked = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the record comes on its own connection
        return configures.times().size();
    };
    // Count before the program answers; it already includes what was asked for the first showing.
    const std::size_t before = asked();
    // The program adopts the place it was told. Sending that back as a move could fight with
    // whoever put the window there.
    d->topLevelsChanged({dialog(0x20, {100, 120, 200, 180}, "A", 0, true)});
    d->sync();
    EXPECT_EQ(asked(), before);
}

TEST_F(X11DisplayTest, PointerEventsMadeBeforeAMoveBelongToTheOldPlace) {
    std::string error;
    auto connection = win16::X11Connection::open(server->name(), error);
    ASSERT_TRUE(connection) << error;
    // Uses the window class directly on a connection, without a display around it, so the serial
    // numbers can be controlled exactly.
    win16::X11TopLevelWindow w(*connection, {{0, 0, kWidth, kHeight}, 1}, false);
    w.update(dialog(0x20, {10, 20, 110, 120}, "A"), None);
    // An event carries the serial of the last request the server had done when it made it.
    const unsigned long beforeTheMove = NextRequest(connection->display()) - 1;
    // The move is sent with a serial higher than the one noted above, which separates events made
    // before it from those made after.
    w.update(dialog(0x20, {200, 100, 300, 200}, "A"), None);
    // The serial of the next request, so an event carrying it was made with the move done.
    const unsigned long afterTheMove = NextRequest(connection->display());
    // The window already counts as moved, yet an event with the older serial must still be placed
    // by the old corner; otherwise a click made just before a move would land 190 pixels off.
    EXPECT_EQ(w.toScreen(beforeTheMove, {0, 0}), (Point{10, 20}));
    EXPECT_EQ(w.toScreen(afterTheMove, {0, 0}), (Point{200, 100}));
    EXPECT_EQ(w.rect(), (Rect{200, 100, 300, 200}));
}

TEST_F(X11DisplayTest, WaitSleepsUntilTheDeadlineWithoutSpinning) {
    auto d = open();
    ASSERT_TRUE(d);
    // CPU time is measured, not the clock: sleeping costs next to nothing, while a loop that
    // polled without rest would use close to the whole 300 ms.
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const std::uint64_t deadline = d->now() + 300;
    InputEvents events;
    while (d->now() < deadline) d->wait(deadline, events);
    getrusage(RUSAGE_SELF, &after);
    EXPECT_TRUE(events.empty());
    auto ms = [](const rusage& r) {
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
    };
    EXPECT_LT(ms(after) - ms(before), 50.0) << "CPU time spent waiting 300 ms";
}

// The parameter is the number of the signal.
class X11SignalTest : public X11DisplayTest, public ::testing::WithParamInterface<int> {};

TEST_P(X11SignalTest, TerminationSignalEndsTheWaitAsAClosedSaver) {
    {
        // Opened in a block of its own, so that the display is gone before the signal's handler is
        // looked at.
        auto d = open();
        ASSERT_TRUE(d);
        // raise() returns only after the handler has run, so the signal comes before the wait
        // begins. The wait has to notice it nevertheless.
        std::raise(GetParam());
        InputEvents events;
        try {
            // No deadline: if the signal were lost, this would not return by itself.
            d->wait(std::nullopt, events);
            ADD_FAILURE() << "the wait went on after the signal";
        } catch (const RunStopped& stop) {
            // Status 0 with no message, as when the user ends the saver, in contrast to the 2 of a
            // lost guard.
            EXPECT_EQ(stop.status, 0);
            EXPECT_EQ(stop.message, "");
        }
    }
    struct sigaction now{};
    // With a null new action the call only reads the present one.
    sigaction(GetParam(), nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "the handler outlived the display";
}

// The signals are plain integers here, so the names are spelled out for the test report.
INSTANTIATE_TEST_SUITE_P(TermAndInt, X11SignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "SIGTERM" : "SIGINT"; });

// The write end of a pipe goes to the display and the read end stays here. The read end reports a
// hang-up once the last write end is closed, which shows the exact step at which the display lets
// go.
TEST_F(X11DisplayTest, SleepLockClosesOnceTheCoverShowsThePicture) {
    int fds[2];
    // Close-on-exec keeps programs started from here from inheriting the write end; a copy in a
    // child would hold back the hang-up.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    // As xss-lock hands it over: the display takes it from the environment when it opens.
    ::setenv("XSS_SLEEP_LOCK_FD", std::to_string(fds[1]).c_str(), 1);
    auto d = openGuarded(X11Display::Options{});
    ::unsetenv("XSS_SLEEP_LOCK_FD");
    ASSERT_TRUE(d);
    auto closed = [&] {
        // Polls with no timeout, so it tells the state at this moment. The hang-up flag is
        // reported without being asked for.
        pollfd p{fds[0], POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
    };
    Framebuffer screen = testPattern(kWidth, kHeight, 4);
    // Presented while there is no cover: such a picture must not count as the one that lets the
    // machine sleep.
    d->presentDamage(screen, drawnDamage(Region(screen.bounds())));
    EXPECT_FALSE(closed()) << "no cover yet";
    cover(*d);
    EXPECT_FALSE(closed()) << "covered, but not yet with the picture";
    d->presentDamage(screen, drawnDamage(Region(screen.bounds())));
    // Checked right after the present, with no wait between, so the descriptor must be closed
    // within that call.
    EXPECT_TRUE(closed());
    ::close(fds[0]);
}

// Two requests on windows that do not exist must give one line in the log, and the connection must
// stay usable, where Xlib's default handler would end the process.
TEST_F(X11DisplayTest, AnXErrorIsLoggedOnceAndTheConnectionGoesOn) {
    std::string error;
    auto connection = win16::X11Connection::open(server->name(), error);
    ASSERT_TRUE(connection) << error;
    testing::internal::CaptureStderr();
    XMapWindow(connection->display(), 0x7FFFFF);
    XMapWindow(connection->display(), 0x7FFFFE);
    // Errors come back from the server later than the requests. The sync brings both in while
    // stderr is still being captured.
    XSync(connection->display(), False);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("BadWindow"), std::string::npos) << errors;
    // succeeds() has to wait for the server's answer to tell that the request failed; the
    // following call shows that the failure does not stick to later ones.
    EXPECT_FALSE(connection->succeeds([&] { XMapWindow(connection->display(), 0x7FFFFD); }));
    EXPECT_TRUE(connection->succeeds([&] { XNoOp(connection->display()); }));
}

}  // namespace
