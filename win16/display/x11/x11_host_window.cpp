// Drawing into a window of another program: we ask for its exposures and its size changes
// only; its input stays with its owner, who may hold grabs of its own.
#include "win16/display/x11/x11_host_window.h"

namespace win16 {

X11HostWindow::X11HostWindow(X11Connection& connection, ::Window window, int screenWidth, int screenHeight)
    : connection_(connection),
      window_(window),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight),
      width_(screenWidth),
      height_(screenHeight) {
    X11Connection::drawInForeignWindow(window_);
    XSelectInput(connection_.display(), window_, ExposureMask | StructureNotifyMask);
}

X11HostWindow::~X11HostWindow() {
    if (!connection_.lost() && !gone_) {
        XSelectInput(connection_.display(), window_, NoEventMask);
        XSync(connection_.display(), False);  // its errors are still expected until here
    }
    X11Connection::drawInForeignWindow(None);
}

X11SaverWindow::Outcome X11HostWindow::handle(const XEvent& event) {
    if (event.type == DestroyNotify && event.xdestroywindow.window == window_) {
        gone_ = true;
        return Outcome::Gone;
    }
    if (event.type != ConfigureNotify || event.xconfigure.window != window_) return Outcome::NotMine;
    const XConfigureEvent& c = event.xconfigure;
    if (c.width == width_ && c.height == height_) return Outcome::Handled;  // moved or restacked
    width_ = c.width, height_ = c.height;
    origin_ = {(width_ - screenWidth_) / 2, (height_ - screenHeight_) / 2};
    return Outcome::Resized;
}

}  // namespace win16
