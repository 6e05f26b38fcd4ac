// The mapping mode and the window and viewport origins and extents of a device context.
#include "win16/gdi/gdi_api.h"

using namespace win16;

namespace {

DWORD packed(Point p) { return DWORD(MAKELONG(WORD(p.x), WORD(p.y))); }

// Each setter returns what it replaced, packed x low, y high; 0 for a bad context.
template <class Set>
DWORD setPoint(HDC hdc, Point (CoordinateMapping::*get)() const, Set set) {
    DeviceContext* dc = currentGdi().dc(hdc);
    if (!dc) return 0;
    Point previous = (dc->mapping.*get)();
    return set(dc->mapping) ? packed(previous) : 0;
}

}  // namespace

int WINAPI SetMapMode(HDC hdc, int mode) {
    ApiCall call("SetMapMode", hdc, mode);
    DeviceContext* dc = currentGdi().dc(hdc);
    if (!dc) return call.result(0);
    int previous = dc->mapping.mode();
    return call.result(dc->mapping.setMode(mode) ? previous : 0);
}

int WINAPI GetMapMode(HDC hdc) {
    ApiCall call("GetMapMode", hdc);
    DeviceContext* dc = currentGdi().dc(hdc);
    return call.result(dc ? dc->mapping.mode() : 0);
}

DWORD WINAPI SetViewportOrg(HDC hdc, int x, int y) {
    ApiCall call("SetViewportOrg", hdc, x, y);
    return call.result(setPoint(hdc, &CoordinateMapping::viewportOrg, [&](CoordinateMapping& m) {
        m.setViewportOrg({coordinate(x), coordinate(y)});
        return true;
    }));
}

DWORD WINAPI SetWindowOrg(HDC hdc, int x, int y) {
    ApiCall call("SetWindowOrg", hdc, x, y);
    return call.result(setPoint(hdc, &CoordinateMapping::windowOrg, [&](CoordinateMapping& m) {
        m.setWindowOrg({coordinate(x), coordinate(y)});
        return true;
    }));
}

// In MM_TEXT the extents stay 1:1 and the previous ones come back; zero extents fail.
DWORD WINAPI SetViewportExt(HDC hdc, int x, int y) {
    ApiCall call("SetViewportExt", hdc, x, y);
    return call.result(setPoint(hdc, &CoordinateMapping::viewportExt, [&](CoordinateMapping& m) {
        return (x != 0 && y != 0) && (m.setViewportExt({coordinate(x), coordinate(y)}) || m.mode() == MM_TEXT);
    }));
}

DWORD WINAPI SetWindowExt(HDC hdc, int x, int y) {
    ApiCall call("SetWindowExt", hdc, x, y);
    return call.result(setPoint(hdc, &CoordinateMapping::windowExt, [&](CoordinateMapping& m) {
        return (x != 0 && y != 0) && (m.setWindowExt({coordinate(x), coordinate(y)}) || m.mode() == MM_TEXT);
    }));
}
