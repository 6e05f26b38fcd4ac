// Pictures between the framebuffer and the server: the screen's pixels into the scaled screen's
// pixmap when there is one, else straight into the window.
#include "win16/display/x11/x11_screen_transfer.h"

namespace win16 {

X11ScreenTransfer::X11ScreenTransfer(X11Connection& connection, const X11Placement& placement, bool sharedMemory)
    : connection_(connection),
      placement_(placement),
      image_(connection, placement.width(), placement.height(), sharedMemory),
      scaled_(placement.scale > 1 ? std::make_unique<X11ScaledScreen>(connection, placement.width(), placement.height(),
                                                                       placement.scale,
                                                                       Point{placement.monitor.left, placement.monitor.top})
                                  : nullptr),
      gc_(XCreateGC(connection.display(), connection.root(), 0, nullptr)) {}

X11ScreenTransfer::~X11ScreenTransfer() {
    // Freed also after the connection is lost: the request only lands in Xlib's buffer, and the
    // memory is ours. Should Xlib try to flush it, its lost-connection handler ends the run with 2.
    XFreeGC(connection_.display(), gc_);
}

void X11ScreenTransfer::readMonitor(::Drawable desktop, Framebuffer& screen) {
    if (scaled_) {
        scaled_->reduce(desktop);
        image_.read(scaled_->pixmap(), {0, 0}, screen);
    } else {
        image_.read(desktop, {placement_.monitor.left, placement_.monitor.top}, screen);
    }
}

void X11ScreenTransfer::put(const Framebuffer& screen, const Rect& area, ::Window window, Point at) {
    if (scaled_)
        scaled_->show(image_, gc_, screen, area, window, at);
    else
        image_.put(window, gc_, screen, area, at);
}

}  // namespace win16
