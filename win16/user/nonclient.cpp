// Frames and captions, drawn into the window's own DC outside its client area.
#include "win16/user/nonclient.h"

#include "win16/gdi/gdi.h"
#include "win16/runtime/platform.h"
#include "win16/user/window_manager.h"

namespace win16 {

namespace {

void fill(HDC hdc, const Rect& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    RECT rc = r.toRECT();
    FillRect(hdc, &rc, brush);
    DeleteObject(brush);
}

void frameRect(HDC hdc, const Rect& r, COLORREF color) {
    fill(hdc, {r.left, r.top, r.right, r.top + 1}, color);
    fill(hdc, {r.left, r.bottom - 1, r.right, r.bottom}, color);
    fill(hdc, {r.left, r.top, r.left + 1, r.bottom}, color);
    fill(hdc, {r.right - 1, r.top, r.right, r.bottom}, color);
}

}  // namespace

void paintNonClient(HWND hwnd, bool active) {
    WindowManager& wm = Platform::current().windows();
    Window* w = wm.find(hwnd);
    if (!w || !wm.isVisible(*w)) return;
    NonClientInsets n = wm.insets(*w);
    if (!n.left && !n.top) return;
    Rect outer = wm.windowScreenRect(*w);
    Rect r{0, 0, outer.width(), outer.height()};
    Gdi& gdi = Platform::current().gdi();
    DcGeometry geometry = wm.dcGeometry(hwnd, false);
    geometry.clip.subtract(wm.clientScreenRect(*w));
    HDC hdc = gdi.openDc(hwnd, geometry);
    frameRect(hdc, r, GetSysColor(COLOR_WINDOWFRAME));
    Rect inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    int frame = n.left - 1;
    COLORREF border = GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
    for (int i = 0; i < frame; ++i) {
        frameRect(hdc, inner, i == frame - 1 ? GetSysColor(COLOR_WINDOWFRAME) : border);
        inner = {inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
    }
    if (n.caption) {
        Rect bar{inner.left, inner.top, inner.right, inner.top + n.caption - 1};
        fill(hdc, bar, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        fill(hdc, {bar.left, bar.bottom, bar.right, bar.bottom + 1}, GetSysColor(COLOR_WINDOWFRAME));
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT text = bar.toRECT();
        DrawText(hdc, w->text.c_str(), -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }
    gdi.closeDc(hdc);
}

LRESULT systemCommand(HWND hwnd, WPARAM command, LPARAM) {
    switch (command & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
        default: return 0;
    }
}

LRESULT nonClientButtonDown(HWND, int, LPARAM) { return 0; }

HBRUSH defaultControlColor(HDC hdc, UINT type) {
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    if (type == CTLCOLOR_EDIT || type == CTLCOLOR_LISTBOX) {
        SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
        return HBRUSH(GetStockObject(WHITE_BRUSH));
    }
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    return HBRUSH(GetStockObject(LTGRAY_BRUSH));
}

}  // namespace win16
