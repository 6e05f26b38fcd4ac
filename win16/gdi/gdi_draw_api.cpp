// Lines, rectangles, polygons and pixels.
#include "win16/gdi/gdi_api.h"
#include "win16/gdi/shape_drawer.h"

using namespace win16;

// Each call finds its device context, checks its arguments, converts them to a Rect or to points
// and passes them to the current Gdi's shape drawer. The checks come first, so a bad handle or
// pointer draws nothing. MoveTo and LineTo work as a pair through the context's current position:
// LineTo is given just an end point, so its start is whatever an earlier call left.
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    ApiCall call("Rectangle", hdc, left, top, right, bottom);
    Gdi& gdi = currentGdi();
    DeviceContext* dc = gdi.dc(hdc);
    if (!dc) return call.result(BOOL(FALSE));
    gdi.shapes().rectangle(*dc, rectFromCoordinates(left, top, right, bottom));
    return call.result(BOOL(TRUE));
}

int WINAPI FillRect(HDC hdc, LPCRECT rect, HBRUSH brush) {
    ApiCall call("FillRect", hdc, rect, brush);
    Gdi& gdi = currentGdi();
    DeviceContext* dc = gdi.dc(hdc);
    GdiObject* object = gdi.object(brush);
    // The lookup finds pens and fonts as well as brushes, and std::get throws on the wrong
    // alternative, so the type test has to come before it and after the null test.
    if (!dc || !rect || !object || !std::holds_alternative<Brush>(*object)) return call.result(0);
    gdi.shapes().fillRect(*dc, Rect::fromRECT(*rect), std::get<Brush>(*object));
    return call.result(1);
}

void WINAPI InvertRect(HDC hdc, LPCRECT rect) {
    ApiCall call("InvertRect", hdc, rect);
    Gdi& gdi = currentGdi();
    DeviceContext* dc = gdi.dc(hdc);
    // There is no return value to report through, so a bad context or null rectangle is ignored
    // silently.
    if (dc && rect) gdi.shapes().invertRect(*dc, Rect::fromRECT(*rect));
}

BOOL WINAPI Polygon(HDC hdc, const POINT* points, int count) {
    ApiCall call("Polygon", hdc, points, count);
    Gdi& gdi = currentGdi();
    DeviceContext* dc = gdi.dc(hdc);
    // The count test also keeps a negative count from the size_t cast below, where it would turn
    // into a huge length.
    if (!dc || !points || count < 2) return call.result(BOOL(FALSE));
    gdi.shapes().polygon(*dc, {points, std::size_t(count)});
    return call.result(BOOL(TRUE));
}

DWORD WINAPI MoveTo(HDC hdc, int x, int y) {
    ApiCall call("MoveTo", hdc, x, y);
    Gdi& gdi = currentGdi();
    DeviceContext* dc = gdi.dc(hdc);
    if (!dc) return call.result(DWORD(0));
    Point previous = gdi.shapes().moveTo(*dc, {coordinate(x), coordinate(y)});
    // Packs the old position with x low and y high, each cut to 16 bits: (-1, 2) comes back as
    // 0x0002FFFF.
    return call.result(DWORD(MAKELONG(WORD(previous.x), WORD(previous.y))));
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    ApiCall call("LineTo", hdc, x, y);
    Gdi& gdi = currentGdi();
    DeviceContext* dc = gdi.dc(hdc);
    if (!dc) return call.result(BOOL(FALSE));
    gdi.shapes().lineTo(*dc, {coordinate(x), coordinate(y)});
    return call.result(BOOL(TRUE));
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    ApiCall call("GetPixel", hdc, x, y);
    Gdi& gdi = currentGdi();
    DeviceContext* dc = gdi.dc(hdc);
    // Failure needs a value of its own because 0 is a real colour, black.
    if (!dc) return call.result(ShapeDrawer::kInvalidColor);
    return call.result(gdi.shapes().getPixel(*dc, {coordinate(x), coordinate(y)}));
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    ApiCall call("SetPixel", hdc, x, y, color);
    Gdi& gdi = currentGdi();
    DeviceContext* dc = gdi.dc(hdc);
    if (!dc) return call.result(ShapeDrawer::kInvalidColor);
    return call.result(gdi.shapes().setPixel(*dc, {coordinate(x), coordinate(y)}, color));
}
