// The slides on an X server without shared memory, as a forwarded display is: the saver's own
// step routine draws on the platform's screen, the display has the server move the block and
// fill the band, and what the saver window (in a stand-in guard's window, as a saver run draws)
// shows stays the platform's screen, step after step.
#include <gtest/gtest.h>

#include "clock/intro.h"
#include "resources/resource_files.h"
#include "shell/procedures.h"
#include "support/case_name.h"
#include "support/stand_in_guard.h"
#include "support/x11_server_test.h"
#include "win16/display/x11/x11_display.h"
#include "win16/task/platform.h"

using tivoran::test::testPattern;
using tivoran::test::writtenBytes;
using tivoran::test::X11ServerTest;
using win16::Framebuffer;
using win16::X11Display;

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int kSteps = 12;

WORD noEntry(HINSTANCE, HINSTANCE, LPSTR, UINT) { return 0; }

LRESULT CALLBACK plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Full screen and topmost, without a background of its own, so it shows the desktop as the
// saver window does at first.
HWND showSaverWindow() {
    WNDCLASS wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "Slides";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, "Slides", "", WS_POPUP, 0, 0, kWidth, kHeight, HWND{}, HMENU{},
                               HINSTANCE{}, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

std::size_t differingPixels(const Framebuffer& a, const Framebuffer& b) {
    std::size_t n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

struct Slide {
    const char* name;
    WORD variant;
};

class X11SlidesTest : public X11ServerTest, public ::testing::WithParamInterface<Slide> {};

TEST_P(X11SlidesTest, TheServerShowsThePlatformsScreenAfterEachStep) {
    startServer({kWidth, kHeight});
    if (HasFatalFailure() || IsSkipped()) return;
    client->paintRoot(testPattern(kWidth, kHeight, 3));
    tivoran::test::StandInGuard guard(server->name(), kWidth, kHeight);
    ASSERT_TRUE(guard.ready());
    X11Display::Options options;
    options.sharedMemory = false;
    options.guard = guard.link();
    options.guardIds.window = guard.window();
    std::string error;
    std::unique_ptr<X11Display> display = X11Display::open(server->name(), options, error);
    ASSERT_TRUE(display) << error;
    ASSERT_FALSE(display->sharedMemory());

    win16::TaskImage image{noEntry, tivoranFiles(), tivoranProcedures()};
    win16::Platform platform(image, *display, {folder.path()});
    HWND hwnd = showSaverWindow();
    platform.present();
    win16::InputEvents events;
    IntroState = {IntroEffect(SlideDown + GetParam().variant), 1, 0, 0};
    RECT clientRect{};
    GetClientRect(hwnd, &clientRect);
    for (int step = 1; step <= kSteps; ++step) {
        HDC hdc = GetDC(hwnd);
        DrawSlideStep(GetParam().variant, clientRect, hdc);
        ReleaseDC(hwnd, hdc);
        const double before = writtenBytes();
        platform.present();
        display->sync();
        const double written = writtenBytes() - before;
        // The display answers what came meanwhile: NoExpose for each copy, Expose of the window.
        display->wait(display->now(), events);
        display->sync();
        ASSERT_EQ(differingPixels(client->picture(display->coverWindow()), platform.screen()), 0u) << "step " << step;
        EXPECT_LT(written, kWidth * kHeight * 4 / 8.0) << "step " << step << " sent its pixels";
    }
    EXPECT_TRUE(events.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, X11SlidesTest,
                         ::testing::Values(Slide{"down", 0}, Slide{"up", 1}, Slide{"right", 2}, Slide{"left", 3}),
                         [](const auto& info) { return tivoran::test::caseName(info.param.name); });

}  // namespace
