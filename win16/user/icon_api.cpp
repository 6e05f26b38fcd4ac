// DrawIcon: an icon's picture blended onto a DC through its alpha.
#include "win16/resources/resources.h"
#include "win16/task/platform.h"

using namespace win16;

// Blends an icon over what the DC already shows, pixel by pixel, with the top byte of each ARGB
// value as its opacity.
BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON icon) {
    ApiCall call("DrawIcon", hdc, x, y, icon);
    const Picture* picture = Platform::current().resources().iconPicture(icon);
    if (!picture) return call.result(BOOL(FALSE));
    for (int py = 0; py < picture->height; ++py)
        for (int px = 0; px < picture->width; ++px) {
            std::uint32_t argb = picture->pixels[std::size_t(py) * picture->width + px];
            unsigned a = argb >> 24;
            if (a == 0) continue;
            // An opaque pixel gives the background no weight, so the DC is not read.
            COLORREF under = a == 255 ? 0 : GetPixel(hdc, x + px, y + py);
            // Adding 127 rounds: 200 over 100 at alpha 128 gives (25600 + 12700 + 127) / 255 =
            // 150.
            auto mix = [&](unsigned over, unsigned base) { return BYTE((over * a + base * (255 - a) + 127) / 255); };
            COLORREF c = RGB(mix((argb >> 16) & 0xFF, GetRValue(under)), mix((argb >> 8) & 0xFF, GetGValue(under)),
                             mix(argb & 0xFF, GetBValue(under)));
            SetPixel(hdc, x + px, y + py, c);
        }
    return call.result(BOOL(TRUE));
}
