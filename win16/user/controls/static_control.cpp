// The static control: text, icons and frames that a dialog shows but the user does not change.
#include "win16/resources/resources.h"
#include "win16/runtime/platform.h"
#include "win16/user/builtin_classes.h"
#include "win16/user/nonclient.h"

namespace win16 {

namespace {

struct StaticState : WindowExtension {
    HICON icon;
};

StaticState& state(HWND hwnd) {
    Window* w = Platform::current().windows().find(hwnd);
    if (!w->extension) w->extension = std::make_unique<StaticState>();
    return static_cast<StaticState&>(*w->extension);
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    Window* w = Platform::current().windows().find(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    DWORD type = w->style & 0x1F;
    auto frame = [&](int colorIndex) {
        HBRUSH b = CreateSolidBrush(GetSysColor(colorIndex));
        RECT edges[4] = {{rc.left, rc.top, rc.right, INT16(rc.top + 1)},
                         {rc.left, INT16(rc.bottom - 1), rc.right, rc.bottom},
                         {rc.left, rc.top, INT16(rc.left + 1), rc.bottom},
                         {INT16(rc.right - 1), rc.top, rc.right, rc.bottom}};
        for (const RECT& e : edges) FillRect(hdc, &e, b);
        DeleteObject(b);
    };
    switch (type) {
        case SS_BLACKFRAME: frame(COLOR_WINDOWFRAME); break;
        case SS_GRAYFRAME: frame(COLOR_BTNSHADOW); break;
        case SS_WHITEFRAME: frame(COLOR_BTNHIGHLIGHT); break;
        case SS_ICON:
            if (StaticState& s = state(hwnd); s.icon) DrawIcon(hdc, 0, 0, s.icon);
            break;
        default: {
            HWND parent = GetParent(hwnd);
            HBRUSH brush = HBRUSH(WORD(SendMessage(parent, WM_CTLCOLOR, hdc.value, MAKELPARAM(hwnd.value, CTLCOLOR_STATIC))));
            if (!brush) brush = defaultControlColor(hdc, CTLCOLOR_STATIC);
            FillRect(hdc, &rc, brush);
            if (w->font) SelectObject(hdc, w->font);
            UINT format = type == SS_CENTER ? DT_CENTER | DT_WORDBREAK
                          : type == SS_RIGHT ? DT_RIGHT | DT_WORDBREAK
                          : type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE ? DT_LEFT | DT_SINGLELINE
                                                                           : DT_LEFT | DT_WORDBREAK;
            if (w->style & SS_NOPREFIX) format |= DT_NOPREFIX;
            if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
            DrawText(hdc, w->text.c_str(), -1, &rc, format);
        }
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_GETDLGCODE: return DLGC_STATIC;
        case STM_SETICON: {
            HICON old = std::exchange(state(hwnd).icon, HICON(WORD(wParam)));
            InvalidateRect(hwnd, nullptr, TRUE);
            return old.value;
        }
        case STM_GETICON: return state(hwnd).icon.value;
        case WM_SETTEXT:
        case WM_ENABLE: {
            LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace win16
