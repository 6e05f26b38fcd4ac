// A window manager in a thread of the test's own that places windows itself, as the compositors
// behind XWayland do: a window is where it asks until it is mapped, then centred on the screen,
// and a later move it asks for centres it again. It keeps where each window asked to be mapped.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "win16/base/geometry.h"

namespace tivoran::test {

class PlacingWindowManager {
public:
    // Manages the screen's windows from now on; ready() is false when it could not.
    explicit PlacingWindowManager(const std::string& display);
    ~PlacingWindowManager();
    PlacingWindowManager(const PlacingWindowManager&) = delete;
    PlacingWindowManager& operator=(const PlacingWindowManager&) = delete;

    bool ready() const { return thread_.joinable(); }
    // Where `window` was when it asked to be mapped, in root pixels.
    std::optional<win16::Rect> askedFor(::Window window) const;

private:
    void manage();
    void handle(const XEvent& event);

    ::Display* display_ = nullptr;
    int width_ = 0, height_ = 0;
    int stop_[2] = {-1, -1};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<::Window, win16::Rect> asked_;
};

}  // namespace tivoran::test
