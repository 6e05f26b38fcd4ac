// Scaling in the server, so the program keeps one frame of the screen's size only. RENDER maps
// each target pixel's centre through the source's transform and, with the nearest filter,
// takes the pixel that point falls in: exact for whole-pixel scales either way.
#include "win16/display/x11/x11_scaled_screen.h"

#include <X11/extensions/Xrender.h>

namespace win16 {
namespace {

XTransform transform(double scale, double dx, double dy) {
    return {{{XDoubleToFixed(scale), 0, XDoubleToFixed(dx)},
             {0, XDoubleToFixed(scale), XDoubleToFixed(dy)},
             {0, 0, XDoubleToFixed(1)}}};
}

XRenderPictFormat* formatOf(X11Connection& connection) {
    return XRenderFindVisualFormat(connection.display(), connection.visual());
}

void setTransform(::Display* d, Picture picture, const XTransform& t) {
    XTransform copy = t;
    XRenderSetPictureTransform(d, picture, &copy);
    XRenderSetPictureFilter(d, picture, FilterNearest, nullptr, 0);
}

}  // namespace

bool X11ScaledScreen::available(::Display* display) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XRenderQueryExtension(display, &event, &error) || !XRenderQueryVersion(display, &major, &minor) ||
        major * 100 + minor < 6)
        return false;
    X11Connection::pictureErrorsFrom(error);
    return true;
}

X11ScaledScreen::X11ScaledScreen(X11Connection& connection, int width, int height, int scale, Point monitor)
    : connection_(connection),
      width_(width),
      height_(height),
      scale_(scale),
      monitor_(monitor),
      pixmap_(XCreatePixmap(connection.display(), connection.root(), unsigned(width), unsigned(height),
                            unsigned(connection.depth()))),
      source_(XRenderCreatePicture(connection.display(), pixmap_, formatOf(connection), 0, nullptr)) {
    setTransform(connection_.display(), source_, transform(1.0 / scale, 0, 0));
}

X11ScaledScreen::~X11ScaledScreen() {
    if (connection_.lost()) return;
    if (target_ != None) XRenderFreePicture(connection_.display(), target_);
    XRenderFreePicture(connection_.display(), source_);
    XFreePixmap(connection_.display(), pixmap_);
}

// The block's top-left pixel: its centre lies half a pixel right of and below the block's
// corner, (n - 1) / 2 pixels before the block's centre.
void X11ScaledScreen::reduce(::Drawable desktop) {
    ::Display* d = connection_.display();
    XRenderPictureAttributes whole{};
    whole.subwindow_mode = IncludeInferiors;  // what the screen shows, the windows on it included
    Picture root = XRenderCreatePicture(d, desktop, formatOf(connection_), CPSubwindowMode, &whole);
    const double shift = (scale_ - 1) / 2.0;
    setTransform(d, root, transform(scale_, monitor_.x - shift, monitor_.y - shift));
    XRenderComposite(d, PictOpSrc, root, None, source_, 0, 0, 0, 0, 0, 0, unsigned(width_), unsigned(height_));
    XRenderFreePicture(d, root);
}

void X11ScaledScreen::show(X11Image& image, GC gc, const Framebuffer& screen, const Rect& area, ::Window window,
                           Point at) {
    image.put(pixmap_, gc, screen, area, {area.left, area.top});
    ::Display* d = connection_.display();
    if (window != targetWindow_) {
        // The server frees a window's pictures with it, and the cover is made anew when
        // another client destroys it: errors about a picture gone so are none of ours.
        if (target_ != None) XRenderFreePicture(d, target_);
        target_ = XRenderCreatePicture(d, window, formatOf(connection_), 0, nullptr);
        X11Connection::mayBeDestroyed(target_);
        targetWindow_ = window;
    }
    const int n = scale_;
    XRenderComposite(d, PictOpSrc, source_, None, target_, area.left * n, area.top * n, 0, 0, at.x, at.y,
                     unsigned(area.width() * n), unsigned(area.height() * n));
}

}  // namespace win16
