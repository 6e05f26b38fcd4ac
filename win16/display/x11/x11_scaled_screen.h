// The platform's screen at a fraction of the monitor (a high-resolution screen): a pixmap of
// the screen's size on the server, which the pixels go into and RENDER enlarges onto the
// program's windows in whole pixels, and into which it reduces the desktop at the capture.
#pragma once

#include <X11/Xlib.h>

#include "win16/base/geometry.h"
#include "win16/display/x11/x11_connection.h"
#include "win16/display/x11/x11_image.h"

namespace win16 {

class X11ScaledScreen {
public:
    // Whether the server can scale pictures (RENDER 0.6 and later).
    static bool available(::Display* display);

    // `width` and `height`: the screen's; `scale`: how many monitor pixels one of them spans
    // each way; `monitor`: the screen's corner in the root window.
    X11ScaledScreen(X11Connection& connection, int width, int height, int scale, Point monitor);
    ~X11ScaledScreen();
    X11ScaledScreen(const X11ScaledScreen&) = delete;
    X11ScaledScreen& operator=(const X11ScaledScreen&) = delete;

    int scale() const { return scale_; }
    // Where the screen's pixels go, and where the desktop is read from after reduce().
    ::Pixmap pixmap() const { return pixmap_; }
    // The monitor's part of `desktop` (the root window, or a picture of it) into the pixmap,
    // each n by n block as its top-left pixel.
    void reduce(::Drawable desktop);
    // `area` of the screen through `image` into the pixmap, and from there onto `window` from
    // `at` on, each pixel an n by n block.
    void show(X11Image& image, GC gc, const Framebuffer& screen, const Rect& area, ::Window window, Point at);

private:
    X11Connection& connection_;
    int width_, height_, scale_;
    Point monitor_;
    // RENDER's pictures are plain ids here: its header brings Xutil's Region along.
    ::Pixmap pixmap_;
    XID source_;  // the pixmap's picture, seen through the enlarging transform
    ::Window targetWindow_ = None;
    XID target_ = None;  // the picture on targetWindow_
};

}  // namespace win16
