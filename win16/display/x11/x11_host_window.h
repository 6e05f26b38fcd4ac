// The saver window inside a window that another program gives us (XScreenSaver names it in
// XSCREENSAVER_WINDOW): we draw into it and watch its size, nothing more. It is not ours to
// map, raise, grab or give a cursor, and it outlives us.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "win16/display/x11/x11_connection.h"
#include "win16/display/x11/x11_saver_window.h"
#include "win16/display/x11/x11_screen_transfer.h"

namespace win16 {

class X11HostWindow : public X11SaverWindow {
public:
    // XSCREENSAVER_WINDOW: the window id that XScreenSaver gives its hacks, decimal or 0x hex;
    // `window` stays None without one. False and one line in `error` when it names none.
    static bool fromEnvironment(::Window& window, std::string& error);
    // The size of that window on the X display `display`, which must be there and take our
    // pixels as they are; nothing, and one line in `error`, otherwise.
    static std::optional<Rect> areaOf(X11Connection& connection, ::Window window, const std::string& display,
                                      std::string& error);

    // `screenWidth` and `screenHeight`: the framebuffer's size, the window's when the run began.
    X11HostWindow(X11Connection& connection, X11ScreenTransfer& transfer, ::Window window, int screenWidth,
                  int screenHeight);
    ~X11HostWindow() override;
    X11HostWindow(const X11HostWindow&) = delete;
    X11HostWindow& operator=(const X11HostWindow&) = delete;

    void readDesktop(Framebuffer& screen) override;
    // Mapped long before, it sends no Expose of its own: the picture goes in whole now.
    Outcome putUp() override { return Outcome::Repaint; }

    ::Window id() const override { return window_; }
    void setCursorVisible(bool) override {}
    // The whole screen fills the window, scaled (nearest pixel) once the window has been resized.
    Rect toWindow(const Rect& screenArea) const override;
    Rect toScreen(const Rect& windowArea) const override;
    void show(const Framebuffer& screen, const Rect& area) override;
    // Scaled to the window's size, a moved block is no exact copy.
    bool copiesExactly() const override { return false; }
    Point screenPoint(Point inWindow, Point) const override { return inWindow; }
    std::optional<Point> pointerPosition() override;
    // The pointer is its owner's.
    void warpPointer(Point) override {}
    Outcome handle(const XEvent& event) override;

private:
    bool scaled() const { return scaled_ != nullptr; }

    X11Connection& connection_;
    X11ScreenTransfer& transfer_;
    ::Window window_;
    int screenWidth_, screenHeight_;
    int width_, height_;  // the window's
    // At another size than the screen: the window's pixels, and the image that takes them.
    std::unique_ptr<Framebuffer> scaled_;
    std::unique_ptr<X11Image> scaledImage_;
    bool gone_ = false;
};

}  // namespace win16
