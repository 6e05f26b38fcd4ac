// DefWindowProc: the standard handling of every message a window procedure passes on.
#include <cstring>

#include "win16/kernel/text_buffer.h"
#include "win16/task/platform.h"
#include "win16/user/nonclient.h"
#include "win16/user/window_manager.h"

using namespace win16;

namespace {

// Answers messages by acting on the window record, by handing them to the non-client code, or by
// returning 0 for those it does not know. The window is looked up once at the start, and an
// unknown handle gives 0. System key presses become WM_SYSCOMMAND messages to the top-level
// window, which come back here if its own procedure passes them on.
WindowManager& wm() { return Platform::current().windows(); }

LRESULT setCursorDefault(Window& w, WPARAM, LPARAM lParam) {
    // The hit code is signed: HTERROR is -2 and would not compare equal if the word were widened
    // without its sign.
    int hit = INT16(LOWORD(DWORD(lParam)));
    // A parent may set the shape for its children.
    if (w.isChild() && wm().find(w.parent) &&
        sendTo(w.parent, WM_SETCURSOR, w.handle.value, lParam))
        return TRUE;
    if (hit == HTCLIENT) {
        if (w.cls->cursor) {
            SetCursor(w.cls->cursor);
            return TRUE;
        }
        return FALSE;
    }
    // Borders, captions and other non-client parts get the arrow; over no window part the cursor
    // stays as it is.
    if (hit != HTERROR && hit != HTNOWHERE) SetCursor(LoadCursor(HINSTANCE{}, IDC_ARROW));
    return FALSE;
}

LRESULT eraseBackground(const Window& w, HDC hdc) {
    HBRUSH brush = w.cls->background;
    // The 0 tells the sender that the background was not erased.
    if (!brush) return 0;
    RECT client;
    GetClientRect(w.handle, &client);
    // A background of COLOR_* + 1 means that system colour.
    if (brush.value <= COLOR_BTNHIGHLIGHT + 1) {
        // COLOR_WINDOW is 5, so a class background of 6 paints with system colour 5. The brush
        // made for this is deleted after the fill, while a class's real brush is left alone.
        HBRUSH solid = CreateSolidBrush(GetSysColor(brush.value - 1));
        FillRect(hdc, &client, solid);
        DeleteObject(solid);
    } else {
        FillRect(hdc, &client, brush);
    }
    return 1;
}

}  // namespace

LRESULT WINAPI DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ApiCall call("DefWindowProc", hwnd, message, wParam, lParam);
    Window* w = wm().find(hwnd);
    if (!w) return call.result(LRESULT(0));
    switch (message) {
        // A zero answer here would make the window's creation fail.
        case WM_NCCREATE: return call.result(LRESULT(TRUE));
        case WM_CLOSE: DestroyWindow(hwnd); return call.result(LRESULT(0));
        case WM_SYSCOMMAND: return call.result(systemCommand(hwnd, wParam, lParam));
        // Bit 29 of lParam is set while Alt is down. The command is posted to the top-level
        // window, so the keys work from a child too.
        case WM_SYSKEYDOWN:
            // Alt+F4 is the system menu's Close, so a greyed Close takes it away too.
            if (wParam == VK_F4 && (DWORD(lParam) & (1u << 29)))
                if (const Window* top = wm().find(wm().topLevelOf(hwnd)); top && top->closeItemEnabled())
                    PostMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            return call.result(LRESULT(0));
        case WM_SYSCHAR:
            if (wParam == ' ' && (DWORD(lParam) & (1u << 29)))
                SendMessage(HWND(wm().topLevelOf(hwnd)), WM_SYSCOMMAND, SC_KEYMENU, ' ');
            return call.result(LRESULT(0));
        case WM_NCACTIVATE:
            paintNonClient(hwnd, wParam != FALSE);
            return call.result(LRESULT(TRUE));
        case WM_ACTIVATE:
            // The focus stays where it is if it already lies inside this window.
            if (LOWORD(wParam) != WA_INACTIVE && !w->isChild() &&
                !(wm().focus() && wm().isAncestor(hwnd, wm().focus())))
                SetFocus(hwnd);
            return call.result(LRESULT(0));
        case WM_SETCURSOR: return call.result(setCursorDefault(*w, wParam, lParam));
        case WM_MOUSEACTIVATE: return call.result(LRESULT(1));
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint validates the update region; without the pair WM_PAINT would keep coming.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return call.result(LRESULT(0));
        }
        case WM_ERASEBKGND: return call.result(eraseBackground(*w, HDC(WORD(wParam))));
        case WM_NCPAINT: paintNonClient(hwnd, wm().active() == wm().topLevelOf(hwnd)); return call.result(LRESULT(0));
        // The coordinates are signed, since a point left of or above the screen's origin is
        // negative.
        case WM_NCHITTEST: return call.result(LRESULT(wm().hitTest(*w, {INT16(LOWORD(DWORD(lParam))), INT16(HIWORD(DWORD(lParam)))})));
        case WM_NCLBUTTONDOWN: return call.result(nonClientButtonDown(hwnd, INT16(wParam), lParam));
        case WM_NCLBUTTONDBLCLK:
            // A quick second press on a scroll bar is a press like the first.
            if (INT16(wParam) == HTVSCROLL) return call.result(nonClientButtonDown(hwnd, HTVSCROLL, lParam));
            return call.result(LRESULT(0));
        case WM_SETTEXT:
            // A null pointer clears the text.
            w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            if (!w->isChild()) {
                // The title is part of the non-client area, so a top-level window repaints it at
                // once.
                paintNonClient(hwnd, wm().active() == hwnd);
                wm().topLevelsChanged();
            }
            return call.result(LRESULT(TRUE));
        case WM_GETTEXT:
            return call.result(LRESULT(copyToBuffer(w->text, reinterpret_cast<LPSTR>(lParam), int(wParam))));
        case WM_GETTEXTLENGTH: return call.result(LRESULT(w->text.size()));
        // Only the handle is stored, so the font must outlive its use by the window.
        case WM_SETFONT: w->font = HFONT(WORD(wParam)); return call.result(LRESULT(0));
        case WM_GETFONT: return call.result(LRESULT(w->font.value));
        case WM_CTLCOLOR: return call.result(LRESULT(defaultControlColor(HDC(WORD(wParam)), HIWORD(DWORD(lParam))).value));
        default: return call.result(LRESULT(0));
    }
}
