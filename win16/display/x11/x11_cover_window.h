// The saver window on the X server: an override-redirect window over the whole root window,
// which no window manager moves or decorates, raised again whenever something covers it.
#pragma once

#include <X11/Xlib.h>

#include "win16/display/x11/x11_blank_cursor.h"
#include "win16/display/x11/x11_connection.h"

namespace win16 {

class X11CoverWindow {
public:
    // Created, mapped and raised. Until the first picture arrives it shows what was on the
    // screen (it has no background of its own).
    X11CoverWindow(X11Connection& connection, const X11BlankCursor& blank, bool cursorVisible);
    ~X11CoverWindow();
    X11CoverWindow(const X11CoverWindow&) = delete;
    X11CoverWindow& operator=(const X11CoverWindow&) = delete;

    ::Window id() const { return window_; }
    void setCursorVisible(bool visible);
    // Keeps it on top and as large as the root window; true when the event was about that.
    bool handle(const XEvent& event);

private:
    X11Connection& connection_;
    const X11BlankCursor& blank_;
    ::Window window_;
};

}  // namespace win16
