// The saver window on the X server: a window over the whole root window that no other client
// can take away. Where the server has the Composite extension it lies in the overlay window,
// above every window that any client maps or raises, with a black window of ours under the
// overlay for the moment someone unmaps that; elsewhere it is an override-redirect window on
// the root, raised again whenever something covers it.
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "win16/display/x11/x11_blank_cursor.h"
#include "win16/display/x11/x11_connection.h"
#include "win16/display/x11/x11_kept_window.h"
#include "win16/display/x11/x11_saver_window.h"
#include "win16/display/x11/x11_scaled_screen.h"

namespace win16 {

class X11CoverWindow : public X11SaverWindow {
public:
    // Created, mapped and raised. Until the first picture arrives it shows what was on the
    // screen (it has no background of its own). `monitor`: where the platform's screen lies;
    // `scaled`: what enlarges it there, null where it is shown 1:1.
    X11CoverWindow(X11Connection& connection, const X11BlankCursor& blank, bool cursorVisible, const Rect& monitor,
                   X11ScaledScreen* scaled);
    // The window that the lock's guard made for us over the whole root, mapped and kept by it:
    // drawn into and given a cursor, nothing more.
    X11CoverWindow(X11Connection& connection, const X11BlankCursor& blank, bool cursorVisible, const Rect& monitor,
                   X11ScaledScreen* scaled, ::Window guardWindow);
    ~X11CoverWindow() override;
    X11CoverWindow(const X11CoverWindow&) = delete;
    X11CoverWindow& operator=(const X11CoverWindow&) = delete;

    ::Window id() const override { return picture_ ? picture_->id() : guardWindow_; }
    // The overlay window it lies in, None on a server without one.
    ::Window overlay() const { return overlay_; }
    void setCursorVisible(bool visible) override;
    // The screen at the monitor's place in the root window, each pixel n by n.
    Rect toWindow(const Rect& screenArea) const override;
    Rect toScreen(const Rect& windowArea) const override;
    void show(X11Image& image, GC gc, const Framebuffer& screen, const Rect& area) override;
    int scale() const { return scaled_ ? scaled_->scale() : 1; }
    // Keeps it on top, whole and as large as the root window; what it uncovers the server
    // exposes, a window made anew included.
    Outcome handle(const XEvent& event) override;

private:
    void takeOverlay();

    X11Connection& connection_;
    const X11BlankCursor& blank_;
    Rect monitor_;
    X11ScaledScreen* scaled_;
    ::Window overlay_ = None;
    std::unique_ptr<X11KeptWindow> backstop_;  // under the overlay; only with one
    std::unique_ptr<X11KeptWindow> picture_;  // ours, or
    ::Window guardWindow_ = None;             // the guard's
};

}  // namespace win16
