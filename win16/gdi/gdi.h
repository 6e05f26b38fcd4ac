// GDI's task state: the tables of GDI objects and device contexts, the stock objects and the
// font engine. Drawing goes into the screen framebuffer, clipped to what a DC may touch.
#pragma once

#include "win16/runtime/geometry.h"
#include "win16/runtime/platform.h"

namespace win16 {

// Where a device context draws: the screen position of its logical origin (MM_TEXT) and the
// screen pixels it may change.
struct DcGeometry {
    Point origin;
    Region clip;
};

class Gdi {
public:
    explicit Gdi(Framebuffer& screen);
    ~Gdi();

    // Device contexts of the platform's own making (GetDC, BeginPaint): counted like any other.
    HDC openDc(HWND window, const DcGeometry& geometry);
    void closeDc(HDC hdc);

    int objectCount() const;  // objects made and not deleted; stock objects do not count
    int dcCount() const;
};

}  // namespace win16
