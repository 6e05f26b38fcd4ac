// Making, selecting and deleting pens, brushes and fonts, and the stock objects.
#include <cstring>

#include "win16/gdi/gdi_api.h"

using namespace win16;

// Pens, brushes and fonts are made, selected and deleted here through handles held by the current
// Gdi. The Create calls check their input, build a plain Pen, Brush or Font and add it, returning
// the new handle cast to its own type, or a null handle when the input is refused. SelectObject
// needs a valid device context as well as the object.
HGDIOBJ WINAPI GetStockObject(int index) {
    ApiCall call("GetStockObject", index);
    return call.result(currentGdi().stockObject(index));
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object) {
    ApiCall call("SelectObject", hdc, object);
    Gdi& gdi = currentGdi();
    DeviceContext* dc = gdi.dc(hdc);
    if (!dc) return call.result(HGDIOBJ{});
    return call.result(gdi.select(*dc, object));
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    ApiCall call("DeleteObject", object);
    return call.result(BOOL(currentGdi().deleteObject(object)));
}

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
    ApiCall call("CreatePen", style, width, color);
    if (call.failed() || style < PS_SOLID || style > PS_INSIDEFRAME) return call.result(HPEN{});
    // A negative width counts by its size, so -3 becomes 3, while 0 stays 0 and keeps its meaning
    // of one pixel.
    Pen pen{style, width < 0 ? -width : width, color & 0x00FFFFFF};
    return call.result(HPEN(currentGdi().addObject(pen)));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    ApiCall call("CreateSolidBrush", color);
    if (call.failed()) return call.result(HBRUSH{});
    return call.result(HBRUSH(currentGdi().addObject(Brush{BS_SOLID, color & 0x00FFFFFF})));
}

// Solid and hollow brushes; hatched and pattern brushes are not made.
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush) {
    ApiCall call("CreateBrushIndirect", brush);
    if (call.failed() || !brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL))
        return call.result(HBRUSH{});
    // A hollow brush has no use for lbColor, so it is stored as 0 whatever the caller left there.
    Brush b{brush->lbStyle, brush->lbStyle == BS_SOLID ? brush->lbColor & 0x00FFFFFF : 0};
    return call.result(HBRUSH(currentGdi().addObject(b)));
}

HFONT WINAPI CreateFontIndirect(const LOGFONT* font) {
    ApiCall call("CreateFontIndirect", font);
    if (call.failed() || !font) return call.result(HFONT{});
    Font f;
    f.logFont = *font;
    // The caller may have filled the whole name without a terminator; ending the copy here bounds
    // later string reads and leaves the caller's structure untouched.
    f.logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return call.result(HFONT(currentGdi().addObject(f)));
}
