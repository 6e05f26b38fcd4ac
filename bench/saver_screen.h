// A running platform on a headless screen of a chosen size with the saver window on it, for
// benchmarks that time the saver's own drawing steps.
#pragma once

#include <filesystem>
#include <memory>

#include "win16/display/headless/headless_display.h"
#include "win16/task/platform.h"

namespace bench {

class SaverScreen {
public:
    // `fontHeight` is the clock font's lfHeight, stored in the profile before the window is made.
    SaverScreen(int width, int height, int fontHeight = 0);
    ~SaverScreen();
    SaverScreen(const SaverScreen&) = delete;
    SaverScreen& operator=(const SaverScreen&) = delete;

    HWND window() const { return window_; }
    win16::Platform& platform() { return *platform_; }

private:
    std::filesystem::path profileDirectory_;
    win16::TaskImage image_;
    win16::HeadlessDisplay display_;
    std::unique_ptr<win16::Platform> platform_;
    HWND window_;
};

}  // namespace bench
