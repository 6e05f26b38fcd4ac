// The part of the X screen the platform takes: the monitor chosen from the server's list, the
// list itself on servers with two monitors (RandR's, Xinerama's), and the default scale from the
// Xft.dpi resource.
#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include "support/case_name.h"
#include "support/child_process.h"
#include "support/x11_server_test.h"
#include "win16/display/x11/x11_screen_layout.h"

using tivoran::test::X11ServerTest;
using tivoran::test::XClient;
using tivoran::test::XServer;
using win16::chooseMonitor;
using win16::Rect;
using win16::X11Monitor;

namespace {

// Feeds chooseMonitor hand-made lists without a server, then runs listMonitors and defaultScale
// against a server that the fixture starts. The tests that change the server's monitors or
// resources do so first and then ask through a new XClient, not through the fixture's own. Right
// and bottom edges are exclusive, so kLeft and kRight meet at x = 1920 without sharing a pixel and
// together fill kRoot.
const Rect kRoot{0, 0, 3840, 1080};
const X11Monitor kLeft{"DP-1", {0, 0, 1920, 1080}, false};
const X11Monitor kRight{"HDMI-1", {1920, 0, 3840, 1080}, false};

// An empty `wanted` asks for no monitor in particular; an empty `chosen` means that the choice
// must be refused.
struct MonitorCase {
    const char* name;
    std::vector<X11Monitor> monitors;
    std::string wanted;
    std::optional<Rect> chosen;
    friend void PrintTo(const MonitorCase& c, std::ostream* os) { *os << c.name; }
};

class MonitorChoiceTest : public ::testing::TestWithParam<MonitorCase> {};

TEST_P(MonitorChoiceTest, ChoosesAsAsked) {
    const MonitorCase& c = GetParam();
    std::string error;
    EXPECT_EQ(chooseMonitor(c.monitors, c.wanted, kRoot, error), c.chosen) << error;
    // Ties the two results together: a refusal must leave a text in `error`, and a success must
    // leave it empty.
    EXPECT_EQ(error.empty(), c.chosen.has_value()) << error;
}

// Works on its own copy, so the shared constants stay non-primary for the other rows.
X11Monitor primary(X11Monitor m) {
    m.primary = true;
    return m;
}

// Without a name the primary monitor wins wherever it is listed, else the first in the list:
// kRight before kLeft gives kRight, so position on the screen does not count. A single monitor
// gives the whole root, 3840 wide here, and not its own 1920.
INSTANTIATE_TEST_SUITE_P(
    Table, MonitorChoiceTest,
    ::testing::Values(MonitorCase{"primary", {kLeft, primary(kRight)}, "", kRight.rect},
                      MonitorCase{"first_without_primary", {kRight, kLeft}, "", kRight.rect},
                      MonitorCase{"by_name", {primary(kLeft), kRight}, "HDMI-1", kRight.rect},
                      MonitorCase{"all", {primary(kLeft), kRight}, "all", kRoot},
                      MonitorCase{"one_monitor_is_the_root", {kLeft}, "", kRoot},
                      MonitorCase{"none_is_the_root", {}, "", kRoot},
                      MonitorCase{"unknown_name", {kLeft, kRight}, "VGA-1", std::nullopt},
                      MonitorCase{"a_name_without_monitors", {}, "DP-1", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares the whole message, so a change of its wording or of the order of the names must be made
// here too.
TEST(MonitorChoice, AnUnknownNameIsOneLineThatListsTheMonitors) {
    std::string error;
    EXPECT_FALSE(chooseMonitor({kLeft, kRight}, "VGA-1", kRoot, error));
    EXPECT_EQ(error, "WIN16_MONITOR: the X display has no monitor named 'VGA-1' (it has: DP-1, HDMI-1; or 'all')");
}

class X11ScreenLayoutTest : public X11ServerTest {
protected:
    // 1280 splits into two halves of 640 for the monitors below. When the start fails fatally or
    // skips, GoogleTest does not run the test's body.
    void SetUp() override { startServer({1280, 480}); }
};

TEST_F(X11ScreenLayoutTest, ListsTheServersMonitorsInItsOrder) {
    if (!tivoran::test::onPath("xrandr")) GTEST_SKIP() << "xrandr is not installed";
    std::vector<X11Monitor> one = win16::listMonitors(client->display(), client->root());
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].rect, (Rect{0, 0, 1280, 480}));
    // The geometry reads width/mm x height/mm + x + y: 640 pixels from x = 640 give the edges 640
    // and 1280. RIGHT takes over the output "screen", which replaces the server's automatic
    // monitor. It is created before LEFT, so the expected order differs from the one by position.
    ASSERT_EQ(xrandr({"--setmonitor", "RIGHT", "640/169x480/127+640+0", "screen"}), 0);
    ASSERT_EQ(xrandr({"--setmonitor", "LEFT", "640/169x480/127+0+0", "none"}), 0);
    XClient fresh(server->name());
    std::vector<X11Monitor> two = win16::listMonitors(fresh.display(), fresh.root());
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].name, "RIGHT");
    EXPECT_EQ(two[0].rect, (Rect{640, 0, 1280, 480}));
    EXPECT_EQ(two[1].name, "LEFT");
    EXPECT_EQ(two[1].rect, (Rect{0, 0, 640, 480}));
}

TEST_F(X11ScreenLayoutTest, TakesXineramasHeadsWhereRandRKnowsOneScreenOnly) {
    if (!tivoran::test::onPath("Xephyr")) GTEST_SKIP() << "Xephyr is not installed";
    // Two screens side by side in one, inside the test's Xvfb.
    XServer nested({"Xephyr", "+xinerama", "-screen", "640x480+0+0", "-screen", "640x480+640+0", "-noreset"},
                   {{"DISPLAY", server->name()}});
    ASSERT_FALSE(nested.name().empty()) << "Xephyr did not start";
    XClient inside(nested.name());
    ASSERT_TRUE(inside.connected());
    std::vector<X11Monitor> heads = win16::listMonitors(inside.display(), inside.root());
    ASSERT_EQ(heads.size(), 2u);
    // Xinerama reports heads without names, so their numbers serve as names.
    EXPECT_EQ(heads[0].name, "0");
    EXPECT_EQ(heads[0].rect, (Rect{0, 0, 640, 480}));
    EXPECT_EQ(heads[1].name, "1");
    EXPECT_EQ(heads[1].rect, (Rect{640, 0, 1280, 480}));
}

struct DpiCase {
    const char* resources;  // the root's RESOURCE_MANAGER, null for none
    int scale;
    // A null `resources` must not reach the stream as a C string, hence the word in its place.
    friend void PrintTo(const DpiCase& c, std::ostream* os) { *os << (c.resources ? c.resources : "none"); }
};

class DefaultScaleTest : public X11ScreenLayoutTest, public ::testing::WithParamInterface<DpiCase> {};

TEST_P(DefaultScaleTest, TwiceFromXftDpi144On) {
    const DpiCase& c = GetParam();
    // The null row leaves the property unset, which tests a server without resources.
    if (c.resources) {
        const std::string text = c.resources;
        XChangeProperty(client->display(), client->root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
        // Xlib buffers requests; without this the new connection could read the resources before
        // the server has stored them.
        XSync(client->display(), False);
    }
    XClient fresh(server->name());  // reads the resources when it connects
    EXPECT_EQ(win16::defaultScale(fresh.display()), c.scale);
}

INSTANTIATE_TEST_SUITE_P(Table, DefaultScaleTest,
                         ::testing::Values(DpiCase{nullptr, 1}, DpiCase{"Xft.dpi:\t96\n", 1},
                                           DpiCase{"Xft.dpi:\t143\n", 1}, DpiCase{"Xft.dpi:\t144\n", 2},
                                           DpiCase{"Xcursor.size:\t48\nXft.dpi:\t192\n", 2},
                                           DpiCase{"Xft.antialias:\t1\n", 1}),
                         tivoran::test::PrintedName());

}  // namespace
