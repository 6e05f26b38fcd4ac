// Setting up the platform and the saver window as the start-up code would, without a message
// loop: nothing waits for input, so the script stays empty.
#include "bench/saver_screen.h"

#include <unistd.h>

#include <string>

#include "resources/resource_files.h"
#include "shell/procedures.h"
#include "win16/display/desktop_picture.h"
#include "shell/saver_window.h"
#include "shell/startup.h"

namespace bench {

namespace {

constexpr WORD kInstance = 0x1F0E;
constexpr std::time_t kStart = 1780000000;

// The process id keeps benchmark runs going on at once apart, and the serial keeps the screens of
// one process apart, so each screen starts with a profile directory of its own.
std::filesystem::path freshProfileDirectory() {
    static int serial = 0;
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("tivoran-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(dir);
    return dir;
}

WORD noEntry(HINSTANCE, HINSTANCE, LPSTR, UINT) { return 0; }

}  // namespace

SaverScreen::SaverScreen(int width, int height, int fontHeight)
    : profileDirectory_(freshProfileDirectory()),
      image_{noEntry, tivoranFiles(), tivoranProcedures()},
      display_(width, height, win16::makeDesktop(width, height, win16::BuiltInDesktop{}), kStart) {
    platform_ = std::make_unique<win16::Platform>(image_, display_, win16::PlatformOptions{profileDirectory_});
    AppInstance = HINSTANCE(kInstance);
    LoadString(AppInstance, 1007, SaverSectionName, sizeof SaverSectionName);
    char height16[16];
    wsprintf(height16, "%d", fontHeight);
    WritePrivateProfileString(SaverSectionName, "FontHeight", height16, "control.ini");
    char line[] = "/s";
    CreateSaverWindow(AppInstance, HINSTANCE{}, SW_SHOWNORMAL, line);
    window_ = SaverWindow;
}

// The window goes while its platform still exists, and the platform before its profile directory.
// The error code keeps a failed removal from throwing out of the destructor.
SaverScreen::~SaverScreen() {
    DestroyWindow(window_);
    platform_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(profileDirectory_, ignored);
}

}  // namespace bench
