// The scroll bar control ("ScrollBar"): a bar of its own in a dialog or window, which tells its
// parent through WM_VSCROLL (SBS_VERT) or WM_HSCROLL what the mouse or the arrow keys ask for;
// the parent moves the thumb with SetScrollPos.
#include "win16/task/platform.h"
#include "win16/user/builtin_classes.h"
#include "win16/user/controls/scroll_bar.h"

namespace win16 {

namespace {

struct ScrollBarState : WindowExtension {
    ScrollBarLook look;
};

ScrollBarState& state(HWND hwnd) { return extensionOf<ScrollBarState>(window(hwnd)); }

bool vertical(HWND hwnd) { return (window(hwnd).style & SBS_VERT) != 0; }

// The bar fills the client area; `origin` is where its coordinates start, in screen pixels.
ScrollBarLayout layout(HWND hwnd, Point origin) {
    Window& w = window(hwnd);
    WindowManager& wm = Platform::current().windows();
    return ScrollBarLayout(wm.clientScreenRect(w).offset(-origin.x, -origin.y), vertical(hwnd), w.scroll);
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) return;
    paintScrollBar(hdc, layout(hwnd, Platform::current().windows().clientOrigin(window(hwnd))), state(hwnd).look);
    EndPaint(hwnd, &ps);
}

void notify(HWND hwnd, int code) {
    const Window& w = window(hwnd);
    UINT message = vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(w.parent, message, WPARAM(code), MAKELPARAM(0, hwnd.value));
}

int keyCode(WPARAM vk) {
    switch (vk) {
        case VK_UP: case VK_LEFT: return SB_LINEUP;
        case VK_DOWN: case VK_RIGHT: return SB_LINEDOWN;
        case VK_PRIOR: return SB_PAGEUP;
        case VK_NEXT: return SB_PAGEDOWN;
        case VK_HOME: return SB_TOP;
        case VK_END: return SB_BOTTOM;
        default: return -1;
    }
}

void track(HWND hwnd, LPARAM lParam) {
    if (window(hwnd).style & WS_TABSTOP) SetFocus(hwnd);
    POINT at = MAKEPOINT(lParam);
    ClientToScreen(hwnd, &at);
    ScrollTracker::Target target{hwnd, window(hwnd).parent, hwnd, [hwnd] { return layout(hwnd, {0, 0}); },
                                 [hwnd](const ScrollBarLook& look) {
                                     state(hwnd).look = look;
                                     InvalidateRect(hwnd, nullptr, FALSE);
                                     UpdateWindow(hwnd);
                                 }};
    ScrollTracker(std::move(target)).run({at.x, at.y});
}

}  // namespace

LRESULT CALLBACK ScrollBarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: track(hwnd, lParam); return 0;
        case WM_KEYDOWN:
            if (int code = keyCode(wParam); code >= 0) notify(hwnd, code);
            return 0;
        case WM_KEYUP:
            if (keyCode(wParam) >= 0) notify(hwnd, SB_ENDSCROLL);
            return 0;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace win16
