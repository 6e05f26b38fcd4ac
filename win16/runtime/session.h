// One run of a task: the options the WIN16_* environment gives, the display they choose, and
// the run itself from the platform's start to the exit status.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "win16/display/desktop_picture.h"
#include "win16/display/headless/script.h"
#include "win16/platform.h"

namespace win16 {

struct SessionOptions {
    bool headless = true;
    bool wayland = false;      // not headless: the Wayland compositor rather than the X server
    bool x11Fallback = false;  // a Wayland compositor that does not answer leaves the X display
    int width = 640, height = 480;
    std::filesystem::path profileDirectory;  // empty: none (a saver run without a home)
    std::optional<DesktopSource> desktop;  // none: the built-in picture
    std::optional<std::time_t> startTime;  // none: the real local time
    std::optional<Script> script;          // required on the headless screen
    std::string tracePath;
    std::string faults;  // the WIN16_FAIL list
    bool penWindows = false;
    std::string monitor;       // WIN16_MONITOR (X11): a monitor's name, "all", empty: the primary one
    std::optional<int> scale;  // WIN16_SCALE: 1 to 4; none: from the X server's Xft.dpi, the Wayland output's scale
};

// Reads the WIN16_* variables of `environment` (as environ); nullopt and one line in `error`
// for a value the platform cannot use. `saverRun`: the task runs as a screen saver over the
// screen, which chooses the display when WIN16_DISPLAY does not.
std::optional<SessionOptions> readEnvironment(char** environment, std::string& error, bool saverRun = false);

// Whether a screen saver's command line asks for a run over the screen ("/s", "-s" or "s", in
// any letter case), as the desktop starts one.
bool isSaverRun(const std::string& commandLine);

// The exit status of a run whose saver window could not cover the screen.
constexpr int kScreenNotCovered = 4;

// Runs the task's entry function with `commandLine` and returns the exit status: the program's
// own, or 2 when the platform could not start (or could not write its trace), 3 when the
// script ended first, kScreenNotCovered when the display refused the screen.
int runSession(const SessionOptions& options, const TaskImage& image, const std::string& commandLine,
               HINSTANCE previousInstance = {});

}  // namespace win16
