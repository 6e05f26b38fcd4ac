// Block transfers: BitBlt, StretchBlt and PatBlt.
#include "win16/gdi/blitter.h"
#include "win16/gdi/gdi_api.h"

using namespace win16;

// Each call here resolves its destination handle first and returns FALSE when there is no such
// context. Otherwise it passes a rectangle and the raster operation to the current Gdi's blitter,
// whose bool becomes the BOOL result. The source handle is not checked at this level: what the
// lookup gives for it goes to the blitter as a pointer, null included.
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    ApiCall call("BitBlt", dest, x, y, width, height, src, srcX, srcY, rop);
    Gdi& gdi = currentGdi();
    DeviceContext* to = gdi.dc(dest);
    if (!to) return call.result(BOOL(FALSE));
    bool done = gdi.blits().bitBlt(*to, rectFromSize(x, y, width, height), gdi.dc(src),
                                   {coordinate(srcX), coordinate(srcY)}, rop);
    return call.result(BOOL(done));
}

BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                       int srcWidth, int srcHeight, DWORD rop) {
    ApiCall call("StretchBlt", dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
    Gdi& gdi = currentGdi();
    DeviceContext* to = gdi.dc(dest);
    if (!to) return call.result(BOOL(FALSE));
    // The source has a size of its own here, so both sides go through rectFromSize; BitBlt passes
    // a source point because one size serves both.
    bool done = gdi.blits().stretchBlt(*to, rectFromSize(x, y, width, height), gdi.dc(src),
                                       rectFromSize(srcX, srcY, srcWidth, srcHeight), rop);
    return call.result(BOOL(done));
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    ApiCall call("PatBlt", hdc, x, y, width, height, rop);
    Gdi& gdi = currentGdi();
    DeviceContext* dc = gdi.dc(hdc);
    if (!dc) return call.result(BOOL(FALSE));
    return call.result(BOOL(gdi.blits().patBlt(*dc, rectFromSize(x, y, width, height), rop)));
}
