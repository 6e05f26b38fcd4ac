// The arrow demo on an X server (Xvfb) driven by xdotool: a held button shows its arrow
// inverted until the release, and Escape ends the program.
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/x11_server_test.h"

using tivoran::test::ChildProcess;
using tivoran::test::XClient;

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kFace = 0xC0C0C0;
// The first arrow control within the dialog's window: 15 x 31 pixels at (155, 30).
constexpr int kArrowX = 155, kArrowY = 30;

using X11ArrowDemo = tivoran::test::X11ServerTest;

TEST_F(X11ArrowDemo, AHeldArrowShowsInvertedUntilTheReleaseAndEscapeEndsTheDemo) {
    startServer({320, 240});
    if (HasFatalFailure() || IsSkipped()) return;
    ChildProcess demo({ARROW_DEMO_BINARY}, programEnvironment());
    ::Window w = None;
    ASSERT_TRUE(XClient::waitUntil([&] { return (w = client->windowNamed("Pfeile")) != None; })) << demo.errors();
    // A corner pixel of the up arrow's half: the button face, inverted while held.
    auto corner = [&] { return client->picture(w).at(kArrowX + 1, kArrowY + 1) & 0xFFFFFF; };
    ASSERT_TRUE(XClient::waitUntil([&] { return corner() == kFace; })) << "the arrow is drawn";

    win16::Rect g = client->geometry(w);
    ASSERT_EQ(xdotool({"mousemove", std::to_string(g.left + kArrowX + 7), std::to_string(g.top + kArrowY + 6),
                       "mousedown", "1"}),
              0);
    EXPECT_TRUE(XClient::waitUntil([&] { return corner() == (kFace ^ 0xFFFFFF); }, 5s)) << "inverted while held";
    ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
    EXPECT_TRUE(XClient::waitUntil([&] { return corner() == kFace; }, 5s)) << "plain again after the release";

    ASSERT_EQ(xdotool({"key", "Escape"}), 0);
    EXPECT_EQ(demo.waitFor(10s), 0) << demo.errors();
}

}  // namespace
