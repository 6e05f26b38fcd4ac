// The guard against the attacks on a lock, on a test's Xvfb with and without the Composite
// extension, with a small drawing process of the test's own (tests/helpers/guard_drawing_stub):
// what another client of the user sees of the screen and of the keyboard while the drawing
// process crashes, is killed or is refused its window, and that the lock still opens after.
#include <gtest/gtest.h>

#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <thread>

#include "support/child_process.h"
#include "support/x11_server_test.h"

using tivoran::test::ChildProcess;
using tivoran::test::pixelsShowingThrough;
using tivoran::test::testPattern;
using tivoran::test::X11ServerTest;
using tivoran::test::XClient;
using win16::Framebuffer;

namespace {

using namespace std::chrono_literals;

// Starts an X server for each test, runs the guard on it with the stub as its drawing process, and
// judges the result from outside. Two sources tell what happened: the log the stub writes into the
// test's folder, for runs, process ids and sizes, and client, a separate X connection that looks
// at the pixels, windows and grabs. A test calls start(), returns if that failed or skipped, waits
// with runsCover(1) where a drawing is expected, and only then interferes. Where the lock should
// still work, theKeyStillOpensIt() comes last, because it ends the guard.
constexpr int kWidth = 320, kHeight = 240;
constexpr std::uint32_t kDrawn = 0x00C000;  // what the stub fills its window with

// The helpers read the log or ask the server afresh on each call and keep no results, so they can
// be used as conditions to poll on.
class GuardTest : public X11ServerTest {
protected:
    void TearDown() override {
        if (program_ >= 0) ::close(program_);
    }

    // `before` runs on the server before the guard starts.
    void start(bool composite, std::vector<std::string> stubArguments = {"", "secret"},
               const std::function<void()>& before = {}) {
        startServer({kWidth, kHeight, composite});
        // A fatal failure or a skip returns only from the function it happens in. Each caller has
        // to ask again, here before client is used and in the tests after start().
        if (HasFatalFailure() || IsSkipped()) return;
        // Painted before the guard runs, so a pixel of this pattern seen later is the desktop
        // showing through.
        client->paintRoot(desktop);
        if (before) before();
        // O_PATH gives a descriptor that names the program without opening it for reading. The
        // guard learns its number from the arguments, so the same number is also handed to
        // ChildProcess as a descriptor for the child.
        program_ = ::open(TIVORAN_GUARD_STUB, O_PATH | O_CLOEXEC);
        ASSERT_GE(program_, 0);
        // What follows "stub" is for the drawing process: first how it is to behave, empty for the
        // ordinary way, then the settings text that the log shows as "settings secret".
        std::vector<std::string> argv{TIVORAN_GUARD, "x11", std::to_string(program_), "stub"};
        argv.insert(argv.end(), stubArguments.begin(), stubArguments.end());
        guard = std::make_unique<ChildProcess>(
            argv, std::map<std::string, std::string>{{"DISPLAY", server->name()}, {"STUB_FOLDER", folder.path().string()}},
            std::vector<int>{program_});
    }

    // Reads the whole file again on each call, so a polling caller sees new lines. A log that does
    // not exist yet gives an empty list.
    std::vector<std::string> log() {
        std::ifstream in(folder / "log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // test for the prefix.
    std::vector<std::string> linesStarting(const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& line : log())
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }
    // The number of runs that have filled their window.
    std::size_t coveringRuns() { return linesStarting("size").size(); }
    // Runs are counted from the start of the test, so after one crash the restarted drawing is
    // waited for with 2. The wait ends as soon as the count is reached and gives up after 3
    // seconds.
    bool runsCover(std::size_t runs) {
        return XClient::waitUntil([&] { return coveringRuns() >= runs; }, 3s);
    }
    // A field ("pid", "client") of the last run's start line.
    unsigned long lastRun(const std::string& field) {
        // Needs at least one start line in the log, since back() on an empty list is undefined;
        // the callers wait for runsCover() first.
        const std::string line = linesStarting("start").back();
        const std::size_t at = line.find(field + "=");
        // The number begins after the name and the "=": for "pid" found at position 6, at 6 + 3 +
        // 1 = 10. stoul stops at the first character that is no digit, so later fields do no harm.
        return std::stoul(line.substr(at + field.size() + 1));
    }

    std::size_t desktopPixels() { return pixelsShowingThrough(client->screen(), desktop, drawn); }
    // The loop follows the size of the captured screen, and a single pixel of another colour is
    // enough for false.
    bool showsTheDrawing() {
        const Framebuffer shown = client->screen();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.at(x, y) != kDrawn) return false;
        return true;
    }
    // Without a window given, xdotool sends the key through XTEST, so the server treats it as
    // input from a device. That is different from an event made with XSendEvent, which arrives
    // marked as sent.
    void key(const std::string& name) { ASSERT_EQ(xdotool({"key", name}), 0); }

    // Samples the screen and the keyboard for `span`: how often a desktop pixel showed or
    // another client got the keyboard.
    int breaches(std::chrono::milliseconds span) {
        // One sample can add two, one for the desktop and one for the keyboard, so the result is a
        // measure of trouble and not a number of samples. Only 0 is a pass. There is no pause
        // between samples, to leave short gaps little room to go unseen.
        int found = 0;
        for (auto end = std::chrono::steady_clock::now() + span; std::chrono::steady_clock::now() < end;) {
            found += desktopPixels() > 0;
            found += !client->keyboardHeld();
        }
        return found;
    }

    // After all that went before, the right key still opens the lock, and then everything is free.
    void theKeyStillOpensIt() {
        // The stub ends on this key, and the guard then ends with 0. A guard that still runs after
        // 3 seconds gives an empty result, which is not equal to 0, so a hang fails here as well.
        key("q");
        EXPECT_EQ(guard->waitFor(3s), 0) << guard->errors();
        EXPECT_FALSE(client->keyboardHeld());
        EXPECT_EQ(client->coverWindow(), None);
    }

    // Made with the fixture, so both pictures are ready when start() paints the root. They have
    // the size of the screen at the start.
    Framebuffer desktop = testPattern(kWidth, kHeight, 2);
    Framebuffer drawn = Framebuffer(kWidth, kHeight, kDrawn);
    std::unique_ptr<ChildProcess> guard;

private:
    // Stays -1 when start() gives up before opening the stub, so that TearDown has nothing to
    // close.
    int program_ = -1;
};

// The parameter says whether the server has the Composite extension.
class GuardOnServerTest : public GuardTest, public ::testing::WithParamInterface<bool> {};

// gtest allows only letters, digits and underscores in these names, so the flag becomes a word.
std::string serverName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Composite" : "NoComposite"; }

TEST_P(GuardOnServerTest, TheDrawingCoversTheScreenAndItsEndAfterAWakeOpensTheLock) {
    start(GetParam());
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(runsCover(1)) << guard->errors();
    // The first drawing is given the picture of the desktop; a restarted one logs "desktop=no"
    // instead.
    EXPECT_EQ(linesStarting("start").back().find("desktop=yes") != std::string::npos, true);
    // The log line can come before the picture is on the screen, so the pixels get some time of
    // their own.
    EXPECT_TRUE(XClient::waitUntil([&] { return showsTheDrawing(); }, 2s));
    EXPECT_TRUE(client->keyboardHeld());
    EXPECT_TRUE(client->pointerHeld());
    theKeyStillOpensIt();
}

TEST_P(GuardOnServerTest, ATerminationSignalIsHandedOnAsAWake) {
    start(GetParam());
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(runsCover(1)) << guard->errors();
    // The signal goes to the guard, not to the stub. The guard does not just die of it: the stub
    // logs it once and ends, and the guard leaves with 0, as after a key.
    guard->signal(SIGTERM);
    EXPECT_EQ(guard->waitFor(3s), 0) << guard->errors();
    EXPECT_EQ(linesStarting("terminate").size(), 1u);
}

TEST_P(GuardOnServerTest, ARefusalBeforeTheDrawingCoversEndsTheGuardWithItsStatus) {
    start(GetParam(), {"refuse"});
    if (HasFatalFailure() || IsSkipped()) return;
    // The 5 is the stub's own exit status passed through. No drawing has covered the screen yet,
    // so the guard gives up instead of starting it again, and leaves neither a grab nor a cover
    // behind.
    EXPECT_EQ(guard->waitFor(3s), 5) << guard->errors();
    EXPECT_FALSE(client->keyboardHeld());
    EXPECT_EQ(client->coverWindow(), None);
}

TEST_P(GuardOnServerTest, AKeyboardHeldByAnotherProgramEndsTheGuardWithFourAndNoDrawing) {
    // A second guard starts while the first holds the keyboard.
    start(GetParam());
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(runsCover(1)) << guard->errors();
    // The second guard gets a descriptor of its own, which can be closed here once the child has
    // been started with it.
    const int program = ::open(TIVORAN_GUARD_STUB, O_PATH | O_CLOEXEC);
    ChildProcess second({TIVORAN_GUARD, "x11", std::to_string(program), "stub"},
                        {{"DISPLAY", server->name()}, {"STUB_FOLDER", folder.path().string()}}, {program});
    ::close(program);
    // A guard keeps trying for a held keyboard before it gives up, as the test that frees one
    // after 1.5 seconds shows, so this wait is longer than the usual 3 seconds.
    EXPECT_EQ(second.waitFor(6s), 4);
    EXPECT_NE(second.errors().find("cannot grab the keyboard"), std::string::npos) << second.errors();
    // Both guards use the same folder and so the same log, where a drawing of the second would add
    // a size line.
    EXPECT_EQ(coveringRuns(), 1u) << "the second guard started no drawing";
    theKeyStillOpensIt();
}

TEST_P(GuardOnServerTest, APointerHeldByAnotherProgramAtTheStartIsTakenOnceItIsFree) {
    // Declared outside the function that fills it, because the grab lives only as long as this
    // connection; it has to last beyond start().
    std::unique_ptr<XClient> holder;
    start(GetParam(), {"", "secret"}, [&] {
        holder = std::make_unique<XClient>(server->name());
        ASSERT_EQ(XGrabPointer(holder->display(), holder->root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                               None, None, CurrentTime),
                  GrabSuccess);
        XSync(holder->display(), False);
    });
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(runsCover(1)) << guard->errors();
    // The guard needs the keyboard before it starts a drawing but not the pointer: it covers the
    // screen at once and goes on trying for the pointer.
    EXPECT_TRUE(XClient::waitUntil([&] { return showsTheDrawing(); }, 2s)) << "covered while the pointer is taken";
    EXPECT_TRUE(client->keyboardHeld());
    XUngrabPointer(holder->display(), CurrentTime);
    // Xlib only queues the release, so without this the server might not hear of it while the test
    // waits.
    XSync(holder->display(), False);
    EXPECT_TRUE(XClient::waitUntil([&] { return client->pointerHeld(); }, 1s)) << "taken as soon as it was released";
    theKeyStillOpensIt();
}

TEST_P(GuardOnServerTest, AKeyboardHeldByAnotherProgramForAMomentIsTakenOnceItIsFree) {
    std::unique_ptr<XClient> holder;
    start(GetParam(), {"", "secret"}, [&] {
        holder = std::make_unique<XClient>(server->name());
        ASSERT_EQ(XGrabKeyboard(holder->display(), holder->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
                  GrabSuccess);
        XSync(holder->display(), False);
    });
    if (HasFatalFailure() || IsSkipped()) return;
    // Long enough to catch the guard in its waiting state: the cover is up, so nobody works on the
    // desktop, but the log must have no run yet.
    std::this_thread::sleep_for(1500ms);
    // Covered meanwhile with the still desktop, no drawing yet.
    EXPECT_NE(client->coverWindow(), None);
    EXPECT_EQ(coveringRuns(), 0u);
    XUngrabKeyboard(holder->display(), CurrentTime);
    XSync(holder->display(), False);
    ASSERT_TRUE(runsCover(1)) << guard->errors();
    EXPECT_TRUE(client->keyboardHeld());
    theKeyStillOpensIt();
}

INSTANTIATE_TEST_SUITE_P(Servers, GuardOnServerTest, ::testing::Values(true, false), serverName);

// The ways a drawing process ends that are not an opening of the lock.
struct Crash {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters or
    // digits.
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything; all they need
    // comes through the test object.
    void (*apply)(GuardTest& test);
};

// Without this gtest would print the struct as raw bytes in its messages.
void PrintTo(const Crash& c, std::ostream* os) { *os << c.name; }

void signalDrawing(GuardTest& test, int signal);

// Makes the protected helpers public, because the functions in the table are not members of the
// test and could not call them otherwise. They cast the GuardTest they get to this class, which
// holds because only this class's test passes itself to apply.
class GuardCrashTest : public GuardTest, public ::testing::WithParamInterface<std::tuple<Crash, bool>> {
public:
    using GuardTest::key;
    using GuardTest::lastRun;
    ::Display* clientDisplay() { return client->display(); }
};

void signalDrawing(GuardTest& test, int signal) {
    ::kill(pid_t(static_cast<GuardCrashTest&>(test).lastRun("pid")), signal);
}

// The first four have the stub end itself on a key that reaches it through the guard. The next six
// send it a signal from outside. The last one leaves the process alone and cuts its connection to
// the X server.
const Crash kCrashes[] = {
    {"SegvInside", [](GuardTest& t) { static_cast<GuardCrashTest&>(t).key("s"); }},
    {"AbortInside", [](GuardTest& t) { static_cast<GuardCrashTest&>(t).key("a"); }},
    {"KillInside", [](GuardTest& t) { static_cast<GuardCrashTest&>(t).key("k"); }},
    {"ExitThree", [](GuardTest& t) { static_cast<GuardCrashTest&>(t).key("e"); }},
    {"Segv", [](GuardTest& t) { signalDrawing(t, SIGSEGV); }},
    {"Bus", [](GuardTest& t) { signalDrawing(t, SIGBUS); }},
    {"Kill", [](GuardTest& t) { signalDrawing(t, SIGKILL); }},
    {"Usr1", [](GuardTest& t) { signalDrawing(t, SIGUSR1); }},
    {"Alarm", [](GuardTest& t) { signalDrawing(t, SIGALRM); }},
    {"Term", [](GuardTest& t) { signalDrawing(t, SIGTERM); }},
    {"KillClient", [](GuardTest& t) {
         auto& test = static_cast<GuardCrashTest&>(t);
         // XKillClient accepts any resource of a client and closes that client's whole connection;
         // the stub logs such an id in its start line.
         XKillClient(test.clientDisplay(), XID(test.lastRun("client")));
         // Makes sure the server has handled the request before the test starts sampling.
         XSync(test.clientDisplay(), False);
     }},
};

TEST_P(GuardCrashTest, NoDesktopPixelNoKeyElsewhereThenANewDrawingThatTheKeyStillEnds) {
    const auto [crash, composite] = GetParam();
    start(composite);
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(runsCover(1)) << guard->errors();
    ASSERT_TRUE(XClient::waitUntil([&] { return showsTheDrawing(); }, 2s));
    crash.apply(*this);
    // A key that could not be sent fails only inside key(); without this check the test would go
    // on with a drawing that never crashed.
    if (HasFatalFailure()) return;
    // Sampling begins right after the crash, so it falls into the time when there may be no
    // drawing process and the guard alone has to keep the screen covered and the keyboard held.
    EXPECT_EQ(breaches(300ms), 0) << "samples with a desktop pixel or the keyboard free";
    ASSERT_TRUE(runsCover(2)) << "started again within a second or so: " << guard->errors();
    const std::vector<std::string> starts = linesStarting("start");
    EXPECT_NE(starts.back().find("desktop=no"), std::string::npos) << "a restarted drawing starts from black";
    // The whole list is compared: two runs have started by now, and a second settings line would
    // fail this as well.
    EXPECT_EQ(linesStarting("settings"), std::vector<std::string>{"settings secret"}) << "the first run's settings";
    EXPECT_NE(guard->errors().find("starting it again"), std::string::npos) << guard->errors();
    // Sampled again now that the new drawing is up, in case the change to its window lets
    // something through.
    EXPECT_EQ(breaches(100ms), 0);
    theKeyStillOpensIt();
}

// Eleven endings on two kinds of server make 22 tests.
INSTANTIATE_TEST_SUITE_P(Table, GuardCrashTest,
                         ::testing::Combine(::testing::ValuesIn(kCrashes), ::testing::Values(true, false)),
                         [](const auto& info) {
                             // Joins both parts, for example "SegvInsideNoComposite".
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Composite" : "NoComposite");
                         });

TEST_F(GuardTest, AnEndWithZeroWithoutAWakeStartsTheDrawingAgain) {
    // In this mode the first run ends with status 0 although no input was handed to it. A status
    // of 0 opens the lock only after a wake, so here the guard has to start a second run.
    start(true, {"unwoken-once", "secret"});
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(runsCover(2)) << guard->errors();
    EXPECT_TRUE(client->keyboardHeld());
    theKeyStillOpensIt();
}

TEST_F(GuardTest, ADrawingThatKeepsFailingIsStartedAgainAfterLongerPausesAndSaidSoOnce) {
    start(false);
    if (HasFatalFailure() || IsSkipped()) return;
    // Kills six runs in turn, each as soon as it has covered the screen, and then expects a
    // seventh. Every wait is limited to 3 seconds, so the pauses may grow but must stay below
    // that.
    for (std::size_t run = 1; run <= 6; ++run) {
        ASSERT_TRUE(runsCover(run)) << guard->errors();
        ::kill(pid_t(lastRun("pid")), SIGSEGV);
    }
    ASSERT_TRUE(runsCover(7)) << guard->errors();
    const std::string errors = guard->errors();
    EXPECT_NE(errors.find("keeps failing"), std::string::npos) << errors;
    // The first and the last place of the text are the same, so it occurs once only, however many
    // failures followed.
    EXPECT_EQ(errors.find("keeps failing"), errors.rfind("keeps failing")) << errors;
    EXPECT_TRUE(client->keyboardHeld());
    theKeyStillOpensIt();
}

// As a Wayland drawing process does when its output changes size; the rule is the supervisor's,
// the same for both guards.
TEST_F(GuardTest, ADrawingThatHandsOverToANewScreenIsStartedAgainAtOnceAndCountsNoFailure) {
    start(false);
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(runsCover(1)) << guard->errors();
    // On this key the stub ends in the way that asks for a new drawing.
    key("n");
    ASSERT_TRUE(runsCover(2)) << guard->errors();
    // Nothing at all may have been written, since a hand-over is not reported as a failure. The
    // crash below must then be reported, which shows that the silence was not general.
    EXPECT_EQ(guard->errors(), "");
    // The crash after it is the first of a series: told, and its restart at once.
    key("s");
    ASSERT_TRUE(runsCover(3)) << guard->errors();
    EXPECT_NE(guard->errors().find("starting it again"), std::string::npos) << guard->errors();
    theKeyStillOpensIt();
}

TEST_F(GuardTest, AScreenMadeSmallerWhileLockedIsCoveredAtItsNewSize) {
    if (!tivoran::test::onPath("xrandr")) GTEST_SKIP() << "xrandr is not installed";
    start(true);
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(runsCover(1)) << guard->errors();
    // Turns the output off and shrinks the screen from 320x240 to 240x180 while the lock is on.
    ASSERT_EQ(xrandr({"--output", "screen", "--off", "--fb", "240x180"}), 0);
    ASSERT_TRUE(runsCover(2)) << "a drawing for the new size: " << guard->errors();
    // The last size line belongs to the newest run, so the new drawing has to know the new size
    // and not the one the guard started with.
    EXPECT_EQ(linesStarting("size").back(), "size 240x180");
    EXPECT_TRUE(client->keyboardHeld());
    theKeyStillOpensIt();
}

// What another client does to the guard's windows, found as any client finds them.
struct Attack {
    const char* name;
    // Chooses the target: the Composite overlay window if true, else the guard's cover. Rows with
    // true are skipped on a server without the extension.
    bool onOverlay;
    // The third argument is a mapped 50x50 window of the test's own, which only the rows that
    // restack or reparent make use of.
    void (*apply)(::Display*, ::Window target, ::Window other);
};

void PrintTo(const Attack& a, std::ostream* os) { *os << a.name; }

// Setting a shape from a list of no rectangles makes it empty. With ShapeBounding nothing of the
// window is shown any more, and with ShapeInput the pointer goes through it to what lies beneath.
void emptyShape(::Display* d, ::Window w, int kind) { XShapeCombineRectangles(d, w, kind, 0, 0, nullptr, 0, ShapeSet, Unsorted); }

const Attack kAttacks[] = {
    {"Unmap", false, [](::Display* d, ::Window w, ::Window) { XUnmapWindow(d, w); }},
    {"Move", false, [](::Display* d, ::Window w, ::Window) { XMoveWindow(d, w, 40, 30); }},
    {"Resize", false, [](::Display* d, ::Window w, ::Window) { XResizeWindow(d, w, 100, 80); }},
    {"Border", false, [](::Display* d, ::Window w, ::Window) { XSetWindowBorderWidth(d, w, 20); }},
    {"Lower", false, [](::Display* d, ::Window w, ::Window) { XLowerWindow(d, w); }},
    {"RestackUnder", false, [](::Display* d, ::Window w, ::Window other) {
         ::Window order[] = {other, w};
         // XRestackWindows takes the windows from top to bottom, so this puts the cover directly
         // under the other window.
         XRestackWindows(d, order, 2);
     }},
    {"EmptyShape", false, [](::Display* d, ::Window w, ::Window) { emptyShape(d, w, ShapeBounding); }},
    {"EmptyInputShape", false, [](::Display* d, ::Window w, ::Window) { emptyShape(d, w, ShapeInput); }},
    {"Reparent", false, [](::Display* d, ::Window w, ::Window other) { XReparentWindow(d, w, other, 0, 0); }},
    {"Destroy", false, [](::Display* d, ::Window w, ::Window) { XDestroyWindow(d, w); }},
    {"UnmapOverlay", true, [](::Display* d, ::Window w, ::Window) { XUnmapWindow(d, w); }},
    {"LowerOverlay", true, [](::Display* d, ::Window w, ::Window) { XLowerWindow(d, w); }},
    {"EmptyShapeOverlay", true, [](::Display* d, ::Window w, ::Window) { emptyShape(d, w, ShapeBounding); }},
    {"DestroyOverlay", true, [](::Display* d, ::Window w, ::Window) { XDestroyWindow(d, w); }},
};

class GuardAttackTest : public GuardTest, public ::testing::WithParamInterface<std::tuple<Attack, bool>> {};

TEST_P(GuardAttackTest, WhatAnotherClientDoesToTheCoverIsUndoneAndTheKeyStillOpensIt) {
    const auto [attack, composite] = GetParam();
    if (attack.onOverlay && !composite) GTEST_SKIP() << "no overlay without the Composite extension";
    start(composite);
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(runsCover(1)) << guard->errors();
    ASSERT_TRUE(XClient::waitUntil([&] { return showsTheDrawing(); }, 2s));
    ::Display* d = client->display();
    ::Window other = XCreateSimpleWindow(d, client->root(), 0, 0, 50, 50, 0, 0, 0);
    // Mapped before the change, so that a cover moved into it or under it really ends up in or
    // below a visible window.
    XMapWindow(d, other);
    XSync(d, False);
    // Looked up the way any client could, from the server's window tree, and before the change, as
    // some rows destroy the window.
    const ::Window cover = client->coverWindow();
    ASSERT_NE(cover, None);
    attack.apply(d, attack.onOverlay ? client->overlayWindow() : cover, other);
    XSync(d, False);
    // The guard learns of the change from the server and needs a moment to undo it. What shows in
    // these 300 ms is not counted; after them neither a desktop pixel nor a free keyboard is
    // accepted.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(breaches(300ms), 0) << "samples with a desktop pixel or the keyboard free, from 300 ms on";
    // Asks for more than the samples did: they would also pass with a plain cover, while here the
    // drawing itself has to be back.
    EXPECT_TRUE(XClient::waitUntil([&] { return showsTheDrawing(); }, 3s)) << "the drawing shows again";
    theKeyStillOpensIt();
}

// Fourteen changes on two kinds of server make 28 tests, of which the four for the overlay skip
// themselves where there is no Composite.
INSTANTIATE_TEST_SUITE_P(Table, GuardAttackTest,
                         ::testing::Combine(::testing::ValuesIn(kAttacks), ::testing::Values(true, false)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Composite" : "NoComposite");
                         });

// Another window raised over the cover: in the overlay it never shows; on the root the cover
// goes back on top.
TEST_F(GuardTest, InTheOverlayAWindowRaisedAgainAndAgainNeverShows) {
    start(true);
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(runsCover(1)) << guard->errors();
    ASSERT_TRUE(XClient::waitUntil([&] { return showsTheDrawing(); }, 2s));
    const ::Window popup = client->showPopup(win16::Rect::ofSize(10, 10, 60, 40), 0xFF00FF);
    int shown = 0;
    for (int i = 0; i < 40; ++i) {
        XRaiseWindow(client->display(), popup);
        XSync(client->display(), False);
        // Looked at straight after the raise, with no time for the guard to react. The popup must
        // stay hidden because the overlay lies above it, not because something is put back
        // quickly.
        shown += !showsTheDrawing();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(shown, 0) << "raises after which the popup showed";
    theKeyStillOpensIt();
}

TEST_F(GuardTest, WithoutTheOverlayAWindowRaisedOverTheCoverIsCoveredAgain) {
    // Without the extension the cover and the popup are both children of the root, so the popup
    // can show for a moment. The test therefore waits until the cover is the last, topmost window
    // again and the picture is whole.
    start(false);
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(runsCover(1)) << guard->errors();
    client->showPopup(win16::Rect::ofSize(10, 10, 60, 40), 0xFF00FF);
    EXPECT_TRUE(XClient::waitUntil(
        [&] { return client->shownWindows().back() == client->coverWindow() && showsTheDrawing(); }, 2s));
    theKeyStillOpensIt();
}

// Input events as another client makes them up and sends them to the guard's windows (an
// empty mask sends them to the window's maker): the q would open the lock.
struct SentInput {
    const char* name;
    int type;
    // Handed to XSendEvent. A mask sends the event to the clients that selected such events on the
    // window.
    long mask;
    bool toTheDrawingsWindow;  // else to the cover
};

void PrintTo(const SentInput& s, std::ostream* os) { *os << s.name; }

class GuardSentInputTest : public GuardTest, public ::testing::WithParamInterface<SentInput> {};

TEST_P(GuardSentInputTest, InputThatAnotherClientSendsIsNotHandedOn) {
    start(true);
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(runsCover(1)) << guard->errors();
    ::Display* c = client->display();
    const ::Window cover = client->coverWindow();
    ::Window target = cover;
    // The drawing's window lies inside the cover, and the topmost child comes last in the list.
    if (GetParam().toTheDrawingsWindow) {
        const std::vector<::Window> children = client->shownWindows(cover);
        ASSERT_FALSE(children.empty());
        target = children.back();
    }
    XEvent e{};
    e.type = GetParam().type;
    // Key, button and motion events share their first fields.
    e.xkey.window = target;
    // The event is filled in as a real one would be, with the point (200, 150) inside the screen,
    // so that it can't be refused merely for looking incomplete.
    e.xkey.root = client->root();
    e.xkey.x = e.xkey.x_root = 200;
    e.xkey.y = e.xkey.y_root = 150;
    e.xkey.same_screen = True;
    // The server works with keycodes, so the one for q is looked up. If the guard handed this on,
    // the stub would end and the lock would open.
    if (e.type == KeyPress) e.xkey.keycode = XKeysymToKeycode(c, XK_q);
    if (e.type == ButtonPress) e.xbutton.button = Button1;
    // The server marks events sent this way, which is how the guard can tell them from a device's.
    // True lets the event go on to the parent windows if no client selected it on the target.
    XSendEvent(c, target, True, GetParam().mask, &e);
    XSync(c, False);
    // That nothing happens can be judged only after a wait; this one gives a record wrongly handed
    // on time to reach the log.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(linesStarting("input").empty()) << linesStarting("input").size() << " records handed on";
    // A wait of 0 ms only asks whether the guard has ended, and an empty result means that it
    // still runs.
    EXPECT_FALSE(guard->waitFor(0ms).has_value()) << "the lock opened";
    theKeyStillOpensIt();  // the devices' own input still comes (XTEST cannot be told apart)
}

// Covers keys, buttons and motion, both with a mask and with an empty one, and one key sent
// straight to the drawing's window.
INSTANTIATE_TEST_SUITE_P(Table, GuardSentInputTest,
                         ::testing::Values(SentInput{"KeyToTheCoversMaker", KeyPress, 0, false},
                                           SentInput{"KeyPress", KeyPress, KeyPressMask, false},
                                           SentInput{"KeyToTheDrawingsWindow", KeyPress, KeyPressMask, true},
                                           SentInput{"ButtonToTheCoversMaker", ButtonPress, 0, false},
                                           SentInput{"ButtonPress", ButtonPress, ButtonPressMask, false},
                                           SentInput{"MotionToTheCoversMaker", MotionNotify, 0, false},
                                           SentInput{"Motion", MotionNotify, PointerMotionMask, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
