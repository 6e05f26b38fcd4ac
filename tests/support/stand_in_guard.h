// A stand-in for the lock's guard in a test's own process, for the X11 display's saver mode:
// the window over the whole root window that the guard would give (WIN16_GUARD_WINDOW), the
// grabs, and a thread that hands their input on as the guard's records on a socket pair.
// Keeping the window against other clients is the real guard's (tests/guard_test.cpp).
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <thread>

#include "win16/display/guard_link.h"

namespace tivoran::test {

class StandInGuard {
public:
    // The window mapped and the grabs held; link() is the display's end.
    StandInGuard(const std::string& display, int width, int height);
    ~StandInGuard();
    StandInGuard(const StandInGuard&) = delete;
    StandInGuard& operator=(const StandInGuard&) = delete;

    bool ready() const { return link_ != nullptr; }
    win16::GuardLink* link() const { return link_.get(); }
    ::Window window() const { return window_; }
    // Ends the guard's side of the socket: the display finds the guard gone.
    void leave();

private:
    void forward();

    ::Display* display_ = nullptr;
    ::Window window_ = None;
    int socket_ = -1;  // the guard's end
    int stop_[2] = {-1, -1};
    std::unique_ptr<win16::GuardLink> link_;
    std::thread forwarder_;
};

}  // namespace tivoran::test
