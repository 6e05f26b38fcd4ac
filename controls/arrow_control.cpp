// The arrow control: its class, its picture, the press, move and release handling with the
// inverted half and the auto-repeat timer, and the value and width helpers.
#include "controls/arrow_control.h"

namespace {

enum ArrowHalf : INT16 { NoHalf = -1, UpperHalf = 0, LowerHalf = 1 };

// One record for every arrow control of the program: only one can be pressed at a time.
struct {
    WORD pressedButton;      // 0, WM_LBUTTONDOWN or WM_RBUTTONDOWN
    HWND parentWindow;       // receives the notifications
    RECT upperHalf;          // screen coordinates
    RECT lowerHalf;          // screen coordinates
    INT16 invertedHalf;      // an ArrowHalf
    FARPROC repeatCallback;  // the instance of ArrowAutoRepeat while auto-repeat runs
} ArrowState = {0, HWND{}, {}, {}, NoHalf, nullptr};

// The picture, in a 15 x 15 space mapped onto the client area.
const POINT UpArrow[3] = {{7, 1}, {3, 5}, {11, 5}};
const POINT DownArrow[3] = {{7, 13}, {3, 9}, {11, 9}};

constexpr UINT FirstRepeatDelay = 200;
constexpr UINT RepeatInterval = 50;

UINT CALLBACK ArrowAutoRepeat(HWND hwnd, UINT message, UINT idTimer, DWORD time);

void SendArrowCode(HWND hwnd, WORD code) {
    SendMessage(ArrowState.parentWindow, WM_VSCROLL, code,
                MAKELPARAM(GetWindowWord(hwnd, GWW_ID), hwnd.value));
}

INT16 ArrowHitTest() {
    DWORD pos = GetMessagePos();
    POINT p = {INT16(LOWORD(pos)), INT16(HIWORD(pos))};
    if (PtInRect(&ArrowState.upperHalf, p)) return UpperHalf;
    if (PtInRect(&ArrowState.lowerHalf, p)) return LowerHalf;
    return NoHalf;
}

// ScreenToClient or ClientToScreen on both corners of a rectangle.
void MapCorners(HWND hwnd, RECT& r, void(WINAPI* convert)(HWND, LPPOINT)) {
    POINT topLeft = {r.left, r.top}, bottomRight = {r.right, r.bottom};
    convert(hwnd, &topLeft);
    convert(hwnd, &bottomRight);
    r = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// Inverts a stored half on the control; the half stays in screen coordinates for the hit test.
void InvertHalf(HWND hwnd, HDC hdc, INT16 half) {
    RECT& r = half == UpperHalf ? ArrowState.upperHalf : ArrowState.lowerHalf;
    MapCorners(hwnd, r, ScreenToClient);
    InvertRect(hdc, &r);
    MapCorners(hwnd, r, ClientToScreen);
}

void ToggleArrowHalf(HWND hwnd, INT16 half) {
    ArrowState.invertedHalf = half;
    HDC hdc = GetDC(hwnd);
    InvertHalf(hwnd, hdc, half);
    ReleaseDC(hwnd, hdc);
}

void PaintArrowControl(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    if (face) {
        FillRect(hdc, &rc, face);
        DeleteObject(face);
    }
    HBRUSH arrowBrush = CreateSolidBrush(GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ oldBrush = SelectObject(hdc, arrowBrush);
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetViewportOrg(hdc, rc.left, rc.top);
    SetViewportExt(hdc, rc.right - rc.left, rc.bottom - rc.top);
    SetWindowOrg(hdc, 0, 0);
    SetWindowExt(hdc, 15, 15);
    // The divider takes the context's own pen: the arrow pen is made after it.
    MoveTo(hdc, 0, 7);
    LineTo(hdc, 15, 7);
    HPEN arrowPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ oldPen = SelectObject(hdc, arrowPen);
    Polygon(hdc, UpArrow, 3);
    Polygon(hdc, DownArrow, 3);
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(arrowPen);
    DeleteObject(arrowBrush);
    // A paint that comes while this control is held would wipe the pressed look from what it
    // repaints, and the release would then invert a plain picture: keep the look.
    if (ArrowState.pressedButton && ArrowState.invertedHalf != NoHalf && GetCapture() == hwnd) {
        SetMapMode(hdc, MM_TEXT);
        InvertHalf(hwnd, hdc, ArrowState.invertedHalf);
    }
    EndPaint(hwnd, &ps);
}

void PressArrow(HWND hwnd, UINT message, WPARAM keys) {
    if (ArrowState.pressedButton) return;  // a second button while one is held
    ArrowState.pressedButton = WORD(message);
    SetCapture(hwnd);
    ArrowState.parentWindow = GetParent(hwnd);

    RECT window;
    GetWindowRect(hwnd, &window);
    INT16 mid = INT16((window.top + window.bottom) / 2);
    ArrowState.upperHalf = window;
    ArrowState.upperHalf.bottom = mid;
    CopyRect(&ArrowState.lowerHalf, &window);
    ArrowState.lowerHalf.top = INT16(mid + 1);

    INT16 h = ArrowHitTest();
    if (h != NoHalf) ToggleArrowHalf(hwnd, h);
    else ArrowState.invertedHalf = NoHalf;

    bool left = message == WM_LBUTTONDOWN;
    if (keys & MK_SHIFT) {
        if (h != NoHalf) SendArrowCode(hwnd, WORD(h + (left ? SB_TOP : SB_THUMBPOSITION)));
        SendArrowCode(hwnd, SB_ENDSCROLL);
        return;
    }
    if (h != NoHalf) SendArrowCode(hwnd, WORD(h + (left ? SB_LINEUP : SB_PAGEUP)));
    ArrowState.repeatCallback = MakeProcInstance((FARPROC)ArrowAutoRepeat, AppInstance);
    // Without its procedure instance the timer would tick at the control for ever, as the
    // release kills only a timer it knows of: no repeat then.
    if (ArrowState.repeatCallback)
        SetTimer(hwnd, GetWindowWord(hwnd, GWW_ID), FirstRepeatDelay, (TIMERPROC)ArrowState.repeatCallback);
}

UINT CALLBACK ArrowAutoRepeat(HWND hwnd, UINT, UINT idTimer, DWORD) {
    INT16 h = ArrowHitTest();
    if (h != NoHalf)
        SendArrowCode(hwnd, WORD(h + (ArrowState.pressedButton == WM_RBUTTONDOWN ? SB_PAGEUP : SB_LINEUP)));
    SetTimer(hwnd, idTimer, RepeatInterval, (TIMERPROC)ArrowState.repeatCallback);
    return 0;
}

// The inverted half follows the half under the cursor; off both halves nothing is inverted.
void MoveOverArrow(HWND hwnd) {
    if (!ArrowState.pressedButton) return;
    INT16 h = ArrowHitTest();
    if (h == ArrowState.invertedHalf) return;
    if (ArrowState.invertedHalf != NoHalf) ToggleArrowHalf(hwnd, ArrowState.invertedHalf);
    if (h != NoHalf) ToggleArrowHalf(hwnd, h);
    else ArrowState.invertedHalf = NoHalf;
}

// Ends a press: capture, inversion, and the repeat timer with its procedure instance. A
// control that goes away while held is neither redrawn nor reported.
void EndArrowPress(HWND hwnd, bool controlStays) {
    ArrowState.pressedButton = 0;
    ReleaseCapture();
    if (ArrowState.invertedHalf != NoHalf && controlStays) ToggleArrowHalf(hwnd, ArrowState.invertedHalf);
    ArrowState.invertedHalf = NoHalf;
    if (!ArrowState.repeatCallback) return;
    if (controlStays) SendArrowCode(hwnd, SB_ENDSCROLL);
    KillTimer(hwnd, GetWindowWord(hwnd, GWW_ID));
    FreeProcInstance(ArrowState.repeatCallback);
    ArrowState.repeatCallback = nullptr;
}

void ReleaseArrow(HWND hwnd, UINT message) {
    if (message != UINT(ArrowState.pressedButton + 1)) return;  // not the held button
    EndArrowPress(hwnd, true);
}

}  // namespace

ATOM RegisterArrowControl(HINSTANCE instance) {
    WNDCLASS wc;
    wc.style = CS_VREDRAW | CS_HREDRAW;
    wc.lpfnWndProc = ARROWCONTROLPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = HICON{};
    wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
    wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = "cpArrow";
    return RegisterClass(&wc);
}

LRESULT CALLBACK ARROWCONTROLPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: PaintArrowControl(hwnd); return 0;
        case WM_MOUSEMOVE: MoveOverArrow(hwnd); return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: PressArrow(hwnd, message, wParam); return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: ReleaseArrow(hwnd, message); return 0;
        case WM_DESTROY:
            // Destroyed while held (its dialog ended from the keyboard): the next press of any
            // arrow control must not find this one still pressed.
            if (ArrowState.pressedButton && GetCapture() == hwnd) EndArrowPress(hwnd, false);
            break;
        default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

INT16 ApplyArrowCode(WORD code, INT16 value, ArrowRange FAR* range) {
    INT16 result = value;
    switch (code) {
        case SB_LINEUP: result = INT16(value + range->upStep); break;
        case SB_LINEDOWN: result = INT16(value + range->downStep); break;
        case SB_PAGEUP: result = INT16(value + range->upPageStep); break;
        case SB_PAGEDOWN: result = INT16(value + range->downPageStep); break;
        case SB_THUMBPOSITION: result = range->thumbPositionValue; break;
        case SB_THUMBTRACK: result = range->thumbTrackValue; break;
        case SB_TOP: result = range->maximum; break;
        case SB_BOTTOM: result = range->minimum; break;
        default: break;  // SB_ENDSCROLL and unknown codes leave the value
    }
    if (range->maximum < result) {
        range->status = ARROW_CUT_TO_MAXIMUM;
        return range->maximum;
    }
    if (result < range->minimum) {
        range->status = ARROW_CUT_TO_MINIMUM;
        return range->minimum;
    }
    range->status = ARROW_IN_RANGE;
    return result;
}

INT16 MakeArrowWidthOdd(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    INT16 width = INT16(r.right - r.left);
    if (width % 2 != 0) return 1;
    r.right = INT16(r.right + 1);
    MapCorners(GetParent(hwnd), r, ScreenToClient);
    MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    return 0;
}
