// The saver window on the X server as a cover of our own: the keyboard and the pointer grabbed,
// and a window over the whole root window that no other client can take away. Where the server
// has the Composite extension it lies in the overlay window, above every window that any client
// maps or raises, with a black window of ours under the overlay for the moment someone unmaps
// that; elsewhere it is an override-redirect window on the root, raised again whenever
// something covers it.
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "win16/display/x11/x11_blank_cursor.h"
#include "win16/display/x11/x11_connection.h"
#include "win16/display/x11/x11_input_grab.h"
#include "win16/display/x11/x11_kept_window.h"
#include "win16/display/x11/x11_placement.h"
#include "win16/display/x11/x11_pointer.h"
#include "win16/display/x11/x11_saver_window.h"
#include "win16/display/x11/x11_screen_transfer.h"

namespace win16 {

class X11CoverWindow : public X11SaverWindow {
public:
    // Nothing is made on the server before putUp(). `placement`: where the platform's screen
    // lies on the root window.
    X11CoverWindow(X11Connection& connection, const X11Placement& placement, X11ScreenTransfer& transfer,
                   X11Pointer& pointer, const X11BlankCursor& blank, bool cursorVisible);
    ~X11CoverWindow() override;
    X11CoverWindow(const X11CoverWindow&) = delete;
    X11CoverWindow& operator=(const X11CoverWindow&) = delete;

    // The grab on the root window: it can be had before the cover is mapped.
    bool takeInput(const std::function<bool(int milliseconds)>& pause) override;
    void readDesktop(Framebuffer& screen) override { transfer_.readMonitor(connection_.root(), screen); }
    // Created, mapped and raised. Until the first picture arrives it shows what was on the
    // screen (it has no background of its own).
    Outcome putUp() override;

    ::Window id() const override { return picture_ ? picture_->id() : None; }
    void setCursorVisible(bool visible) override;
    // The screen at the monitor's place in the root window, each pixel n by n.
    Rect toWindow(const Rect& screenArea) const override { return placement_.toRoot(screenArea); }
    Rect toScreen(const Rect& windowArea) const override { return placement_.toScreen(windowArea); }
    void show(const Framebuffer& screen, const Rect& area) override;
    bool copiesExactly() const override { return true; }
    // The input comes from the devices alone: a key that another client sends would otherwise
    // type the password.
    bool takesSentInput() const override { return false; }
    Point screenPoint(Point, Point onRoot) const override { return placement_.toScreen(onRoot); }
    std::optional<Point> pointerPosition() override { return pointer_.position(); }
    void warpPointer(Point to) override { pointer_.warp(to); }
    // Keeps it on top, whole and as large as the root window; what it uncovers the server
    // exposes, a window made anew included.
    Outcome handle(const XEvent& event) override;

private:
    void takeOverlay();
    Cursor cursor() const { return cursorVisible_ ? None : blank_.id(); }

    X11Connection& connection_;
    const X11Placement placement_;
    X11ScreenTransfer& transfer_;
    X11Pointer& pointer_;
    const X11BlankCursor& blank_;
    bool cursorVisible_;
    X11InputGrab grab_;
    ::Window overlay_ = None;
    std::unique_ptr<X11KeptWindow> backstop_;  // under the overlay; only with one
    std::unique_ptr<X11KeptWindow> picture_;
};

}  // namespace win16
