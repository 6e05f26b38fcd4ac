// Pointer events become the platform's: buttons 1 to 3, the wheel's buttons 4 and 5 as
// notches, and motion, less the one a warp of ours causes.
#include "win16/display/x11/x11_pointer.h"

namespace win16 {

std::optional<Point> X11Pointer::position() const {
    ::Window root = None, child = None;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    if (connection_.lost() ||
        !XQueryPointer(connection_.display(), connection_.root(), &root, &child, &x, &y, &windowX, &windowY, &buttons))
        return std::nullopt;
    return placement_.toScreen(Point{x, y});
}

void X11Pointer::warp(Point p) {
    if (connection_.lost()) return;
    ::Display* d = connection_.display();
    const Point to = placement_.toRoot(p);
    warp_ = Warp{NextRequest(d), to};
    XWarpPointer(d, None, connection_.root(), 0, 0, 0, 0, to.x, to.y);
    XFlush(d);
}

X11Pointer::Place X11Pointer::placeOf(const XEvent& event) {
    if (event.type == MotionNotify) {
        const XMotionEvent& m = event.xmotion;
        return {m.window, m.serial, {m.x, m.y}, {m.x_root, m.y_root}};
    }
    const XButtonEvent& b = event.xbutton;
    return {b.window, b.serial, {b.x, b.y}, {b.x_root, b.y_root}};
}

std::optional<InputEvent> X11Pointer::translate(const XEvent& event, Point at) {
    using Kind = InputEvent::Kind;
    if (event.type == MotionNotify) {
        const XMotionEvent& m = event.xmotion;
        if (warp_ && m.serial >= warp_->serial) {
            // The first motion after the warp reached the server is the warp's own, if it
            // ends where the warp went.
            const bool own = Point{m.x_root, m.y_root} == warp_->to;
            warp_.reset();
            if (own) return std::nullopt;
        }
        return InputEvent::mouse(Kind::MouseMove, at);
    }
    const XButtonEvent& b = event.xbutton;
    MouseButton button;
    switch (b.button) {
    case Button1: button = MouseButton::Left; break;
    case Button2: button = MouseButton::Middle; break;
    case Button3: button = MouseButton::Right; break;
    case Button4:
    case Button5:
        // A notch of the wheel is a press and a release; the press stands for it.
        if (event.type != ButtonPress) return std::nullopt;
        return InputEvent::wheel(at, b.button == Button4 ? 1 : -1);
    default: return std::nullopt;
    }
    return InputEvent::mouse(event.type == ButtonPress ? Kind::ButtonDown : Kind::ButtonUp, at, button);
}

}  // namespace win16
