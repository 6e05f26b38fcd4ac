// The X window that shows the saver window: a cover of our own over the whole screen, or a
// window another program gives us to draw into (XScreenSaver's).
#pragma once

#include <X11/Xlib.h>

#include "win16/runtime/geometry.h"

namespace win16 {

class X11SaverWindow {
public:
    virtual ~X11SaverWindow() = default;

    virtual ::Window id() const = 0;
    // Where the framebuffer's top-left corner lies in the window.
    virtual Point origin() const = 0;
    virtual void setCursorVisible(bool visible) = 0;

    enum class Outcome { NotMine, Handled, Resized, Gone };
    // Keeps the window where it belongs. Resized: all of it must be shown again; Gone: the
    // window was destroyed under us.
    virtual Outcome handle(const XEvent& event) = 0;
};

}  // namespace win16
