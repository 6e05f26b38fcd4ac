// When the platform reads the desktop: not at start, but when something first needs the screen,
// and for a saver window only once the screen is covered, so that no key typed meanwhile gets past
// it. The cover lasts as long as the saver window, and a refused one makes no window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "resources/resource_files.h"
#include "shell/procedures.h"
#include "support/case_name.h"
#include "support/temp_folder.h"
#include "win16/display/desktop_picture.h"
#include "win16/display/headless/headless_display.h"
#include "win16/task/platform.h"

namespace {

using namespace win16;

// A window counts as covering the screen by comparison with this size; the table below goes one
// row under it.
constexpr int kWidth = 64, kHeight = 48;
// One colour for the whole desktop, so any pixel that nobody drew on tells whether the desktop was
// read.
constexpr std::uint32_t kDesktop = 0x123456;

// The task image needs an entry, but these tests call the window functions themselves and leave
// the task unstarted.
WORD noEntry(HINSTANCE, HINSTANCE, LPSTR, UINT) { return 0; }

// A screen in memory that tells in which order the platform asked for the cover and the desktop.
class RecordingDisplay : public HeadlessDisplay {
public:
    explicit RecordingDisplay(bool refuseCover = false)
        : HeadlessDisplay(kWidth, kHeight, makeDesktop(kWidth, kHeight, DesktopColor{kDesktop}), 0),
          refuseCover_(refuseCover) {}
    // Records the call and then lets the base class fill the screen, as the pixel checks need the
    // real desktop colour.
    void captureDesktop(Framebuffer& screen) override {
        calls.push_back("capture");
        HeadlessDisplay::captureDesktop(screen);
    }
    // Only answers and covers nothing; false is the refusal that has to stop the window from being
    // made.
    bool coverScreen() override {
        calls.push_back("cover");
        return !refuseCover_;
    }
    void uncoverScreen() override { calls.push_back("uncover"); }
    std::vector<std::string> calls;

private:
    bool refuseCover_;
};

LRESULT CALLBACK plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK failingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // An answer of -1 to WM_CREATE makes CreateWindowEx give up and return a null handle, after
    // the cover has already been taken.
    if (message == WM_CREATE) return -1;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND makeWindow(DWORD exStyle, int width, int height, WNDPROC proc = plainProc) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    // A window class is tied to one procedure, so each of the two procedures gets a class name of
    // its own.
    wc.lpszClassName = proc == plainProc ? "Plain" : "Failing";
    RegisterClass(&wc);
    // The window is made without WS_VISIBLE, so the cover depends on its style and size at
    // creation, not on its being shown.
    return CreateWindowEx(exStyle, wc.lpszClassName, "", WS_POPUP, 0, 0, width, height, HWND{}, HMENU{}, HINSTANCE{},
                          nullptr);
}

// A null window stands for the whole screen. The desktop has to be read before the pixel is set,
// or the capture would paint over it.
void drawOnTheDesktop() {
    HDC hdc = GetDC(HWND{});
    SetPixel(hdc, 1, 1, RGB(255, 0, 0));
    ReleaseDC(HWND{}, hdc);
}

struct FirstUse {
    const char* name;
    std::function<void()> use;
    std::vector<std::string> calls;  // the display's, in order
    // In the framebuffer red is the high byte, so RGB(255, 0, 0), which is 0x0000FF as a COLORREF,
    // is expected as 0xFF0000.
    std::uint32_t atOneOne = kDesktop;  // the pixel at (1, 1) after the present
};

void PrintTo(const FirstUse& c, std::ostream* os) { *os << c.name; }

class DesktopCaptureTest : public ::testing::TestWithParam<FirstUse> {};

TEST_P(DesktopCaptureTest, TheDesktopIsReadOnceWhenFirstNeeded) {
    tivoran::test::TempFolder folder;
    RecordingDisplay display;
    TaskImage image{noEntry, tivoranFiles(), tivoranProcedures()};
    Platform platform(image, display, PlatformOptions{folder.path()});
    // Building the platform alone must leave the display untouched.
    EXPECT_TRUE(display.calls.empty()) << "read before anything needed it";
    GetParam().use();
    // Presenting needs the screen too. With an empty `use` this is what reads the desktop; in the
    // other rows it must not read it a second time, which the exact list would show.
    platform.present();
    EXPECT_EQ(display.calls, GetParam().calls);
    // What was drawn after the capture stays; the rest shows the desktop.
    EXPECT_EQ(platform.screen().at(1, 1), GetParam().atOneOne);
    // The far corner lies outside both the 20 x 10 window and the drawn pixel.
    EXPECT_EQ(platform.screen().at(kWidth - 1, kHeight - 1), kDesktop);
}

// Test names may not hold spaces, so the name function keeps letters and digits only: "a plain
// window" becomes "aplainwindow".
INSTANTIATE_TEST_SUITE_P(
    Table, DesktopCaptureTest,
    ::testing::Values(
        FirstUse{"the saver window covers the screen first", [] { makeWindow(WS_EX_TOPMOST, kWidth, kHeight); },
                 {"cover", "capture"}},
        FirstUse{"a plain window", [] { makeWindow(0, 20, 10); }, {"capture"}},
        FirstUse{"drawing on the desktop keeps what it drew", drawOnTheDesktop, {"capture"}, 0xFF0000},
        FirstUse{"nothing but the first present", [] {}, {"capture"}}),
    [](const ::testing::TestParamInfo<FirstUse>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

struct WindowLife {
    const char* name;
    DWORD exStyle;
    int width, height;
    WNDPROC proc = plainProc;
    bool refuseCover = false;
    // Whether CreateWindowEx is expected to return a window. It is false both for a refused cover
    // and for a failing WM_CREATE.
    bool made = true;
    std::vector<std::string> calls;  // the display's, once the window is made and destroyed again
};

void PrintTo(const WindowLife& c, std::ostream* os) { *os << c.name; }

class ScreenCoverTest : public ::testing::TestWithParam<WindowLife> {};

TEST_P(ScreenCoverTest, TheSaverWindowCoversTheScreenWhileItLives) {
    const WindowLife& c = GetParam();
    tivoran::test::TempFolder folder;
    RecordingDisplay display(c.refuseCover);
    TaskImage image{noEntry, tivoranFiles(), tivoranProcedures()};
    Platform platform(image, display, PlatformOptions{folder.path()});
    HWND hwnd = makeWindow(c.exStyle, c.width, c.height, c.proc);
    EXPECT_EQ(bool(hwnd), c.made);
    if (hwnd) {
        // Checked before DestroyWindow, since the final list alone could not tell an uncover that
        // came too early from one at the right time.
        EXPECT_EQ(std::count(display.calls.begin(), display.calls.end(), "uncover"), 0) << "given back while it lives";
        DestroyWindow(hwnd);
    }
    EXPECT_EQ(display.calls, c.calls);
    // The refusal can still be asked for afterwards, when there is no window left to ask.
    EXPECT_EQ(platform.coverRefused(), c.refuseCover);
}

// The first and the last two rows show that the cover needs both WS_EX_TOPMOST and the full size:
// one row of pixels less, or no topmost style, and only the capture is left. A failed creation
// still gives the cover back, although the test has no window to destroy. A refused cover stops
// everything before the desktop is read.
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenCoverTest,
    ::testing::Values(
        WindowLife{"saver window", WS_EX_TOPMOST, kWidth, kHeight, plainProc, false, true, {"cover", "capture", "uncover"}},
        WindowLife{"saver window whose creation fails", WS_EX_TOPMOST, kWidth, kHeight, failingProc, false, false,
                   {"cover", "capture", "uncover"}},
        WindowLife{"refused cover", WS_EX_TOPMOST, kWidth, kHeight, plainProc, true, false, {"cover"}},
        WindowLife{"topmost window smaller than the screen", WS_EX_TOPMOST, kWidth, kHeight - 1, plainProc, false, true,
                   {"capture"}},
        WindowLife{"full screen window not topmost", 0, kWidth, kHeight, plainProc, false, true, {"capture"}}),
    tivoran::test::NamedCase());

}  // namespace
