// The button control: push buttons, check boxes and group boxes, pressed by mouse or Space.
#include "win16/runtime/platform.h"
#include "win16/user/builtin_classes.h"
#include "win16/user/nonclient.h"

namespace win16 {

namespace {

struct ButtonState : WindowExtension {
    UINT check = 0;
    bool pressed = false;
    bool tracking = false;
};

Window& window(HWND hwnd) { return *Platform::current().windows().find(hwnd); }

ButtonState& state(HWND hwnd) {
    Window& w = window(hwnd);
    if (!w.extension) w.extension = std::make_unique<ButtonState>();
    return static_cast<ButtonState&>(*w.extension);
}

DWORD kind(HWND hwnd) { return window(hwnd).style & 0x0F; }

bool isPush(DWORD k) { return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON; }
bool isCheck(DWORD k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE; }
bool isRadio(DWORD k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }

void fill(HDC hdc, int l, int t, int r, int b, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    RECT rc{INT16(l), INT16(t), INT16(r), INT16(b)};
    FillRect(hdc, &rc, brush);
    DeleteObject(brush);
}

void frame(HDC hdc, int l, int t, int r, int b, COLORREF color) {
    fill(hdc, l, t, r, t + 1, color);
    fill(hdc, l, b - 1, r, b, color);
    fill(hdc, l, t, l + 1, b, color);
    fill(hdc, r - 1, t, r, b, color);
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    Window& w = window(hwnd);
    ButtonState& s = state(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    DWORD k = kind(hwnd);
    bool focused = GetFocus() == hwnd;
    bool enabled = IsWindowEnabled(hwnd);
    if (w.font) SelectObject(hdc, w.font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW),
             light = GetSysColor(COLOR_BTNHIGHLIGHT), black = GetSysColor(COLOR_WINDOWFRAME);
    if (isPush(k)) {
        int thick = k == BS_DEFPUSHBUTTON ? 2 : 1;
        fill(hdc, rc.left, rc.top, rc.right, rc.bottom, face);
        for (int i = 0; i < thick; ++i) frame(hdc, rc.left + i, rc.top + i, rc.right - i, rc.bottom - i, black);
        int l = rc.left + thick, t = rc.top + thick, r = rc.right - thick, b = rc.bottom - thick;
        if (s.pressed) {
            fill(hdc, l, t, r, t + 1, shadow);
            fill(hdc, l, t, l + 1, b, shadow);
        } else {
            fill(hdc, l, t, r - 1, t + 2, light);
            fill(hdc, l, t, l + 2, b - 1, light);
            fill(hdc, l, b - 2, r, b, shadow);
            fill(hdc, r - 2, t, r, b, shadow);
        }
        RECT text = rc;
        if (s.pressed) OffsetRect(&text, 1, 1);
        DrawText(hdc, w.text.c_str(), -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    } else if (k == BS_GROUPBOX) {
        TEXTMETRIC tm{};
        GetTextMetrics(hdc, &tm);
        int mid = tm.tmHeight / 2;
        frame(hdc, rc.left, rc.top + mid, rc.right, rc.bottom, black);
        RECT text{INT16(rc.left + 8), rc.top, rc.right, INT16(rc.top + tm.tmHeight)};
        DWORD extent = GetTextExtent(hdc, w.text.c_str(), int(w.text.size()));
        HBRUSH back = defaultControlColor(hdc, CTLCOLOR_BTN);
        RECT behind{INT16(rc.left + 6), rc.top, INT16(rc.left + 10 + LOWORD(extent)), INT16(rc.top + tm.tmHeight)};
        FillRect(hdc, &behind, back);
        SetTextColor(hdc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        DrawText(hdc, w.text.c_str(), -1, &text, DT_SINGLELINE | DT_LEFT | DT_TOP);
    } else {
        HBRUSH back = defaultControlColor(hdc, CTLCOLOR_BTN);
        FillRect(hdc, &rc, back);
        SetTextColor(hdc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        int box = 12, top = (rc.top + rc.bottom - box) / 2;
        fill(hdc, rc.left, top, rc.left + box, top + box, GetSysColor(COLOR_WINDOW));
        frame(hdc, rc.left, top, rc.left + box, top + box, black);
        if (s.check || s.pressed)
            for (int i = 2; i < box - 2; ++i) {
                fill(hdc, rc.left + i, top + i, rc.left + i + 1, top + i + 1, black);
                fill(hdc, rc.left + box - 1 - i, top + i, rc.left + box - i, top + i + 1, black);
            }
        RECT text{INT16(rc.left + box + 4), rc.top, rc.right, rc.bottom};
        DrawText(hdc, w.text.c_str(), -1, &text, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
        if (focused) frame(hdc, text.left - 1, rc.top, rc.right, rc.bottom, shadow);
    }
    EndPaint(hwnd, &ps);
}

void click(HWND hwnd) {
    DWORD k = kind(hwnd);
    ButtonState& s = state(hwnd);
    if (k == BS_AUTOCHECKBOX) s.check = s.check ? 0 : 1;
    if (k == BS_AUTO3STATE) s.check = (s.check + 1) % 3;
    if (k == BS_AUTORADIOBUTTON) s.check = 1;
    InvalidateRect(hwnd, nullptr, FALSE);
    Window& w = window(hwnd);
    SendMessage(w.parent, WM_COMMAND, w.id, MAKELPARAM(hwnd.value, BN_CLICKED));
}

void setPressed(HWND hwnd, bool pressed) {
    ButtonState& s = state(hwnd);
    if (s.pressed == pressed) return;
    s.pressed = pressed;
    InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace

LRESULT CALLBACK ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_GETDLGCODE: {
            DWORD k = kind(hwnd);
            if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (k == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            if (k == BS_GROUPBOX) return DLGC_STATIC;
            if (isRadio(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
            return DLGC_BUTTON;
        }
        case BM_GETCHECK: return state(hwnd).check;
        case BM_SETCHECK:
            if (isCheck(kind(hwnd)) || isRadio(kind(hwnd))) {
                state(hwnd).check = wParam;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        case BM_GETSTATE: return (state(hwnd).check & 3) | (state(hwnd).pressed ? 4 : 0) | (GetFocus() == hwnd ? 8 : 0);
        case BM_SETSTATE: setPressed(hwnd, wParam != 0); return 0;
        case BM_SETSTYLE:
            window(hwnd).style = (window(hwnd).style & ~0xFFFFul) | (wParam & 0xFFFF);
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (kind(hwnd) == BS_GROUPBOX) return 0;
            SetCapture(hwnd);
            SetFocus(hwnd);
            state(hwnd).tracking = true;
            setPressed(hwnd, true);
            return 0;
        case WM_MOUSEMOVE:
            if (state(hwnd).tracking) {
                RECT rc;
                GetClientRect(hwnd, &rc);
                setPressed(hwnd, PtInRect(&rc, MAKEPOINT(lParam)));
            }
            return 0;
        case WM_LBUTTONUP:
            if (state(hwnd).tracking) {
                bool inside = state(hwnd).pressed;
                state(hwnd).tracking = false;
                setPressed(hwnd, false);
                ReleaseCapture();
                if (inside) click(hwnd);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) setPressed(hwnd, true);
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE && state(hwnd).pressed) {
                setPressed(hwnd, false);
                click(hwnd);
            }
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
            if (message == WM_KILLFOCUS) setPressed(hwnd, false);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_SETTEXT: {
            LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace win16
