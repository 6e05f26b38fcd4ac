// The cover window's life: creation over the whole root, raising it when it is obscured, and
// following the root window's size (a screen resized under a running saver).
#include "win16/display/x11/x11_cover_window.h"

namespace win16 {

X11CoverWindow::X11CoverWindow(X11Connection& connection, const X11BlankCursor& blank, bool cursorVisible,
                               const Rect& monitor)
    : connection_(connection), blank_(blank), monitor_(monitor) {
    ::Display* d = connection_.display();
    XWindowAttributes root{};
    XGetWindowAttributes(d, connection_.root(), &root);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixmap = None;
    a.event_mask = ExposureMask | VisibilityChangeMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                   ButtonReleaseMask | PointerMotionMask;
    window_ = XCreateWindow(d, connection_.root(), 0, 0, unsigned(root.width), unsigned(root.height), 0,
                            CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | CWBackPixmap | CWEventMask, &a);
    XStoreName(d, window_, "");
    setCursorVisible(cursorVisible);
    // The root window tells us when the screen changes size.
    XSelectInput(d, connection_.root(), StructureNotifyMask);
    XMapRaised(d, window_);
}

X11CoverWindow::~X11CoverWindow() {
    if (connection_.lost()) return;
    ::Display* d = connection_.display();
    XSelectInput(d, connection_.root(), NoEventMask);
    XDestroyWindow(d, window_);
    XFlush(d);
}

void X11CoverWindow::setCursorVisible(bool visible) {
    if (visible)
        XUndefineCursor(connection_.display(), window_);
    else
        XDefineCursor(connection_.display(), window_, blank_.id());
}

X11SaverWindow::Outcome X11CoverWindow::handle(const XEvent& event) {
    ::Display* d = connection_.display();
    if (event.type == VisibilityNotify && event.xvisibility.window == window_) {
        if (event.xvisibility.state != VisibilityUnobscured) XRaiseWindow(d, window_);
        return Outcome::Handled;
    }
    if (event.type == ConfigureNotify && event.xconfigure.window == connection_.root()) {
        XMoveResizeWindow(d, window_, 0, 0, unsigned(event.xconfigure.width), unsigned(event.xconfigure.height));
        XRaiseWindow(d, window_);
        return Outcome::Handled;
    }
    return Outcome::NotMine;
}

}  // namespace win16
