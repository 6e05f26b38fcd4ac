// The saver window inside a window that another program gives us (XScreenSaver names it in
// XSCREENSAVER_WINDOW): we draw into it and watch its size, nothing more. It is not ours to
// map, raise, grab or give a cursor, and it outlives us.
#pragma once

#include <memory>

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
    void setCursorVisible(bool) override {}
    // The whole screen fills the window, scaled (nearest pixel) once the window has been resized.
    Rect toWindow(const Rect& screenArea) const override;
    Rect toScreen(const Rect& windowArea) const override;
    void show(X11Image& image, GC gc, const Framebuffer& screen, const Rect& area) override;
    Outcome handle(const XEvent& event) override;

private:
    bool scaled() const { return scaled_ != nullptr; }

    X11Connection& connection_;
    ::Window window_;
    int screenWidth_, screenHeight_;
    int width_, height_;  // the window's
    // At another size than the screen: the window's pixels, and the image that takes them.
    std::unique_ptr<Framebuffer> scaled_;
    std::unique_ptr<X11Image> scaledImage_;
    bool gone_ = false;
};

}  // namespace win16
