// The pointer on the root window, in screen pixels: where it is, warps, and the input a pointer
// event means to the program.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "win16/display/display.h"
#include "win16/display/x11/x11_connection.h"
#include "win16/display/x11/x11_placement.h"

namespace win16 {

class X11Pointer {
public:
    X11Pointer(X11Connection& connection, const X11Placement& placement)
        : connection_(connection), placement_(placement) {}

    // None while it is on another screen of the server, or the server is gone.
    std::optional<Point> position() const;
    void warp(Point to);
    // What a motion, button or wheel event at screen pixel `at` means to the program; none for
    // the motion a warp makes of its own and for buttons the platform has no use for.
    std::optional<InputEvent> translate(const XEvent& event, Point at);

    // Where an event reports the pointer: relative to the event's window, and to the root.
    struct Place {
        ::Window window;
        unsigned long serial;
        Point inWindow, onRoot;
    };
    static Place placeOf(const XEvent& event);

private:
    X11Connection& connection_;
    const X11Placement placement_;
    struct Warp {
        unsigned long serial;
        Point to;  // root pixels
    };
    std::optional<Warp> warp_;  // a warp whose own MotionNotify has not come yet
};

}  // namespace win16
