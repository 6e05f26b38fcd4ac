// The X window that shows the saver window: a cover of our own over the whole screen, or a
// window another program gives us to draw into (XScreenSaver's).
#pragma once

#include <X11/Xlib.h>

#include "win16/display/framebuffer.h"
#include "win16/display/x11/x11_image.h"

namespace win16 {

class X11SaverWindow {
public:
    virtual ~X11SaverWindow() = default;

    virtual ::Window id() const = 0;
    virtual void setCursorVisible(bool visible) = 0;

    // Where a rectangle of the screen shows in the window, and which of the screen's pixels a
    // rectangle of the window shows.
    virtual Rect toWindow(const Rect& screenArea) const = 0;
    virtual Rect toScreen(const Rect& windowArea) const = 0;
    // Sends `area` of the screen to the window through `image` (into the scaled screen's
    // pixmap where it is shown enlarged).
    virtual void show(X11Image& image, GC gc, const Framebuffer& screen, const Rect& area) = 0;

    enum class Outcome { NotMine, Handled, Resized, Gone };
    // Keeps the window where it belongs. Resized: all of it must be shown again; Gone: the
    // window was destroyed under us.
    virtual Outcome handle(const XEvent& event) = 0;
};

}  // namespace win16
