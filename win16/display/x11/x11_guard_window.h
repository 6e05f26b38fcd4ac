// The saver window in the window that the lock's guard made for this process (WIN16_GUARD_WINDOW):
// a child of the guard's cover as large as the root window, mapped, raised and kept by the
// guard, which also holds the grabs and hands their input on. Ours to draw into and give a
// cursor, at any scale and with copies inside the server, as a cover of our own; never ours to
// make, keep or grab.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "win16/display/x11/x11_blank_cursor.h"
#include "win16/display/x11/x11_connection.h"
#include "win16/display/x11/x11_placement.h"
#include "win16/display/x11/x11_pointer.h"
#include "win16/display/x11/x11_saver_window.h"
#include "win16/display/x11/x11_screen_transfer.h"

namespace win16 {

class X11GuardWindow : public X11SaverWindow {
public:
    struct Ids {
        ::Window window = None;
        ::Pixmap desktop = None;  // the desktop when the lock began; None: start from black
    };
    // WIN16_GUARD_WINDOW and WIN16_GUARD_DESKTOP; false and one line in `error` when the
    // window is missing or either is no id.
    static bool fromEnvironment(Ids& ids, std::string& error);

    X11GuardWindow(X11Connection& connection, const X11Placement& placement, X11ScreenTransfer& transfer,
                   X11Pointer& pointer, const X11BlankCursor& blank, bool cursorVisible, const Ids& ids);
    ~X11GuardWindow() override;
    X11GuardWindow(const X11GuardWindow&) = delete;
    X11GuardWindow& operator=(const X11GuardWindow&) = delete;

    // The guard holds them.
    bool takeInput(const std::function<bool(int)>&) override { return true; }
    void readDesktop(Framebuffer& screen) override;
    // Mapped by the guard long before, it sends no Expose of its own: the picture goes in whole.
    Outcome putUp() override;

    ::Window id() const override { return ids_.window; }
    void setCursorVisible(bool visible) override;
    Rect toWindow(const Rect& screenArea) const override { return placement_.toRoot(screenArea); }
    Rect toScreen(const Rect& windowArea) const override { return placement_.toScreen(windowArea); }
    void show(const Framebuffer& screen, const Rect& area) override;
    bool copiesExactly() const override { return true; }
    // Its input comes from the guard alone, never from the server.
    bool takesSentInput() const override { return false; }
    Point screenPoint(Point, Point onRoot) const override { return placement_.toScreen(onRoot); }
    std::optional<Point> pointerPosition() override { return pointer_.position(); }
    void warpPointer(Point to) override { pointer_.warp(to); }
    // Throws RunStopped with 2 when the window is destroyed: the guard destroys it only with
    // itself, or to start a new drawing process in a new one.
    Outcome handle(const XEvent& event) override;

private:
    X11Connection& connection_;
    const X11Placement placement_;
    X11ScreenTransfer& transfer_;
    X11Pointer& pointer_;
    const X11BlankCursor& blank_;
    bool cursorVisible_;
    const Ids ids_;
};

}  // namespace win16
