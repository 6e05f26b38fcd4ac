// Keeping a cover window: each structure or visibility event of its own is answered at once
// with the request that undoes it, inside a trap: the window, or the parent of one made anew,
// may have been destroyed meanwhile.
#include "win16/display/x11/x11_kept_window.h"

namespace win16 {

X11KeptWindow::X11KeptWindow(X11Connection& connection, ::Window parent, const Rect& place, bool black,
                             long eventMask, Cursor cursor)
    : connection_(connection), parent_(parent), place_(place), black_(black), eventMask_(eventMask), cursor_(cursor) {
    make();
}

X11KeptWindow::~X11KeptWindow() {
    if (connection_.lost() || window_ == None) return;
    XDestroyWindow(connection_.display(), window_);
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
    XStoreName(d, window_, "");
    XMapRaised(d, window_);
}

void X11KeptWindow::setCursor(Cursor cursor) {
    cursor_ = cursor;
    if (window_ == None) return;
    if (cursor == None)
        XUndefineCursor(connection_.display(), window_);
    else
        XDefineCursor(connection_.display(), window_, cursor);
}

void X11KeptWindow::moveTo(const Rect& place) {
    place_ = place;
    putBack();
}

void X11KeptWindow::putBack() {
    if (window_ == None) return;
    XWindowChanges c{};
    c.x = place_.left, c.y = place_.top;
    c.width = place_.width(), c.height = place_.height();
    c.border_width = 0;
    c.stack_mode = Above;
    XConfigureWindow(connection_.display(), window_, CWX | CWY | CWWidth | CWHeight | CWBorderWidth | CWStackMode, &c);
}

void X11KeptWindow::remakeIn(::Window parent) {
    if (window_ != None) XDestroyWindow(connection_.display(), window_);
    parent_ = parent;
    make();
}

bool X11KeptWindow::handle(const XEvent& event) {
    if (window_ == None || event.xany.window != window_) return false;
    ::Display* d = connection_.display();
    switch (event.type) {
    case DestroyNotify:
        X11Connection::destroyedUnderUs(window_);
        if (!connection_.succeeds([&] { make(); })) window_ = None;
        return true;
    // The window may be gone by now, its DestroyNotify still on the way: what undoes a change
    // is trapped, as its failure is no fault.
    case UnmapNotify: connection_.succeeds([&] { XMapRaised(d, window_); }); return true;
    case ConfigureNotify: {
        const XConfigureEvent& c = event.xconfigure;
        if (Rect::ofSize(c.x, c.y, c.width, c.height) != place_ || c.border_width != 0)
            connection_.succeeds([&] { putBack(); });
        return true;
    }
    case VisibilityNotify:
        if (event.xvisibility.state != VisibilityUnobscured) connection_.succeeds([&] { XRaiseWindow(d, window_); });
        return true;
    default: return false;
    }
}

}  // namespace win16
