// What the X11 display shows the program's windows as: the saver screen (one window over the
// whole screen) or the configuration-mode windows (an X window for each top-level window). The
// display's loop reads the server's events and hands each to the mode it is in.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "win16/display/display.h"

namespace win16 {

class X11Mode {
public:
    virtual ~X11Mode() = default;

    virtual void captureDesktop(Framebuffer& screen) = 0;
    // Keeps `screen` to show again what the server asks for (Expose): it must be the platform's
    // screen, which outlives every wait.
    virtual void present(const Framebuffer& screen, const ScreenDamage& damage) = 0;
    virtual void topLevelsChanged(const std::vector<TopLevelInfo>& topLevels) = 0;
    virtual void setCursorVisible(bool visible) = 0;
    virtual std::optional<Point> pointerPosition() = 0;
    virtual void warpPointer(Point to) = 0;

    // Whether a key or pointer event is input for the program, and where on the screen a
    // pointer event is.
    virtual bool takesInput(const XEvent& event) const = 0;
    virtual Point screenPoint(const XEvent& event) const = 0;
    // Any other event; what it means to the program goes into `events`.
    virtual void handle(const XEvent& event, InputEvents& events) = 0;
    // Every event read so far is handled, and the server has carried out the requests up to
    // `processed`: what they called for is done now.
    virtual void settled(unsigned long processed, InputEvents& events) = 0;
};

}  // namespace win16
