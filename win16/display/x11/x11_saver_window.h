// The X window that shows the saver window, and everything in which the ways of showing it
// differ: the window the lock's guard gives us over the whole screen, or a window another
// program gives us to draw into (XScreenSaver's). Neither is ours to keep or grab: the saver
// screen around it does the rest the same way for each.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "win16/display/framebuffer.h"

namespace win16 {

class X11SaverWindow {
public:
    virtual ~X11SaverWindow() = default;

    // Reads what the screen shows now into `screen`, before the window goes up over it.
    virtual void readDesktop(Framebuffer& screen) = 0;
    enum class Outcome { NotMine, Handled, Repaint, Gone };
    // Puts the window up over the screen: Handled when the server will ask for its picture,
    // Repaint when all of it must be shown now.
    virtual Outcome putUp() = 0;

    // None until it is up.
    virtual ::Window id() const = 0;
    virtual void setCursorVisible(bool visible) = 0;
    // Where a rectangle of the screen shows in the window, and which of the screen's pixels a
    // rectangle of the window shows.
    virtual Rect toWindow(const Rect& screenArea) const = 0;
    virtual Rect toScreen(const Rect& windowArea) const = 0;
    // Sends `area` of the screen to the window.
    virtual void show(const Framebuffer& screen, const Rect& area) = 0;
    // A block moved on the screen may be copied inside the window: the window shows each
    // screen pixel as a whole block of the same size.
    virtual bool copiesExactly() const = 0;

    // Where a pointer event in the window (or on the root, where the grab sends it) is on the
    // screen; where the pointer is now, none when the window cannot tell; and a warp.
    virtual Point screenPoint(Point inWindow, Point onRoot) const = 0;
    virtual std::optional<Point> pointerPosition() = 0;
    virtual void warpPointer(Point to) = 0;

    // Keeps the window where it belongs. Repaint: all of it must be shown again; Gone: the
    // window was destroyed under us.
    virtual Outcome handle(const XEvent& event) = 0;
};

}  // namespace win16
