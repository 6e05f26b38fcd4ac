// Which display a run takes from its environment: a saver run goes to the Wayland session even
// beside XWayland, the dialogs to X11, XScreenSaver's window to X11, neither to the headless
// screen; and what ends a run before it starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win16/runtime/session.h"

namespace {

// Checks readEnvironment by table: a row's variables, with a folder and a script added, go in as a
// null-terminated array of char pointers, and the flags of the returned options are compared with
// the row's display. Rows that end on a real display are read twice, since the added script must
// first be refused and is then taken out. Two plain tests after the table cover which command
// lines count as a saver run and which values WIN16_DETACH accepts.
struct ChoiceCase {
    const char* name;
    std::vector<std::string> environment;
    bool saverRun;
    enum { Headless, X11, Wayland, WaylandElseX11, Refused } chosen;
};

class DisplayChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DisplayChoiceTest, FollowsTheSessionAndTheMode) {
    const ChoiceCase& c = GetParam();
    std::vector<std::string> env = c.environment;
    // Settles the profile folder, without which a dialog run would end for another reason; the
    // path need not exist.
    env.push_back("WIN16_DIR=/nonexistent");
    // Stays last, because the second reading removes it as the final element.
    env.push_back("WIN16_SCRIPT=/dev/null");
    std::vector<char*> pointers;
    // The pointers lead into the strings of env, so env must not change between here and the call.
    for (std::string& e : env) pointers.push_back(e.data());
    pointers.push_back(nullptr);
    std::string error;
    std::optional<win16::SessionOptions> o = win16::readEnvironment(pointers.data(), error, c.saverRun);
    // Settled with the script still in place, so the message about the dialogs has to win over the
    // refusal of the script.
    if (c.chosen == ChoiceCase::Refused) {
        ASSERT_FALSE(o);
        EXPECT_EQ(error, "the dialogs need an X display for now: on Wayland, run them through XWayland (DISPLAY)");
        return;
    }
    // A script is for the headless screen only; the other displays refuse it.
    if (c.chosen != ChoiceCase::Headless) {
        ASSERT_FALSE(o) << "a script on a real display";
        env.erase(env.end() - 1);
        // The old array still points at the erased string, so it is built anew.
        pointers.clear();
        for (std::string& e : env) pointers.push_back(e.data());
        pointers.push_back(nullptr);
        o = win16::readEnvironment(pointers.data(), error, c.saverRun);
    }
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->headless, c.chosen == ChoiceCase::Headless);
    EXPECT_EQ(o->wayland, c.chosen == ChoiceCase::Wayland || c.chosen == ChoiceCase::WaylandElseX11);
    // DISPLAY alone does not give a fallback: XWaylandSaver expects both flags, AskedForWayland
    // has DISPLAY=:0 as well but expects wayland without x11Fallback.
    EXPECT_EQ(o->x11Fallback, c.chosen == ChoiceCase::WaylandElseX11);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, DisplayChoiceTest,
    ::testing::Values(
        ChoiceCase{"NothingSaver", {}, true, ChoiceCase::Headless},
        ChoiceCase{"NothingDialog", {}, false, ChoiceCase::Headless},
        ChoiceCase{"X11Saver", {"DISPLAY=:0"}, true, ChoiceCase::X11},
        ChoiceCase{"X11Dialog", {"DISPLAY=:0"}, false, ChoiceCase::X11},
        ChoiceCase{"WaylandSaver", {"WAYLAND_DISPLAY=wayland-1"}, true, ChoiceCase::Wayland},
        ChoiceCase{"WaylandDialog", {"WAYLAND_DISPLAY=wayland-1"}, false, ChoiceCase::Refused},
        ChoiceCase{"XWaylandSaver", {"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-1"}, true, ChoiceCase::WaylandElseX11},
        ChoiceCase{"XWaylandDialog", {"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-1"}, false, ChoiceCase::X11},
        ChoiceCase{"XScreenSaverHack",
                   {"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-1", "XSCREENSAVER_WINDOW=0x400001"}, true, ChoiceCase::X11},
        ChoiceCase{"EmptyWaylandDisplay", {"DISPLAY=:0", "WAYLAND_DISPLAY="}, true, ChoiceCase::X11},
        ChoiceCase{"AskedForWayland", {"DISPLAY=:0", "WIN16_DISPLAY=wayland"}, true, ChoiceCase::Wayland},
        ChoiceCase{"AskedForWaylandDialog", {"WIN16_DISPLAY=wayland"}, false, ChoiceCase::Refused},
        ChoiceCase{"AskedForX11", {"WAYLAND_DISPLAY=wayland-1", "WIN16_DISPLAY=x11"}, true, ChoiceCase::X11}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayChoice, TheSaverRunIsTheWholeCommandLineInAnyCase) {
    for (const char* yes : {"/s", "-s", "s", "/S", "S"}) EXPECT_TRUE(win16::isSaverRun(yes)) << yes;
    // A further argument, a leading blank or a doubled letter is enough to fail the match.
    for (const char* no : {"", "/c", "/s x", " /s", "/p", "ss"}) EXPECT_FALSE(win16::isSaverRun(no)) << no;
}

TEST(DisplayChoice, DetachTakesOneOrZero) {
    // The empty value is accepted like 1 and 0, and the run here is a headless one with a script.
    for (const char* value : {"1", "0", ""}) {
        std::string e = std::string("WIN16_DETACH=") + value, dir = "WIN16_DIR=/nonexistent", script = "WIN16_SCRIPT=/dev/null";
        char* env[] = {e.data(), dir.data(), script.data(), nullptr};
        std::string error;
        EXPECT_TRUE(win16::readEnvironment(env, error, true)) << value << ": " << error;
    }
    std::string e = "WIN16_DETACH=yes", dir = "WIN16_DIR=/nonexistent", script = "WIN16_SCRIPT=/dev/null";
    char* env[] = {e.data(), dir.data(), script.data(), nullptr};
    std::string error;
    EXPECT_FALSE(win16::readEnvironment(env, error, true));
    EXPECT_EQ(error, "WIN16_DETACH: expected 1 (return once the screen is covered) or 0, got 'yes'");
}

}  // namespace
