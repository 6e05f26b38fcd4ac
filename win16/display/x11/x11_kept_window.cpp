// Keeping a cover window: each structure or visibility event of its own is answered at once
// with the request that undoes it. Between the change and our answer the window, or the parent
// of one made anew, may have been destroyed: the connection takes the errors that follow as
// expected.
#include "win16/display/x11/x11_kept_window.h"

namespace win16 {

X11KeptWindow::X11KeptWindow(X11Connection& connection, ::Window parent, const Rect& place, bool black,
                             long eventMask, Cursor cursor)
    : connection_(connection), parent_(parent), place_(place), black_(black), eventMask_(eventMask), cursor_(cursor) {
    make();
}

X11KeptWindow::~X11KeptWindow() {
    if (!connection_.lost()) XDestroyWindow(connection_.display(), window_);
}

void X11KeptWindow::make() {
    ::Display* d = connection_.display();
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixmap = None;
    a.background_pixel = BlackPixel(d, connection_.screen());
    a.event_mask = eventMask_ | StructureNotifyMask | VisibilityChangeMask;
    a.cursor = cursor_;
    window_ = XCreateWindow(d, parent_, place_.left, place_.top, unsigned(place_.width()), unsigned(place_.height()),
                            0, CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | (black_ ? CWBackPixel : CWBackPixmap) | CWEventMask | CWCursor, &a);
    X11Connection::mayBeDestroyed(window_);
    XStoreName(d, window_, "");
    XMapRaised(d, window_);
}

void X11KeptWindow::setCursor(Cursor cursor) {
    cursor_ = cursor;
    if (cursor == None)
        XUndefineCursor(connection_.display(), window_);
    else
        XDefineCursor(connection_.display(), window_, cursor);
}

void X11KeptWindow::moveTo(const Rect& place) {
    place_ = place;
    putBack();
}

void X11KeptWindow::raise() {
    XRaiseWindow(connection_.display(), window_);
    XFlush(connection_.display());
}

void X11KeptWindow::putBack() {
    XWindowChanges c{};
    c.x = place_.left, c.y = place_.top;
    c.width = place_.width(), c.height = place_.height();
    c.border_width = 0;
    c.stack_mode = Above;
    XConfigureWindow(connection_.display(), window_, CWX | CWY | CWWidth | CWHeight | CWBorderWidth | CWStackMode, &c);
}

void X11KeptWindow::remakeIn(::Window parent) {
    XDestroyWindow(connection_.display(), window_);
    parent_ = parent;
    make();
}

bool X11KeptWindow::handle(const XEvent& event) {
    if (event.xany.window != window_) return false;
    ::Display* d = connection_.display();
    switch (event.type) {
    case DestroyNotify: make(); break;
    case UnmapNotify: XMapRaised(d, window_); break;
    case ConfigureNotify: {
        const XConfigureEvent& c = event.xconfigure;
        if (Rect::ofSize(c.x, c.y, c.width, c.height) != place_ || c.border_width != 0) putBack();
        break;
    }
    case VisibilityNotify:
        if (event.xvisibility.state == VisibilityUnobscured) return true;
        raise();
        return true;
    default: return false;
    }
    XFlush(d);  // at once, not when the display next sleeps
    return true;
}

}  // namespace win16
