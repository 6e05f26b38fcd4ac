// The static control: text, icons and frames that a dialog shows but the user does not change.
#include "win16/task/platform.h"
#include "win16/user/builtin_classes.h"
#include "win16/user/user_drawing.h"

namespace win16 {

namespace {

// Shows a frame, an icon or text, chosen by the low bits of the window style. The icon and text
// kinds fill their own background while painting, so WM_ERASEBKGND only reports success. Messages
// that change the content store it first and then invalidate, and the next WM_PAINT reads it back
// from the window or its extension.
struct StaticState : WindowExtension {
    HICON icon;
};

StaticState& state(HWND hwnd) { return extensionOf<StaticState>(window(hwnd)); }

DWORD kind(const Window& w) { return w.style & 0x1F; }

UINT textFormat(const Window& w) {
    UINT format;
    switch (kind(w)) {
        case SS_CENTER: format = DT_CENTER | DT_WORDBREAK; break;
        case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK; break;
        case SS_SIMPLE:
        // DT_SINGLELINE keeps these two kinds on one line, where the others wrap between words.
        case SS_LEFTNOWORDWRAP: format = DT_LEFT | DT_SINGLELINE; break;
        default: format = DT_LEFT | DT_WORDBREAK; break;
    }
    if (w.style & SS_NOPREFIX) format |= DT_NOPREFIX;
    return format | DT_EXPANDTABS;
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) return;
    Window& w = window(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    Rect rc = Rect::fromRECT(client);
    switch (kind(w)) {
        // The frame kinds draw an outline and fill nothing inside it.
        case SS_BLACKFRAME: frameSolid(hdc, rc, GetSysColor(COLOR_WINDOWFRAME)); break;
        case SS_GRAYFRAME: frameSolid(hdc, rc, GetSysColor(COLOR_BTNSHADOW)); break;
        case SS_WHITEFRAME: frameSolid(hdc, rc, GetSysColor(COLOR_BTNHIGHLIGHT)); break;
        case SS_ICON: {
            HBRUSH brush = controlBrush(hwnd, hdc, CTLCOLOR_STATIC);
            FillRect(hdc, &client, brush);
            if (HICON icon = state(hwnd).icon) DrawIcon(hdc, 0, 0, icon);
            break;
        }
        default: {
            HBRUSH brush = controlBrush(hwnd, hdc, CTLCOLOR_STATIC);
            FillRect(hdc, &client, brush);
            if (w.font) SelectObject(hdc, w.font);
            // This follows controlBrush(), which was given the same hdc, so grey replaces a text
            // colour set there.
            if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
            SetBkMode(hdc, TRANSPARENT);
            DrawText(hdc, w.text.c_str(), -1, &client, textFormat(w));
        }
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        // The arrow keys in a dialog pass over controls that answer with this flag.
        case WM_GETDLGCODE: return DLGC_STATIC;
        case STM_SETICON: {
            // The previous icon is handed back to the sender, and neither icon is destroyed here.
            HICON old = std::exchange(state(hwnd).icon, HICON(WORD(wParam)));
            InvalidateRect(hwnd, nullptr, FALSE);
            return old.value;
        }
        case STM_GETICON: return state(hwnd).icon.value;
        case WM_SETTEXT:
        case WM_ENABLE: {
            // The default handling runs first, so that the repaint finds the new text in the
            // window.
            LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return r;
        }
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace win16
