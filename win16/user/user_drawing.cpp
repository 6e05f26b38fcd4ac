// Fills, frames and focus rectangles for USER's windows.
#include "win16/user/user_drawing.h"

#include <algorithm>

#include "win16/user/nonclient.h"

namespace win16 {

// Draws into a device context the caller supplies, with solid brushes that live for one call: made
// from the colour, used by FillRect and deleted before returning. The focus rectangle inverts
// single pixels instead. An empty rectangle draws nothing. The two control helpers ask by message,
// WM_GETFONT to the control and WM_CTLCOLOR to its parent, and fall back to a default when the
// answer is null.
void fillSolid(HDC hdc, const Rect& r, COLORREF color) {
    if (r.empty()) return;
    HBRUSH brush = CreateSolidBrush(color);
    RECT rc = r.toRECT();
    FillRect(hdc, &rc, brush);
    DeleteObject(brush);
}

void frameSolid(HDC hdc, const Rect& r, COLORREF color) {
    if (r.empty()) return;
    HBRUSH brush = CreateSolidBrush(color);
    RECT edges[4] = {{INT16(r.left), INT16(r.top), INT16(r.right), INT16(r.top + 1)},
                     {INT16(r.left), INT16(r.bottom - 1), INT16(r.right), INT16(r.bottom)},
                     {INT16(r.left), INT16(r.top + 1), INT16(r.left + 1), INT16(r.bottom - 1)},
                     {INT16(r.right - 1), INT16(r.top + 1), INT16(r.right), INT16(r.bottom - 1)}};
    for (const RECT& e : edges) FillRect(hdc, &e, brush);
    DeleteObject(brush);
}

void drawFocusRect(HDC hdc, const Rect& r) {
    if (r.empty()) return;
    auto dot = [&](int x, int y) {
        RECT p{INT16(x), INT16(y), INT16(x + 1), INT16(y + 1)};
        InvertRect(hdc, &p);
    };
    // The dots follow one checkerboard, so that edges meet without a doubled corner.
    for (int x = r.left; x < r.right; ++x) {
        if (((x - r.left) & 1) == 0) dot(x, r.top);
        // In a rectangle 5 wide and 4 high the bottom row lies 3 below the top, so its dots fall
        // at offsets 1 and 3. The second test keeps a one-row rectangle from being inverted twice.
        if (((x - r.left + r.bottom - 1 - r.top) & 1) == 0 && r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    // The rows above already drew the corners; inverting one again here would make its dot vanish.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (((y - r.top) & 1) == 0) dot(r.left, y);
        if (((y - r.top + r.right - 1 - r.left) & 1) == 0 && r.right - 1 > r.left) dot(r.right - 1, y);
    }
}

int controlFontHeight(HWND control) {
    HDC hdc = GetDC(control);
    HFONT font = HFONT(WORD(SendMessage(control, WM_GETFONT, 0, 0)));
    HGDIOBJ old = SelectObject(hdc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(control, hdc);
    return std::max<int>(tm.tmHeight, 1);
}

HBRUSH controlBrush(HWND control, HDC hdc, UINT type) {
    HBRUSH brush = HBRUSH(WORD(SendMessage(GetParent(control), WM_CTLCOLOR, hdc.value, MAKELPARAM(control.value, type))));
    return brush ? brush : defaultControlColor(hdc, type);
}

}  // namespace win16
