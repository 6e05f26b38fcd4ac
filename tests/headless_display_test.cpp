// The headless screen: virtual time that stops at timer deadlines and script commands in the
// order they fall due, one command per wait, the input each command sends, and the files that
// 'shot' and 'windows' write.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_folder.h"
#include "support/drawn_damage.h"
#include "win16/display/headless/scripted_display.h"
#include "win16/display/png.h"

using tivoran::test::TempFolder;

using namespace win16;

namespace {

using Kind = InputEvent::Kind;

// Stands in for the program's side of the script. The tests compare what 'shot' and 'windows'
// write with these two members, and runAsProgram calls the code at once with this very object,
// which lets a callback test compare addresses.
class FakeHost : public ScriptHost {
public:
    // Smaller than the 64x48 display on purpose: a shot that comes back as 4x3 must have been
    // taken from the host, not from the display.
    Framebuffer picture{4, 3};
    std::string tree = "0x0001 WindowsScreenSaverClass id=0 \"\" 0,0 64x48 visible topmost\n";
    const Framebuffer& screen() override { return picture; }
    std::string windowTree() override { return tree; }
    void runAsProgram(const std::function<void(ScriptHost&)>& code) override { code(*this); }
};

// A script that does not parse is recorded as a failure with the parser's message, and an empty
// script is returned so that the calling test can still go on.
Script parsed(const std::string& text) {
    std::istringstream in(text);
    std::string error;
    auto script = parseScript(in, error);
    EXPECT_TRUE(script) << error;
    return script ? *script : Script{};
}

struct ScriptedRun {
    explicit ScriptedRun(Script script, std::time_t start = 1'000'000)
        : display(64, 48, Framebuffer(64, 48, 0x123456), start, std::move(script), host) {}
    explicit ScriptedRun(const std::string& text) : ScriptedRun(parsed(text)) {}

    // Each call starts a new list, so the result holds just what this one wait delivered.
    InputEvents wait(std::optional<std::uint64_t> deadline) {
        InputEvents events;
        display.wait(deadline, events);
        return events;
    }
    // For waits that must end the run. If the wait returns normally the test is marked as failed,
    // and the default stop returned here lets the caller's own checks run.
    RunStopped stopped(std::optional<std::uint64_t> deadline) {
        try {
            wait(deadline);
        } catch (const RunStopped& stop) {
            return stop;
        }
        ADD_FAILURE() << "the run went on";
        return {};
    }

    // Must stay declared before the display: members are built in this order and destroyed in
    // reverse, and the display's constructor is given the host.
    FakeHost host;
    ScriptedDisplay display;
};

// An event in words, for comparing lists.
std::string describe(const InputEvent& e) {
    // Indexed by the number of the event's kind, as kButton is by the button's, so both lists must
    // keep the order of their enums.
    static const char* const kKind[] = {"down", "up", "move", "press", "release"};
    static const char* const kButton[] = {"left", "right", "middle"};
    std::ostringstream out;
    out << kKind[int(e.kind)];
    if (e.kind == Kind::KeyDown || e.kind == Kind::KeyUp)
        out << " vk=" << int(e.vk) << " ch=" << int(e.character) << (e.alt ? " alt" : "");
    else
        out << ' ' << e.pos.x << ',' << e.pos.y << (e.kind == Kind::MouseMove ? "" : std::string(" ") + kButton[int(e.button)]);
    return out.str();
}

std::vector<std::string> describe(const InputEvents& events) {
    std::vector<std::string> out;
    for (const InputEvent& e : events) out.push_back(describe(e));
    return out;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(HeadlessDisplay, ADeadlineBeforeOrAtACommandComesFirst) {
    ScriptedRun run("at 100 key A\n");
    EXPECT_EQ(run.display.now(), 0u);

    EXPECT_TRUE(run.wait(50).empty());
    EXPECT_EQ(run.display.now(), 50u);
    EXPECT_TRUE(run.wait(100).empty());  // due at the command's time: the timer first
    EXPECT_EQ(run.display.now(), 100u);
    // The wait may last until 150, but it returns as soon as the command has sent its events, so
    // the clock stays at 100.
    EXPECT_EQ(run.wait(150).size(), 2u);  // then the key, at its own time
    EXPECT_EQ(run.display.now(), 100u);
}

TEST(HeadlessDisplay, WithoutDeadlineTimeJumpsToTheNextCommand) {
    ScriptedRun run("at 2500 key A\n");
    EXPECT_EQ(run.wait(std::nullopt).size(), 2u);
    EXPECT_EQ(run.display.now(), 2500u);
    // 2500 ms add two whole seconds to the start of 1'000'000; the remaining 500 ms do not show.
    EXPECT_EQ(run.display.wallClock(), 1'000'002);
}

TEST(HeadlessDisplay, AnOverdueDeadlineNeverTurnsTimeBack) {
    ScriptedRun run("at 100 key A\n");
    run.wait(80);
    // The deadline of 30 has already passed at 80: the wait returns at once, without events, and
    // the clock keeps its value.
    EXPECT_TRUE(run.wait(30).empty());
    EXPECT_EQ(run.display.now(), 80u);
}

TEST(HeadlessDisplay, OneCommandPerWait) {
    ScriptedRun run("at 10 key A\nat 10 key B\nat 10 click 1 1\n");
    EXPECT_EQ(describe(run.wait(std::nullopt)), (Lines{"down vk=65 ch=97", "up vk=65 ch=0"}));
    // B is due at 10, before the deadline of 11, so the command wins here. In the next wait the
    // deadline is also 10, the tie goes to the deadline, and the click is left for the wait after
    // it.
    EXPECT_EQ(describe(run.wait(11)), (Lines{"down vk=66 ch=98", "up vk=66 ch=0"}));
    EXPECT_TRUE(run.wait(10).empty());  // whatever falls due comes before the next command
    EXPECT_EQ(describe(run.wait(std::nullopt)), (Lines{"move 1,1", "press 1,1 left", "release 1,1 left"}));
    EXPECT_EQ(run.display.now(), 10u);
}

TEST(HeadlessDisplay, WhenTheScriptIsDoneTheRunStopsWithStatusThree) {
    ScriptedRun run("at 100 key A\n");
    run.wait(std::nullopt);
    EXPECT_TRUE(run.wait(100).empty());  // still due at the last command's time
    // 350 lies beyond the last command, so the display stops instead of jumping there, and the
    // message still names 100 ms.
    const RunStopped stop = run.stopped(350);
    EXPECT_EQ(stop.status, 3);
    EXPECT_EQ(stop.message, "the script is done at 100 ms but the program still runs");
    EXPECT_EQ(run.stopped(std::nullopt).status, 3);

    // An empty script has nothing left from the start, so its first wait without a deadline stops
    // too.
    EXPECT_EQ(ScriptedRun(Script{}).stopped(std::nullopt).status, 3);
}

TEST(HeadlessDisplay, EndStopsTheRunAtItsTime) {
    ScriptedRun run("at 100 end\nat 200 key A\n");
    EXPECT_TRUE(run.wait(60).empty());
    const RunStopped stop = run.stopped(250);
    EXPECT_EQ(stop.status, 3);
    EXPECT_EQ(stop.message, "script line 1: the script ends at 100 ms but the program still runs");
    EXPECT_EQ(run.display.now(), 100u);
    EXPECT_EQ(run.stopped(std::nullopt).status, 3);  // what follows 'end' never runs
}

TEST(HeadlessDisplay, KeysWithModifiers) {
    // Modifiers go down before the key and come up after it in reverse order. CTRL+SHIFT+C presses
    // Shift (16) first although Ctrl is written first. Alt's own down event already carries the
    // alt flag and its up event no longer does. 'keydown' sends just the first half of such a
    // sequence and 'keyup' just the second.
    const std::pair<const char*, Lines> cases[] = {
        {"key ALT+K", {"down vk=18 ch=0 alt", "down vk=75 ch=107 alt", "up vk=75 ch=0 alt", "up vk=18 ch=0"}},
        {"key SHIFT+TAB", {"down vk=16 ch=0", "down vk=9 ch=9", "up vk=9 ch=0", "up vk=16 ch=0"}},
        {"key CTRL+SHIFT+C",
         {"down vk=16 ch=0", "down vk=17 ch=0", "down vk=67 ch=3", "up vk=67 ch=0", "up vk=17 ch=0", "up vk=16 ch=0"}},
        {"key F1", {"down vk=112 ch=0", "up vk=112 ch=0"}},
        {"keydown SHIFT+A", {"down vk=16 ch=0", "down vk=65 ch=65"}},
        {"keyup ALT+F4", {"up vk=115 ch=0 alt", "up vk=18 ch=0"}},
    };
    for (const auto& [command, expected] : cases) {
        // A new run for each case, because 'keydown SHIFT+A' leaves Shift held and would change
        // the keys of the next case.
        ScriptedRun run(Script::Builder().at(0, command).build());
        EXPECT_EQ(describe(run.wait(std::nullopt)), expected) << command;
    }
}

TEST(HeadlessDisplay, TypeSendsEachCharacterAsItsKey) {
    // Letters, digits and the space carry their key code; 'ä' and '!' go out with vk 0 and only
    // the character, 228 and 33. The capital Z comes without a Shift event around it.
    ScriptedRun run("at 0 type aZ 1ä!\n");
    EXPECT_EQ(describe(run.wait(std::nullopt)),
              (Lines{"down vk=65 ch=97", "up vk=65 ch=0", "down vk=90 ch=90", "up vk=90 ch=0", "down vk=32 ch=32",
                     "up vk=32 ch=0", "down vk=49 ch=49", "up vk=49 ch=0", "down vk=0 ch=228", "up vk=0 ch=0",
                     "down vk=0 ch=33", "up vk=0 ch=0"}));
}

TEST(HeadlessDisplay, MouseCommandsMoveThePointerFirst) {
    ScriptedRun run(
        "at 0 click 32 24\n"         // the pointer starts at the centre: no movement
        "at 0 click 10 20 right\n"
        "at 0 dblclick 10 20\n"
        "at 0 move 10 20\n"          // already there: no movement either
        "at 0 down -5 9999 middle\n"  // clamped to the screen
        "at 0 up 63 47 middle\n");
    // One list for each command, in script order, since a wait runs one command. The pointer's
    // place carries over from one to the next: after 'down' is clamped to 0,47, the 'up' at 63,47
    // needs a move first. The empty list is the 'move' to where the pointer already is, which
    // still uses up a wait.
    const Lines expected[] = {
        {"press 32,24 left", "release 32,24 left"},
        {"move 10,20", "press 10,20 right", "release 10,20 right"},
        {"press 10,20 left", "release 10,20 left", "press 10,20 left", "release 10,20 left"},
        {},
        {"move 0,47", "press 0,47 middle"},
        {"move 63,47", "release 63,47 middle"},
    };
    for (const Lines& events : expected) EXPECT_EQ(describe(run.wait(std::nullopt)), events);
    EXPECT_EQ(run.display.pointerPosition(), (Point{63, 47}));
}

TEST(HeadlessDisplay, ThePointerFollowsWarps) {
    ScriptedRun run("at 0 click 63 47\nat 0 click 5 5\n");
    // Clamped on both axes: 500 becomes 63 and -3 becomes 0.
    run.display.warpPointer({500, -3});
    EXPECT_EQ(run.display.pointerPosition(), (Point{63, 0}));
    run.display.warpPointer({63, 47});
    // The warp put the pointer on the click's target without an event of its own, so the list
    // starts with the press and has no move.
    EXPECT_EQ(describe(run.wait(std::nullopt)), (Lines{"press 63,47 left", "release 63,47 left"}));
}

TEST(HeadlessDisplay, AShotIsThePngOfTheScreen) {
    TempFolder dir;
    ScriptedRun run("at 5 shot " + (dir / "shot.png").string() + "\n");
    // Gives each pixel its own colour, so swapped axes or a flipped picture would show. The
    // largest, at 3,2, is 0x4080C0 + 0x1E0000 = 0x5E80C0, which leaves the top byte zero.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) run.host.picture.at(x, y) = std::uint32_t(0x102030 * (x + 1) + 0x0F0000 * y);
    EXPECT_TRUE(run.wait(std::nullopt).empty());

    std::string error;
    auto picture = readPngFile(dir / "shot.png", error);
    ASSERT_TRUE(picture) << error;
    // Asserted, not just expected, because the loop below indexes the pixels as 4 by 3.
    ASSERT_EQ(picture->width, 4);
    ASSERT_EQ(picture->height, 3);
    // The pixels lie row by row, so 1,2 is at index 9. The reader sets the top byte to 0xFF for
    // opaque, which the host's picture does not have.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(picture->pixels[y * 4 + x], 0xFF000000 | run.host.picture.at(x, y));
}

TEST(HeadlessDisplay, WindowsWritesTheTree) {
    TempFolder dir;
    ScriptedRun run("at 5 windows " + (dir / "tree.txt").string() + "\n");
    run.wait(std::nullopt);
    std::ifstream in(dir / "tree.txt");
    // Stream buffer iterators skip no white space, so the spaces and the final line end are
    // compared too.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), run.host.tree);
}

TEST(HeadlessDisplay, AFileThatCannotBeWrittenStopsTheRunWithStatusTwo) {
    TempFolder dir;
    const auto missing = dir / "no" / "such";
    ScriptedRun run("\nat 5 shot " + missing.string() + ".png\nat 6 windows " + missing.string() + ".txt\n");
    RunStopped stop = run.stopped(std::nullopt);
    EXPECT_EQ(stop.status, 2);
    EXPECT_EQ(stop.message, "script line 2: shot: " + missing.string() + ".png: No such file or directory");
    // The failed command is used up: the next wait goes on to 'windows' and does not try the shot
    // again.
    stop = run.stopped(std::nullopt);
    EXPECT_EQ(stop.status, 2);
    EXPECT_EQ(stop.message, "script line 3: windows: " + missing.string() + ".txt: No such file or directory");
}

TEST(HeadlessDisplay, ACallbackRunsAtItsTimeWithTheHost) {
    std::uint64_t seenAt = 0;
    const ScriptHost* seenHost = nullptr;
    // Filled in after the run is built, because the callback has to exist before the display does.
    // That is in time, as callbacks run only inside a wait.
    ScriptedDisplay* display = nullptr;
    ScriptedRun run(Script::Builder()
                .at(300, [&](ScriptHost& host) {
                    seenAt = display->now();
                    seenHost = &host;
                })
                .build());
    display = &run.display;
    EXPECT_TRUE(run.wait(250).empty());
    EXPECT_EQ(seenHost, nullptr);
    // The callback is due before the deadline of 550, so it runs while the clock stands at 300. It
    // sends no input, hence the empty list.
    EXPECT_TRUE(run.wait(550).empty());
    EXPECT_EQ(seenAt, 300u);
    EXPECT_EQ(seenHost, &run.host);
}

TEST(HeadlessDisplay, TheDesktopAndPresentedDamage) {
    ScriptedRun run(Script{});
    EXPECT_EQ(run.display.width(), 64);
    EXPECT_EQ(run.display.height(), 48);
    Framebuffer screen(64, 48);
    // Must replace the whole buffer with the desktop colour given to the constructor; the first
    // and last pixels stand for the rest.
    run.display.captureDesktop(screen);
    EXPECT_EQ(screen.at(0, 0), 0x123456u);
    EXPECT_EQ(screen.at(63, 47), 0x123456u);

    Region damaged(Rect{0, 0, 4, 4});
    // Apart from the first rectangle, so the region cannot join the two and the count below is 2.
    damaged.add(Rect{10, 10, 12, 12});
    run.display.presentDamage(screen, tivoran::test::drawnDamage(damaged));
    EXPECT_EQ(run.display.presentedRects(), 2u);
}

namespace {

TEST(HeadlessDisplay, WithoutADriverTimeJumpsToEachDeadlineAndNoneEndsTheRun) {
    // Used without a script, so no command can fall due and only deadlines move the clock.
    HeadlessDisplay display(8, 8, Framebuffer(8, 8), 0);
    InputEvents events;
    display.wait(5000, events);
    EXPECT_EQ(display.now(), 5000u);
    display.wait(100, events);
    EXPECT_EQ(display.now(), 5000u) << "never back";
    EXPECT_TRUE(events.empty());
    try {
        // With neither a deadline nor a source of input this wait could not end, so it throws
        // instead of blocking.
        display.wait(std::nullopt, events);
        ADD_FAILURE() << "the run went on";
    } catch (const RunStopped& stop) {
        EXPECT_EQ(stop.status, 3);
        EXPECT_EQ(stop.message, "the program waits at 5000 ms for input that never comes");
    }
}

}  // namespace
