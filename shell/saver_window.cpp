// The saver window's class and its default handling: the pointer hidden, deactivation refused
// while nobody is asked for a password, and the wake-up on a key, a button or a move of more
// than 3 pixels.
#include "shell/saver_window.h"

#include "clock/clock_window.h"
#include "password/wake_prompt.h"

// Creates the full-screen topmost window and decides which messages wake it. Keys and buttons go
// straight to WakeUp, while mouse moves and deactivations first have to pass the distance test
// against the anchor. WakeUp asks CheckWakePassword and either posts WM_CLOSE or returns to
// saving. WakePromptActive keeps a second wake-up from starting while the prompt's own message
// loop runs.
HWND SaverWindow;
POINT MouseAnchor;
WORD MouseAnchorSet;
WORD WakePromptActive;

namespace {

const char SaverClassName[] = "WindowsScreenSaverClass";

// Sum of the distances along both axes from the anchor, in 16-bit arithmetic.
INT16 DistanceFromAnchor() {
    POINT now;
    GetCursorPos(&now);
    INT16 dx = INT16(now.x - MouseAnchor.x);
    INT16 dy = INT16(now.y - MouseAnchor.y);
    if (dx < 0) dx = INT16(-dx);
    if (dy < 0) dy = INT16(-dy);
    return INT16(dx + dy);
}

void NudgePointer() {
    POINT before;
    GetCursorPos(&before);
    SetCursorPos(before.x + 1, before.y + 1);
    POINT after;
    GetCursorPos(&after);
    INT16 x = INT16(before.x + 1);
    // The pointer ends one pixel off diagonally: (100,100) goes to (101,101), then (101,99). In
    // the bottom right corner of a 640 x 480 screen neither coordinate can grow, so (639,479) ends
    // at (638,478).
    if (after.x != before.x + 1 && after.y != before.y + 1) x = INT16(before.x - 1);
    SetCursorPos(x, before.y - 1);
}

LRESULT WakeUp(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (WakePromptActive) return 0;
    // Set before the check, as it also lets WM_NCACTIVATE pass the activation to the prompt. After
    // a success it stays 1, so input arriving before WM_CLOSE asks nothing again.
    WakePromptActive = 1;
    if (CheckWakePassword(SaverWindow)) {
        PostMessage(hwnd, WM_CLOSE, 0, 0);
    } else {
        WakePromptActive = 0;
        SetFocus(hwnd);
        // The pointer may now be far from the old anchor, and the next small move would bring the
        // prompt straight back; a new anchor is taken instead.
        if (message == WM_MOUSEMOVE) MouseAnchorSet = 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT MouseMoved(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!MouseAnchorSet) {
        // The first move only records the position, since Windows can send WM_MOUSEMOVE for a new
        // window without any real movement.
        GetCursorPos(&MouseAnchor);
        MouseAnchorSet = 1;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    // Two pixels across and one down make 3 and are ignored; two and two make 4 and wake.
    if (DistanceFromAnchor() <= 3) return DefWindowProc(hwnd, message, wParam, lParam);
    return WakeUp(hwnd, message, wParam, lParam);
}

}  // namespace

WORD CreateSaverWindow(HINSTANCE instance, HINSTANCE previousInstance, UINT, LPSTR) {
    if (previousInstance) return 0;
    WNDCLASS wc;
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = SCREENSAVERPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(100));
    // With no class cursor, DefWindowProc has none to put back after WM_SETCURSOR has hidden the
    // pointer.
    wc.hCursor = 0;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = SaverClassName;
    if (!RegisterClass(&wc)) return 0;
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    SaverWindow = CreateWindowEx(WS_EX_TOPMOST, SaverClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, 0,
                                 0, instance, NULL);
    return SaverWindow ? 1 : 0;
}

LRESULT SaverDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            break;
        case WM_ACTIVATE:
        case WM_ACTIVATEAPP:
            // Losing activation wakes the saver only if the pointer has also left the anchor's
            // surroundings.
            if (wParam == 0) return MouseMoved(hwnd, message, wParam, lParam);
            break;
        case WM_SETCURSOR:
            SetCursor(0);
            break;
        case WM_NCACTIVATE:
            if (wParam == 0 && !WakePromptActive) return 0;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            return WakeUp(hwnd, message, wParam, lParam);
        case WM_SYSCOMMAND:
            // A second saver start and a close from the system menu are swallowed; WakeUp posts
            // WM_CLOSE itself, which does not pass through here.
            if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE) return 0;
            break;
        case WM_MOUSEMOVE:
            return MouseMoved(hwnd, message, wParam, lParam);
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            NudgePointer();
            return WakeUp(hwnd, message, wParam, lParam);
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
