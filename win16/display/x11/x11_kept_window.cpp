// Keeping a cover window: each structure, visibility or shape event of its own is answered at
// once with the request that undoes it. Between the change and our answer the window, or the
// parent of one made anew, may have been destroyed: the connection takes the errors that
// follow as expected.
#include "win16/display/x11/x11_kept_window.h"

#include <X11/extensions/shape.h>

namespace win16 {
namespace {

// The Shape extension's events, -1 on a server without it (whose windows keep their shape).
int shapeEvents(::Display* d) {
    int event = 0, error = 0;
    return XShapeQueryExtension(d, &event, &error) ? event : -1;
}

}  // namespace

X11KeptWindow::X11KeptWindow(X11Connection& connection, ::Window parent, const Rect& place, bool black,
                             long eventMask, Cursor cursor, Pixmap picture)
    : connection_(connection),
      parent_(parent),
      place_(place),
      black_(black),
      eventMask_(eventMask),
      cursor_(cursor),
      background_(picture) {
    make();
}

X11KeptWindow::~X11KeptWindow() {
    if (!connection_.lost()) XDestroyWindow(connection_.display(), window_);
}

void X11KeptWindow::make() {
    ::Display* d = connection_.display();
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixmap = background_;
    a.background_pixel = BlackPixel(d, connection_.screen());
    a.event_mask = eventMask_ | StructureNotifyMask | VisibilityChangeMask;
    a.cursor = cursor_;
    const unsigned long background = background_ != None || !black_ ? CWBackPixmap : CWBackPixel;
    window_ = XCreateWindow(d, parent_, place_.left, place_.top, unsigned(place_.width()), unsigned(place_.height()),
                            0, CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | background | CWEventMask | CWCursor, &a);
    X11Connection::mayBeDestroyed(window_);
    XStoreName(d, window_, "");
    watchShape(d, window_);
    XMapRaised(d, window_);
}

void X11KeptWindow::setCursor(Cursor cursor) {
    cursor_ = cursor;
    if (cursor == None)
        XUndefineCursor(connection_.display(), window_);
    else
        XDefineCursor(connection_.display(), window_, cursor);
}

void X11KeptWindow::setBackground(Pixmap picture) {
    ::Display* d = connection_.display();
    background_ = picture;
    if (picture != None)
        XSetWindowBackgroundPixmap(d, window_, picture);
    else if (black_)
        XSetWindowBackground(d, window_, BlackPixel(d, connection_.screen()));
    else
        XSetWindowBackgroundPixmap(d, window_, None);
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

// Lowered or restacked under a sibling, a window may still report itself unobscured: under a
// compositing manager, or where the sibling above it shows nothing yet. The tree says.
void X11KeptWindow::raiseIfCovered() {
    ::Display* d = connection_.display();
    ::Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, parent_, &root, &parent, &children, &count)) return;
    const bool onTop = count > 0 && children[count - 1] == window_;
    if (children) XFree(children);
    if (!onTop) XRaiseWindow(d, window_);
}

void X11KeptWindow::remakeIn(::Window parent) {
    XDestroyWindow(connection_.display(), window_);
    parent_ = parent;
    make();
}

bool X11KeptWindow::handle(const XEvent& event) {
    if (event.xany.window != window_) return false;
    ::Display* d = connection_.display();
    if (undoShape(d, window_, event)) return true;
    switch (event.type) {
    case DestroyNotify: make(); break;
    case UnmapNotify: XMapRaised(d, window_); break;
    case ReparentNotify:
        // Into another client's window, which it may hide or move at will.
        if (event.xreparent.parent == parent_) return true;
        XReparentWindow(d, window_, parent_, place_.left, place_.top);
        XMapRaised(d, window_);
        break;
    case ConfigureNotify: {
        const XConfigureEvent& c = event.xconfigure;
        if (Rect::ofSize(c.x, c.y, c.width, c.height) != place_ || c.border_width != 0)
            putBack();
        else
            raiseIfCovered();
        break;
    }
    case CirculateNotify:
        // Circulated to the bottom: under a compositing manager no VisibilityNotify says so.
        if (event.xcirculate.place == PlaceOnBottom) raise();
        break;
    case VisibilityNotify:
        if (event.xvisibility.state == VisibilityUnobscured) return true;
        raise();
        return true;
    default: return false;
    }
    XFlush(d);  // at once, not when the display next sleeps
    return true;
}

void X11KeptWindow::watchShape(::Display* d, ::Window window) {
    if (shapeEvents(d) >= 0) XShapeSelectInput(d, window, ShapeNotifyMask);
}

bool X11KeptWindow::undoShape(::Display* d, ::Window window, const XEvent& event) {
    const int shape = shapeEvents(d);
    if (shape < 0 || event.type != shape + ShapeNotify || event.xany.window != window) return false;
    // A shape cut by another client (an empty one hides the window); ours, reset, is none.
    const auto& s = reinterpret_cast<const XShapeEvent&>(event);
    if (s.shaped && s.kind != ShapeClip) XShapeCombineMask(d, window, s.kind, 0, 0, None, ShapeSet);
    XFlush(d);
    return true;
}

}  // namespace win16
