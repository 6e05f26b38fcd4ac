// The state of one device context: where it draws on the screen, the objects selected into
// it, its colours and modes, its coordinate mapping and current position.
#pragma once

#include "win16/base/geometry.h"
#include "win16/gdi/coordinate_mapping.h"

namespace win16 {

struct DeviceContext {
    // Room for the clip of a window that a few others overlap, so a pooled context takes a
    // window's clip without allocating.
    DeviceContext() { clip.reserve(8); }

    HWND window;
    Point origin;  // screen position of device (0, 0)
    Region clip;   // screen pixels the context may change

    HPEN pen;
    HBRUSH brush;
    HFONT font;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    CoordinateMapping mapping;
    Point position;  // logical, for MoveTo and LineTo

    Point toScreen(Point logical) const {
        Point d = mapping.toDevice(logical);
        return {d.x + origin.x, d.y + origin.y};
    }
    Rect toScreen(const Rect& logical) const { return mapping.toDevice(logical).offset(origin.x, origin.y); }
};

}  // namespace win16
