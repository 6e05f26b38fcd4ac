// The saver window inside a window that another program gives us (XScreenSaver names it in
// XSCREENSAVER_WINDOW): we draw into it and watch its size, nothing more. It is not ours to
// map, raise, grab or give a cursor, and it outlives us.
#pragma once

#include "win16/display/x11/x11_connection.h"
#include "win16/display/x11/x11_saver_window.h"

namespace win16 {

class X11HostWindow : public X11SaverWindow {
public:
    // `screenWidth` and `screenHeight`: the framebuffer's size, the window's when the run began.
    X11HostWindow(X11Connection& connection, ::Window window, int screenWidth, int screenHeight);
    ~X11HostWindow() override;
    X11HostWindow(const X11HostWindow&) = delete;
    X11HostWindow& operator=(const X11HostWindow&) = delete;

    ::Window id() const override { return window_; }
    // The screen stays centred in the window when the window is resized later.
    Point origin() const override { return origin_; }
    void setCursorVisible(bool) override {}
    Outcome handle(const XEvent& event) override;

private:
    X11Connection& connection_;
    ::Window window_;
    int screenWidth_, screenHeight_;
    int width_, height_;  // the window's
    Point origin_{0, 0};
    bool gone_ = false;
};

}  // namespace win16
