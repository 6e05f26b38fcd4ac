// The button control: push buttons, check boxes and group boxes, pressed by the mouse or by
// Space, drawn as Windows 3.1 draws them.
#include "win16/task/platform.h"
#include "win16/user/builtin_classes.h"
#include "win16/user/controls/default_button.h"
#include "win16/user/dialog_manager.h"
#include "win16/user/user_drawing.h"

namespace win16 {

namespace {

// Runs the windows of the "Button" class: ButtonWindowProc receives the messages and keeps the
// check, pressed and tracking state in a ButtonState attached to the window. The low four style
// bits choose how a button looks and reacts. A press by mouse or Space goes through setPressed,
// and the release through click, which updates an automatic box and then sends BN_CLICKED to the
// parent. Changes of state only invalidate the window; the drawing happens in paint when WM_PAINT
// arrives.
constexpr int kCheckBoxSize = 13;
constexpr int kCheckBoxGap = 4;  // between the box and its text
constexpr int kGroupTextIndent = 8;

struct ButtonState : WindowExtension {
    // 0 is off and 1 is on. BM_SETCHECK can also store 2 or 3, and both of these are painted as
    // the third state.
    UINT check = 0;
    bool pressed = false;   // drawn pushed in
    bool tracking = false;  // the mouse button went down on it and is not yet up
};

ButtonState& state(HWND hwnd) { return extensionOf<ButtonState>(window(hwnd)); }

// Read afresh at each use, because BM_SETSTYLE can change the kind while the window lives.
DWORD kind(HWND hwnd) { return window(hwnd).style & 0x0F; }

bool isPush(DWORD k) { return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON; }
bool isCheck(DWORD k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE; }

COLORREF sys(int index) { return GetSysColor(index); }

// The rectangle the text takes when drawn in `box` with `format`.
Rect textBox(HDC hdc, const SecretText& text, const Rect& box, UINT format) {
    RECT calc = box.toRECT();
    // DT_CALCRECT makes DrawText measure into calc without drawing. The centring flags are taken
    // out because the position is worked out below from the measured size.
    DrawText(hdc, text.c_str(), -1, &calc, (format & ~(DT_CENTER | DT_VCENTER)) | DT_CALCRECT);
    int w = calc.right - calc.left, h = calc.bottom - calc.top;
    // For a box 60 wide at left 10 and text 20 wide, centring gives 10 + (60 - 20) / 2 = 30.
    int x = (format & DT_CENTER) ? box.left + (box.width() - w) / 2 : box.left;
    int y = (format & DT_VCENTER) ? box.top + (box.height() - h) / 2 : box.top;
    return Rect::ofSize(x, y, w, h);
}

// Paints from the outside in, later fills lying over earlier ones: background, face, outline, the
// default button's extra frame, bevel, text and focus rectangle.
void paintPushButton(HDC hdc, const Window& w, const ButtonState& s, const Rect& rc, bool focused) {
    COLORREF black = sys(COLOR_WINDOWFRAME), face = sys(COLOR_BTNFACE), light = sys(COLOR_BTNHIGHLIGHT),
             shadow = sys(COLOR_BTNSHADOW);
    // The corners stay the parent's: the outline is rounded by one pixel.
    HBRUSH back = controlBrush(w.handle, hdc, CTLCOLOR_BTN);
    RECT all = rc.toRECT();
    FillRect(hdc, &all, back);
    // Right and bottom edges are exclusive. For rc 0, 0, 40, 20 the face covers x 1 to 38 and y 1
    // to 18, and the four lines below fill the border around it except the corner pixels.
    fillSolid(hdc, {rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, face);
    fillSolid(hdc, {rc.left + 1, rc.top, rc.right - 1, rc.top + 1}, black);
    fillSolid(hdc, {rc.left + 1, rc.bottom - 1, rc.right - 1, rc.bottom}, black);
    fillSolid(hdc, {rc.left, rc.top + 1, rc.left + 1, rc.bottom - 1}, black);
    fillSolid(hdc, {rc.right - 1, rc.top + 1, rc.right, rc.bottom - 1}, black);
    Rect inner{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    // A default button has a second black frame. Shrinking inner by one keeps the bevel and the
    // text inside it.
    if ((w.style & 0x0F) == BS_DEFPUSHBUTTON) {
        frameSolid(hdc, inner, black);
        inner = {inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
    }
    int shift = 0;
    // Pushed in, the button has a shadow at the top and left only, and its text moves one pixel
    // right and down.
    if (s.pressed) {
        fillSolid(hdc, {inner.left, inner.top, inner.right, inner.top + 1}, shadow);
        fillSolid(hdc, {inner.left, inner.top, inner.left + 1, inner.bottom}, shadow);
        shift = 1;
    } else {
        // The second pass lies one pixel further in and is one pixel shorter, so light and shadow
        // meet along a diagonal. At the top right, the pixels (right - 1, top) and (right - 2, top
        // + 1) keep the face colour.
        for (int i = 0; i < 2; ++i) {
            fillSolid(hdc, {inner.left, inner.top + i, inner.right - 1 - i, inner.top + i + 1}, light);
            fillSolid(hdc, {inner.left + i, inner.top, inner.left + i + 1, inner.bottom - 1 - i}, light);
            fillSolid(hdc, {inner.left + 1 + i, inner.bottom - 1 - i, inner.right, inner.bottom - i}, shadow);
            fillSolid(hdc, {inner.right - 1 - i, inner.top + 1 + i, inner.right - i, inner.bottom}, shadow);
        }
    }
    Rect face2 = inner.offset(shift, shift);
    UINT format = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, sys(IsWindowEnabled(w.handle) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT text = face2.toRECT();
    DrawText(hdc, w.text.c_str(), -1, &text, format);
    if (focused) {
        Rect t = textBox(hdc, w.text, face2, format);
        Rect around{t.left - 2, t.top - 1, t.right + 2, t.bottom + 1};
        // Measured in face2, the rectangle moves with the text when pressed. The intersection
        // keeps a label wider than the button from pushing it over the border.
        drawFocusRect(hdc, around.intersect({inner.left + 1, inner.top + 1, inner.right - 2, inner.bottom - 2}));
    }
}

void paintCheckBox(HDC hdc, const Window& w, const ButtonState& s, const Rect& rc, bool focused) {
    COLORREF black = sys(COLOR_WINDOWFRAME);
    HBRUSH back = controlBrush(w.handle, hdc, CTLCOLOR_BTN);
    RECT all = rc.toRECT();
    FillRect(hdc, &all, back);
    // The box sits at the left edge, centred in height: in a window 20 high it starts at (20 - 13)
    // / 2 = 3.
    Rect box = Rect::ofSize(rc.left, rc.top + (rc.height() - kCheckBoxSize) / 2, kCheckBoxSize, kCheckBoxSize);
    fillSolid(hdc, box, sys(COLOR_WINDOW));
    frameSolid(hdc, box, black);
    // Held down, the box shows a double outline.
    if (s.pressed) frameSolid(hdc, {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, black);
    if (s.check == 1) {
        // Draws both diagonals a pixel at a time, leaving out the outline. As the size is odd,
        // they share the centre pixel: at i = 6 both are at left + 6.
        for (int i = 1; i < kCheckBoxSize - 1; ++i) {
            fillSolid(hdc, Rect::ofSize(box.left + i, box.top + i, 1, 1), black);
            fillSolid(hdc, Rect::ofSize(box.right - 1 - i, box.top + i, 1, 1), black);
        }
    } else if (s.check) {
        // Any other state is the third one, neither on nor off.
        fillSolid(hdc, {box.left + 2, box.top + 2, box.right - 2, box.bottom - 2}, sys(COLOR_BTNSHADOW));
    }
    Rect textArea{box.right + kCheckBoxGap, rc.top, rc.right, rc.bottom};
    UINT format = DT_SINGLELINE | DT_LEFT | DT_VCENTER;
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, sys(IsWindowEnabled(w.handle) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT text = textArea.toRECT();
    DrawText(hdc, w.text.c_str(), -1, &text, format);
    if (focused) {
        Rect t = textBox(hdc, w.text, textArea, format);
        // Clipped to the client area, since a long text can measure wider than the window.
        drawFocusRect(hdc, Rect{t.left - 1, t.top - 1, t.right + 1, t.bottom + 1}.intersect(rc));
    }
}

void paintGroupBox(HDC hdc, const Window& w, const Rect& rc) {
    HBRUSH back = controlBrush(w.handle, hdc, CTLCOLOR_BTN);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    // The top line runs through the middle of the text: with a text height of 16 it lies 8 pixels
    // down.
    frameSolid(hdc, {rc.left, rc.top + tm.tmHeight / 2, rc.right, rc.bottom}, sys(COLOR_WINDOWFRAME));
    // Without text the top line stays unbroken.
    if (w.text.empty()) return;
    Rect area{rc.left + kGroupTextIndent, rc.top, rc.right - kGroupTextIndent, rc.top + tm.tmHeight};
    Rect t = textBox(hdc, w.text, area, DT_SINGLELINE | DT_LEFT);
    // The text interrupts the frame's top line.
    RECT behind = Rect{t.left - 2, t.top, t.right + 2, t.bottom}.intersect(rc).toRECT();
    FillRect(hdc, &behind, back);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, sys(IsWindowEnabled(w.handle) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT text = area.toRECT();
    DrawText(hdc, w.text.c_str(), -1, &text, DT_SINGLELINE | DT_LEFT);
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) return;
    Window& w = window(hwnd);
    const ButtonState& s = state(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    Rect rc = Rect::fromRECT(client);
    // The font must be selected before the painters run, because they measure text as well as draw
    // it.
    if (w.font) SelectObject(hdc, w.font);
    bool focused = GetFocus() == hwnd;
    DWORD k = kind(hwnd);
    if (isPush(k))
        paintPushButton(hdc, w, s, rc, focused);
    else if (k == BS_GROUPBOX)
        paintGroupBox(hdc, w, rc);
    else
        paintCheckBox(hdc, w, s, rc, focused);
    EndPaint(hwnd, &ps);
}

// Completes a press. The new check state is stored before the parent is told, so a handler that
// asks with BM_GETCHECK gets the new value. BS_CHECKBOX and BS_3STATE do not change by themselves;
// their parent sets them.
void click(HWND hwnd) {
    DWORD k = kind(hwnd);
    ButtonState& s = state(hwnd);
    if (k == BS_AUTOCHECKBOX) s.check = s.check ? 0 : 1;
    // Steps through 0, 1, 2 and back to 0.
    if (k == BS_AUTO3STATE) s.check = (s.check + 1) % 3;
    InvalidateRect(hwnd, nullptr, FALSE);
    const Window& w = window(hwnd);
    // Comes last because the parent's handler may destroy this window; w and s are not used after
    // it.
    SendMessage(w.parent, WM_COMMAND, w.id, MAKELPARAM(hwnd.value, BN_CLICKED));
}

void setPressed(HWND hwnd, bool pressed) {
    ButtonState& s = state(hwnd);
    // WM_MOUSEMOVE calls this for each move during a press, so an unchanged state must not cause a
    // repaint.
    if (s.pressed == pressed) return;
    s.pressed = pressed;
    InvalidateRect(hwnd, nullptr, FALSE);
}

void stopTracking(HWND hwnd) {
    ButtonState& s = state(hwnd);
    if (!s.tracking) return;
    s.tracking = false;
    // The capture is given up only if this window still has it; another window may have taken it
    // meanwhile.
    if (GetCapture() == hwnd) ReleaseCapture();
}

// A push button that gains or loses the focus takes the default look with it.
void focusChanged(HWND hwnd) {
    if (isPush(kind(hwnd)) && dialogState(GetParent(hwnd))) updateDefaultButtonLook(GetParent(hwnd));
    InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace

LRESULT CALLBACK ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: paint(hwnd); return 0;
        // Reports the background as done, because paint fills what it needs. A group box fills
        // only the strip behind its text.
        case WM_ERASEBKGND: return 1;
        case WM_GETDLGCODE: {
            DWORD k = kind(hwnd);
            if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (k == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            if (k == BS_GROUPBOX) return DLGC_STATIC;
            return DLGC_BUTTON;
        }
        case WM_NCHITTEST:
            // Lets the mouse through to the windows that lie within the group's frame.
            if (kind(hwnd) == BS_GROUPBOX) return HTTRANSPARENT;
            return DefWindowProc(hwnd, message, wParam, lParam);
        case BM_GETCHECK: return state(hwnd).check;
        case BM_SETCHECK:
            if (isCheck(kind(hwnd))) {
                UINT check = wParam & 3;
                if (state(hwnd).check != check) {
                    state(hwnd).check = check;
                    InvalidateRect(hwnd, nullptr, FALSE);
                }
            }
            return 0;
        // A button that is checked, pushed in and focused gives 1 + 4 + 8 = 13.
        case BM_GETSTATE: return (state(hwnd).check & 3) | (state(hwnd).pressed ? 4 : 0) | (GetFocus() == hwnd ? 8 : 0);
        case BM_SETSTATE: setPressed(hwnd, wParam != 0); return 0;
        case BM_SETSTYLE:
            // Replaces only the low word, which holds the button kind; the window's general WS_
            // flags in the high word stay.
            window(hwnd).style = (window(hwnd).style & ~0xFFFFul) | (wParam & 0xFFFF);
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
        // The class asks for double clicks, so the second of two quick presses arrives as this
        // message and must count as a press of its own.
        case WM_LBUTTONDBLCLK:
            if (kind(hwnd) == BS_GROUPBOX) return 0;
            // With the capture, the moves and the release arrive here even when the pointer has
            // left the button.
            SetCapture(hwnd);
            SetFocus(hwnd);
            state(hwnd).tracking = true;
            setPressed(hwnd, true);
            return 0;
        case WM_MOUSEMOVE:
            if (state(hwnd).tracking) {
                RECT rc;
                GetClientRect(hwnd, &rc);
                // Dragging off the button lets it up, and dragging back pushes it in again, all
                // within one press.
                setPressed(hwnd, PtInRect(&rc, MAKEPOINT(lParam)));
            }
            return 0;
        case WM_LBUTTONUP:
            if (state(hwnd).tracking) {
                // Read before setPressed clears it: a release outside the button ends the press
                // without a click. The capture is released before click, so the parent's handler
                // starts with the mouse free.
                bool inside = state(hwnd).pressed;
                stopTracking(hwnd);
                setPressed(hwnd, false);
                if (inside) click(hwnd);
            }
            return 0;
        case WM_CANCELMODE:
            stopTracking(hwnd);
            setPressed(hwnd, false);
            return 0;
        case WM_KEYDOWN:
            // Space does nothing during a mouse press. Key repeat is harmless, as setPressed
            // ignores an unchanged state.
            if (wParam == VK_SPACE && !state(hwnd).tracking && kind(hwnd) != BS_GROUPBOX) setPressed(hwnd, true);
            return 0;
        case WM_KEYUP:
            // Requires that Space went down here: a release that arrives after the focus moved in
            // finds pressed false and does not click.
            if (wParam == VK_SPACE && state(hwnd).pressed && !state(hwnd).tracking) {
                setPressed(hwnd, false);
                click(hwnd);
            }
            return 0;
        case WM_SETFOCUS: focusChanged(hwnd); return 0;
        case WM_KILLFOCUS:
            // Losing the focus abandons a press by mouse or key without a click.
            stopTracking(hwnd);
            setPressed(hwnd, false);
            focusChanged(hwnd);
            return 0;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
        case WM_SETTEXT: {
            LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return r;
        }
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace win16
