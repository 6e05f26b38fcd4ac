// The colours and modes of a device context, and what the device can do.
#include <utility>

#include "win16/gdi/gdi_api.h"
#include "win16/gdi/raster_op.h"

using namespace win16;

namespace {

// What SetBkColor and SetTextColor return for a bad context.
constexpr COLORREF kColorError = 0x80000000;

// Sets a mode of the context when `valid`; the previous mode, 0 when nothing was set.
template <class Valid>
int setMode(HDC hdc, int DeviceContext::*mode, int value, Valid valid) {
    DeviceContext* dc = currentGdi().dc(hdc);
    // The value is checked before anything is written, so a refused one leaves the context as it
    // was. Each mode accepted through here is at least 1, which keeps 0 free to mean failure.
    if (!dc || !valid(value)) return 0;
    return std::exchange(dc->*mode, value);
}

int getMode(HDC hdc, int DeviceContext::*mode) {
    DeviceContext* dc = currentGdi().dc(hdc);
    return dc ? dc->*mode : 0;
}

COLORREF setColor(HDC hdc, COLORREF DeviceContext::*color, COLORREF value) {
    DeviceContext* dc = currentGdi().dc(hdc);
    if (!dc) return kColorError;
    // Dropping the top byte, as in 0x02FF0000 becoming 0x00FF0000, keeps a colour stored here from
    // equalling kColorError when a later call returns it.
    return std::exchange(dc->*color, value & 0x00FFFFFF);
}

COLORREF getColor(HDC hdc, COLORREF DeviceContext::*color) {
    DeviceContext* dc = currentGdi().dc(hdc);
    // Unlike setColor, a bad context gives 0 here, the same value as black.
    return dc ? dc->*color : 0;
}

}  // namespace

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    ApiCall call("SetBkColor", hdc, color);
    return call.result(setColor(hdc, &DeviceContext::bkColor, color));
}

COLORREF WINAPI GetBkColor(HDC hdc) {
    ApiCall call("GetBkColor", hdc);
    return call.result(getColor(hdc, &DeviceContext::bkColor));
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    ApiCall call("SetTextColor", hdc, color);
    return call.result(setColor(hdc, &DeviceContext::textColor, color));
}

COLORREF WINAPI GetTextColor(HDC hdc) {
    ApiCall call("GetTextColor", hdc);
    return call.result(getColor(hdc, &DeviceContext::textColor));
}

int WINAPI SetBkMode(HDC hdc, int mode) {
    ApiCall call("SetBkMode", hdc, mode);
    return call.result(setMode(hdc, &DeviceContext::bkMode, mode,
                               [](int m) { return m == TRANSPARENT || m == OPAQUE; }));
}

int WINAPI GetBkMode(HDC hdc) {
    ApiCall call("GetBkMode", hdc);
    return call.result(getMode(hdc, &DeviceContext::bkMode));
}

int WINAPI SetROP2(HDC hdc, int mode) {
    ApiCall call("SetROP2", hdc, mode);
    // Modes 1 to 16 pass, so 0 or 17 is refused and the current mode stays.
    return call.result(setMode(hdc, &DeviceContext::rop2, mode, RasterOp::isRop2));
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
    ApiCall call("SetStretchBltMode", hdc, mode);
    // One range test is enough because the modes are consecutive: BLACKONWHITE 1, WHITEONBLACK 2,
    // COLORONCOLOR 3.
    return call.result(setMode(hdc, &DeviceContext::stretchMode, mode,
                               [](int m) { return m >= BLACKONWHITE && m <= COLORONCOLOR; }));
}

int WINAPI GetStretchBltMode(HDC hdc) {
    ApiCall call("GetStretchBltMode", hdc);
    return call.result(getMode(hdc, &DeviceContext::stretchMode));
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    ApiCall call("GetDeviceCaps", hdc, index);
    // The context is only checked for validity; the answers come from the screen or are fixed, so
    // they are the same for every valid context.
    if (!currentGdi().dc(hdc)) return call.result(0);
    const Framebuffer& screen = Platform::current().screen();
    switch (index) {
        case HORZRES: return call.result(screen.width());
        case VERTRES: return call.result(screen.height());
        // Colour depth is this value times PLANES, 32 * 1, in step with the 32-bit pixels of the
        // row loops.
        case BITSPIXEL: return call.result(32);
        case PLANES: return call.result(1);
        // The display's logical inch, as the platform's fonts are sized for it.
        case LOGPIXELSX: case LOGPIXELSY: return call.result(96);
        // An index not handled above reads as 0, the same as a bad context.
        default: return call.result(0);
    }
}
