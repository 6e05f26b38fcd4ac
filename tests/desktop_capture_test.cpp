// When the platform reads the desktop: not at start, but when something first needs the screen,
// and for a saver window only once the screen is covered, so that no key typed meanwhile gets past it.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "resources/resource_files.h"
#include "shell/procedures.h"
#include "support/temp_folder.h"
#include "win16/display/desktop_picture.h"
#include "win16/display/headless/headless_display.h"
#include "win16/task/platform.h"

namespace {

using namespace win16;

constexpr int kWidth = 64, kHeight = 48;
constexpr std::uint32_t kDesktop = 0x123456;

WORD noEntry(HINSTANCE, HINSTANCE, LPSTR, UINT) { return 0; }

// A screen in memory that tells in which order the platform asked for the grab and the desktop.
class RecordingDisplay : public HeadlessDisplay {
public:
    RecordingDisplay()
        : HeadlessDisplay(kWidth, kHeight, makeDesktop(kWidth, kHeight, DesktopColor{kDesktop}), 0) {}
    void captureDesktop(Framebuffer& screen) override {
        calls.push_back("capture");
        HeadlessDisplay::captureDesktop(screen);
    }
    bool coverScreen() override {
        calls.push_back("cover");
        return true;
    }
    std::vector<std::string> calls;
};

LRESULT CALLBACK plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND makeWindow(DWORD exStyle, int width, int height) {
    WNDCLASS wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "Plain";
    RegisterClass(&wc);
    return CreateWindowEx(exStyle, "Plain", "", WS_POPUP, 0, 0, width, height, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
}

void drawOnTheDesktop() {
    HDC hdc = GetDC(HWND{});
    SetPixel(hdc, 1, 1, RGB(255, 0, 0));
    ReleaseDC(HWND{}, hdc);
}

struct FirstUse {
    const char* name;
    std::function<void()> use;
    std::vector<std::string> calls;  // the display's, in order
    std::uint32_t atOneOne = kDesktop;  // the pixel at (1, 1) after the present
};

void PrintTo(const FirstUse& c, std::ostream* os) { *os << c.name; }

class DesktopCaptureTest : public ::testing::TestWithParam<FirstUse> {};

TEST_P(DesktopCaptureTest, TheDesktopIsReadOnceWhenFirstNeeded) {
    tivoran::test::TempFolder folder;
    RecordingDisplay display;
    TaskImage image{noEntry, tivoranFiles(), tivoranProcedures()};
    Platform platform(image, display, PlatformOptions{folder.path()});
    EXPECT_TRUE(display.calls.empty()) << "read before anything needed it";
    GetParam().use();
    platform.present();
    EXPECT_EQ(display.calls, GetParam().calls);
    // What was drawn after the capture stays; the rest shows the desktop.
    EXPECT_EQ(platform.screen().at(1, 1), GetParam().atOneOne);
    EXPECT_EQ(platform.screen().at(kWidth - 1, kHeight - 1), kDesktop);
}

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

}  // namespace
