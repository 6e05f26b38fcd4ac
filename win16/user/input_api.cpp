// USER's input calls: activation, focus, capture, the pointer and the keyboard state.
#include "win16/task/platform.h"
#include "win16/user/message_queue.h"
#include "win16/user/window_manager.h"

using namespace win16;

namespace {
// Gives programs focus, activation, capture, the pointer and key states. The functions keep no
// state of their own: the window manager holds it, except for key states, which come from the
// message queue.
WindowManager& wm() { return Platform::current().windows(); }
}  // namespace

// Null skips the window check and goes straight to the window manager; an unknown or disabled
// window is refused and the focus left alone.
HWND WINAPI SetFocus(HWND hwnd) {
    ApiCall call("SetFocus", hwnd);
    if (hwnd) {
        const Window* w = wm().find(hwnd);
        if (!w || !wm().isEnabled(*w)) return call.result(HWND{});
    }
    return call.result(wm().setFocus(hwnd));
}

HWND WINAPI GetFocus() {
    ApiCall call("GetFocus");
    return call.result(wm().focus());
}

HWND WINAPI GetActiveWindow() {
    ApiCall call("GetActiveWindow");
    return call.result(wm().active());
}

HWND WINAPI SetActiveWindow(HWND hwnd) {
    ApiCall call("SetActiveWindow", hwnd);
    // Read first, because activation changes it and the caller is owed the previous window.
    HWND old = wm().active();
    if (!wm().find(hwnd) || !wm().activate(hwnd, false)) return call.result(HWND{});
    return call.result(old);
}

HWND WINAPI SetCapture(HWND hwnd) {
    ApiCall call("SetCapture", hwnd);
    HWND old = wm().capture();
    // An unknown handle leaves the capture as it was, though the current holder is still returned.
    if (wm().find(hwnd)) wm().setCapture(hwnd);
    return call.result(old);
}

void WINAPI ReleaseCapture() {
    ApiCall call("ReleaseCapture");
    wm().setCapture(HWND{});
}

HWND WINAPI GetCapture() {
    ApiCall call("GetCapture");
    return call.result(wm().capture());
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
    ApiCall call("GetCursorPos", point);
    if (!point) return call.result(BOOL(FALSE));
    // The position is narrowed to the 16-bit fields of POINT.
    Point p = wm().cursorPos();
    *point = {INT16(p.x), INT16(p.y)};
    return call.result(BOOL(TRUE));
}

void WINAPI SetCursorPos(int x, int y) {
    ApiCall call("SetCursorPos", x, y);
    wm().moveCursor({x, y});
    // Uses the position read back from the window manager rather than x and y, so both agree on
    // where the pointer is.
    Platform::current().display().warpPointer(wm().cursorPos());
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    ApiCall call("SetCursor", cursor);
    return call.result(wm().setCursor(cursor));
}

int WINAPI ShowCursor(BOOL show) {
    ApiCall call("ShowCursor", show);
    return call.result(wm().showCursor(show != FALSE));
}

INT16 WINAPI GetKeyState(int vk) {
    ApiCall call("GetKeyState", vk);
    return call.result(Platform::current().queue().keyState(vk));
}
