// The screen's pixels on their way to the X server and the desktop's on the way back, for every
// window of ours: through the image (shared memory where it can be), enlarged by RENDER at a
// scale above 1, and fill and copy requests done by the server itself.
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "win16/display/framebuffer.h"
#include "win16/display/x11/x11_connection.h"
#include "win16/display/x11/x11_image.h"
#include "win16/display/x11/x11_placement.h"
#include "win16/display/x11/x11_scaled_screen.h"

namespace win16 {

class X11ScreenTransfer {
public:
    // `sharedMemory` false forces plain XPutImage. At a scale the placement's server cannot
    // show (no RENDER) the caller gives scale 1.
    X11ScreenTransfer(X11Connection& connection, const X11Placement& placement, bool sharedMemory);
    ~X11ScreenTransfer();
    X11ScreenTransfer(const X11ScreenTransfer&) = delete;
    X11ScreenTransfer& operator=(const X11ScreenTransfer&) = delete;

    X11Image& image() { return image_; }
    GC gc() const { return gc_; }
    // The monitor's part of `desktop` (the root window, or a picture of it as large), reduced to
    // the screen's size.
    void readMonitor(::Drawable desktop, Framebuffer& screen);
    // `area` of the screen onto `window` from `at` on (window pixels), each pixel a block.
    void put(const Framebuffer& screen, const Rect& area, ::Window window, Point at);

private:
    X11Connection& connection_;
    const X11Placement placement_;
    X11Image image_;
    std::unique_ptr<X11ScaledScreen> scaled_;  // at a scale above 1
    GC gc_;
};

}  // namespace win16
