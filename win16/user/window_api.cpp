// USER's window calls: classes, creation and destruction, showing, moving, enabling, and the
// window's words, longs and text.
#include <algorithm>
#include <cstring>

#include "win16/task/platform.h"
#include "win16/user/dialog_manager.h"
#include "win16/user/message_queue.h"
#include "win16/user/window_manager.h"

using namespace win16;

namespace {

// Takes windows through their life on top of the WindowManager. CreateWindowEx makes a window
// hidden from a registered class, sends the creation messages and then shows it; the show, enable
// and move calls change its state, mark what must be painted and send the matching messages;
// DestroyWindow takes it down in two passes. Handlers run inside these calls through sendTo and
// may destroy the window, so a Window pointer can be stale after a send, while its handle can be
// looked up again. The remaining calls read or write single values of a window.
WindowManager& wm() { return Platform::current().windows(); }

// First pass of destruction: WM_DESTROY goes to the window and then down to its children, while
// the whole tree still exists. The child list is copied because handlers may change it. Each child
// is marked as destroying before its message, so that a DestroyWindow from a handler returns FALSE
// instead of starting a second destruction.
void destroyTree(Window& w) {
    sendTo(w.handle, WM_DESTROY, 0, 0);
    std::vector<HWND> children = w.children;
    for (HWND c : children)
        if (Window* child = wm().find(c)) {
            child->destroying = true;
            destroyTree(*child);
        }
}

// Second pass, from the bottom up: children are freed before their parent, so WM_NCDESTROY reaches
// a window when its children are gone. The window is unlinked last because that message still
// needs it. The list is copied since freeing a child may change it.
void freeTree(HWND hwnd) {
    Window* w = wm().find(hwnd);
    if (!w) return;
    std::vector<HWND> children = w->children;
    for (HWND c : children) freeTree(c);
    sendTo(hwnd, WM_NCDESTROY, 0, 0);
    Platform::current().queue().forgetWindow(hwnd);
    wm().unlinkAndFree(hwnd);
}

}  // namespace

ATOM WINAPI RegisterClass(const WNDCLASS* wc) {
    ApiCall call("RegisterClass", wc);
    // The name must be a real string; an integer in its place is refused, as in the other class
    // calls here.
    if (call.failed() || !wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc)
        return call.result(ATOM(0));
    WindowClass cls;
    cls.name = wc->lpszClassName;
    cls.style = wc->style;
    cls.proc = wc->lpfnWndProc;
    cls.windowExtra = wc->cbWndExtra;
    cls.instance = wc->hInstance;
    cls.icon = wc->hIcon;
    cls.cursor = wc->hCursor;
    cls.background = wc->hbrBackground;
    if (!wm().registerClass(cls)) return call.result(ATOM(0));
    // Made from the number of classes: with three registered it is 0xC003, so success is never 0.
    // CreateWindowEx and UnregisterClass take the class by its name, not by this value.
    return call.result(ATOM(0xC000 + wm().classCount()));
}

BOOL WINAPI UnregisterClass(LPCSTR className, HINSTANCE instance) {
    ApiCall call("UnregisterClass", className, instance);
    if (!className || IS_INTRESOURCE(className)) return call.result(BOOL(FALSE));
    return call.result(BOOL(wm().unregisterClass(className)));
}

// Returns null when a check fails, a creation message refuses, or a handler destroys the window on
// the way, so the caller never gets a handle already known to be dead.
HWND WINAPI CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    ApiCall call("CreateWindowEx", exStyle, className, windowName, style, x, y, width, height, parent, menu,
                 instance, param);
    if (call.failed() || !className || IS_INTRESOURCE(className)) return call.result(HWND{});
    const WindowClass* cls = wm().findClass(className);
    if (!cls) return call.result(HWND{});
    bool child = (style & WS_CHILD) != 0;
    // A child needs a living parent; a top-level window may have none.
    if (child && !wm().find(parent)) return call.result(HWND{});
    // The default in x decides for y too, whatever y holds, and width does the same for height.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;

    Platform& platform = Platform::current();
    Rect rect = Rect::ofSize(x, y, std::max(width, 0), std::max(height, 0));
    // A window over the whole screen above all others is a screen saver's: the screen and the
    // input must be its own, or it must not be made.
    const bool coversScreen = (exStyle & WS_EX_TOPMOST) && !child && rect == platform.screen().bounds();
    // Done before the window exists, so that a refusal leaves no window to take down.
    if (coversScreen) {
        if (!platform.display().coverScreen()) {
            platform.noteCoverRefused();
            return call.result(HWND{});
        }
        // The pointer may have moved while the screen was being covered, unseen: its first move after
        // would otherwise seem as long as all of them together.
        if (platform.display().pointerKnown()) wm().moveCursor(platform.display().pointerPosition());
    }
    platform.captureDesktop();

    // Created without WS_VISIBLE, so that the creation messages run on a hidden window and
    // ShowWindow below sees a real change from hidden to shown.
    Window& w = wm().create(*cls, exStyle, style & ~WS_VISIBLE, parent);
    HWND hwnd = w.handle;
    // Set before the first message, because DestroyWindow relies on it to give the screen back if
    // creation fails below.
    w.coversScreen = coversScreen;
    w.rect = rect;
    w.text = windowName && !IS_INTRESOURCE(windowName) ? windowName : "";
    // For a child the menu argument carries its control id; other windows get 0.
    w.id = child ? menu.value : 0;
    w.instance = instance;

    // Holds the arguments as the caller gave them, WS_VISIBLE included, though the window does not
    // have that bit yet. It lives on the stack, so lParam is good only during the two creation
    // messages.
    CREATESTRUCT cs{param, instance, menu, parent, INT16(height), INT16(width), INT16(y), INT16(x),
                    LONG(style), windowName, className, exStyle};
    // WM_NCCREATE refuses with 0 but WM_CREATE with -1. The lookup between them keeps WM_CREATE
    // from going to a window that the first handler destroyed.
    if (!sendTo(hwnd, WM_NCCREATE, 0, LPARAM(&cs)) || !wm().find(hwnd) ||
        sendTo(hwnd, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        if (wm().find(hwnd)) DestroyWindow(hwnd);
        return call.result(HWND{});
    }
    if (!wm().find(hwnd)) return call.result(HWND{});
    sendTo(hwnd, WM_SIZE, 0, MAKELPARAM(WORD(rect.width()), WORD(rect.height())));
    sendTo(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(x), WORD(y)));
    if ((style & WS_VISIBLE) && wm().find(hwnd)) ShowWindow(hwnd, SW_SHOW);
    wm().topLevelsChanged();
    // The size, move and show handlers may have destroyed the window, so the handle is checked
    // once more.
    return call.result(wm().find(hwnd) ? hwnd : HWND{});
}

HWND WINAPI CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                         int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    ApiCall call("CreateWindow", className, windowName, style, x, y, width, height, parent, menu, instance,
                 param);
    if (call.failed()) return call.result(HWND{});
    return call.result(
        CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param));
}

// The order matters: owned windows go first, then the window is hidden, activation and focus move
// away, and only then is the tree told and freed.
BOOL WINAPI DestroyWindow(HWND hwnd) {
    ApiCall call("DestroyWindow", hwnd);
    Window* w = wm().find(hwnd);
    // The destroying flag makes a nested call from a handler return FALSE while the outer call
    // finishes the work.
    if (!w || w->destroying) return call.result(BOOL(FALSE));
    // Owned windows go first.
    std::vector<HWND> tops = wm().topLevels();
    // Walks a copy of the list, as each destruction changes the real one, and looks up each handle
    // because an earlier destruction may have taken that window along.
    for (HWND t : tops)
        if (Window* owned = wm().find(t); owned && owned->owner == hwnd) DestroyWindow(t);
    w = wm().find(hwnd);
    // Destroying an owned window may have destroyed this one through a handler; the caller's wish
    // is then met, so the answer is TRUE.
    if (!w) return call.result(BOOL(TRUE));
    // These values are copied out of the window now, because some are needed after freeTree has
    // freed it.
    bool visible = wm().isVisible(*w);
    Rect area = wm().windowScreenRect(*w);
    bool child = w->isChild();
    HWND parent = w->parent;
    const bool coveredScreen = w->coversScreen;
    w->destroying = true;
    if (visible) {
        w->style &= ~WS_VISIBLE;
        wm().uncover(*w, area);
    }
    HWND focus = wm().focus();
    if (!child) wm().activateNextAfter(hwnd);
    // Focus inside the dying tree goes to the parent for a child and to no window otherwise. It is
    // asked for anew because activateNextAfter may have moved it.
    if (focus && wm().isAncestor(hwnd, wm().focus())) wm().setFocus(child ? parent : HWND{});
    destroyTree(*w);
    freeTree(hwnd);
    // Also when its creation failed: the cover goes with the window it was taken for.
    if (coveredScreen) Platform::current().display().uncoverScreen();
    wm().topLevelsChanged();
    if (visible) wm().layoutChangedAt(area);
    return call.result(BOOL(TRUE));
}

BOOL WINAPI IsWindow(HWND hwnd) {
    ApiCall call("IsWindow", hwnd);
    return call.result(BOOL(wm().find(hwnd) != nullptr));
}

BOOL WINAPI IsWindowVisible(HWND hwnd) {
    ApiCall call("IsWindowVisible", hwnd);
    const Window* w = wm().find(hwnd);
    return call.result(BOOL(w && wm().isVisible(*w)));
}

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
    ApiCall call("IsWindowEnabled", hwnd);
    const Window* w = wm().find(hwnd);
    return call.result(BOOL(w && wm().isEnabled(*w)));
}

BOOL WINAPI ShowWindow(HWND hwnd, int cmdShow) {
    ApiCall call("ShowWindow", hwnd, cmdShow);
    Window* w = wm().find(hwnd);
    if (!w) return call.result(BOOL(FALSE));
    // The window's own style bit, whatever the state of its parents; this is also what the call
    // returns.
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    bool show = cmdShow != SW_HIDE;
    // Children are never activated here. For other windows activation depends on the command
    // alone, so SW_SHOW on a window already visible still activates it.
    bool activates = show && !w->isChild() && cmdShow != SW_SHOWNA && cmdShow != SW_SHOWNOACTIVATE &&
                     cmdShow != SW_SHOWMINNOACTIVE;
    if (show != wasVisible) {
        sendTo(hwnd, WM_SHOWWINDOW, show, 0);
        // The WM_SHOWWINDOW handler may have destroyed the window.
        if (!(w = wm().find(hwnd))) return call.result(BOOL(wasVisible));
        Rect area = wm().windowScreenRect(*w);
        wm().layoutChangedAt(area);
        if (show) {
            w->style |= WS_VISIBLE;
            // Only a mark: WM_NCPAINT is sent later, for instance by UpdateWindow or BeginPaint.
            w->ncPaintPending = true;
            wm().invalidate(*w, Region(area), true, true);
        } else {
            w->style &= ~WS_VISIBLE;
            wm().uncover(*w, area);
            if (!w->isChild()) wm().activateNextAfter(hwnd);
            // Focus may be on a child of the hidden window, so the whole tree is tested, not just
            // the window.
            if (wm().focus() && wm().isAncestor(hwnd, wm().focus()))
                wm().setFocus(w->isChild() ? w->parent : HWND{});
        }
        wm().topLevelsChanged();
    }
    if (activates) wm().activate(hwnd, false);
    return call.result(BOOL(wasVisible));
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
    ApiCall call("EnableWindow", hwnd, enable);
    Window* w = wm().find(hwnd);
    if (!w) return call.result(BOOL(FALSE));
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    // Equal values mean a change: enabling a disabled window (1 and 1) or disabling an enabled one
    // (0 and 0). Otherwise no message is sent.
    if (bool(enable) == wasDisabled) {
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
        sendTo(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
        if ((w = wm().find(hwnd))) {
            // A disabled window must not keep the keyboard, nor may a child inside it.
            if (!enable && wm().focus() && wm().isAncestor(hwnd, wm().focus())) wm().setFocus(HWND{});
            wm().invalidate(*w, Region(wm().windowScreenRect(*w)), true, true);
            w->ncPaintPending = true;
        }
    }
    // TRUE means the window was disabled before the call, not that the call succeeded.
    return call.result(BOOL(wasDisabled));
}

void WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    ApiCall call("MoveWindow", hwnd, x, y, width, height, repaint);
    Window* w = wm().find(hwnd);
    if (!w) return;
    // Taken before w->rect changes, since both the old and the new place have to be reported.
    Rect before = wm().windowScreenRect(*w);
    Rect next = Rect::ofSize(x, y, std::max(width, 0), std::max(height, 0));
    // Compared after negative sizes are raised to 0. A move to the same place sends no message and
    // paints nothing.
    if (next == w->rect) return;
    bool visible = wm().isVisible(*w);
    w->rect = next;
    if (visible) {
        wm().uncover(*w, before);
        Rect after = wm().windowScreenRect(*w);
        wm().layoutChangedAt(before);
        wm().layoutChangedAt(after);
        w->ncPaintPending = true;
        // Without repainting, the window keeps what the screen showed at its new place
        // until something invalidates it.
        if (repaint) wm().invalidate(*w, Region(after), true, true);
    }
    sendTo(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(x), WORD(y)));
    sendTo(hwnd, WM_SIZE, 0, MAKELPARAM(WORD(width), WORD(height)));
    wm().topLevelsChanged();
}

void WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
    ApiCall call("GetWindowRect", hwnd, rect);
    const Window* w = wm().find(hwnd);
    // With a RECT given, an unknown window yields zeros, so the caller does not read stale values.
    if (!rect) return;
    *rect = w ? wm().windowScreenRect(*w).toRECT() : RECT{};
}

void WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
    ApiCall call("GetClientRect", hwnd, rect);
    const Window* w = wm().find(hwnd);
    if (!rect) return;
    // Only the size is kept: a client area at (100, 50, 300, 200) on the screen gives (0, 0, 200,
    // 150). An unknown window gives an empty rectangle.
    Rect c = w ? wm().clientScreenRect(*w) : Rect{};
    *rect = RECT{0, 0, INT16(c.width()), INT16(c.height())};
}

void WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
    ApiCall call("ClientToScreen", hwnd, point);
    const Window* w = wm().find(hwnd);
    if (!w || !point) return;
    // With the client origin at (100, 50), the point (5, 5) becomes (105, 55); ScreenToClient
    // subtracts the same origin. For an unknown window both leave the point as it was.
    Point o = wm().clientOrigin(*w);
    point->x = INT16(point->x + o.x);
    point->y = INT16(point->y + o.y);
}

void WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
    ApiCall call("ScreenToClient", hwnd, point);
    const Window* w = wm().find(hwnd);
    if (!w || !point) return;
    Point o = wm().clientOrigin(*w);
    point->x = INT16(point->x - o.x);
    point->y = INT16(point->y - o.y);
}

HWND WINAPI WindowFromPoint(POINT point) {
    ApiCall call("WindowFromPoint", point.x, point.y);
    return call.result(wm().windowFromPoint({point.x, point.y}));
}

LONG WINAPI GetWindowLong(HWND hwnd, int index) {
    ApiCall call("GetWindowLong", hwnd, index);
    const Window* w = wm().find(hwnd);
    if (!w) return call.result(LONG(0));
    switch (index) {
        case GWL_STYLE: return call.result(LONG(w->style));
        case GWL_EXSTYLE: return call.result(LONG(w->exStyle));
        default: break;
    }
    // Asked before the extra bytes, because the dialog indexes are not negative and would
    // otherwise be taken as offsets into them.
    if (const DialogState* dialog = dialogState(hwnd)) {
        if (index == DWL_MSGRESULT) return call.result(dialog->messageResult);
        if (index == DWL_USER) return call.result(dialog->user);
    }
    // All four bytes must lie inside: with 8 extra bytes, index 4 still works, while 5 + 4 = 9 is
    // too far and the call returns 0. memcpy allows any offset, aligned or not.
    if (index >= 0 && std::size_t(index) + 4 <= w->extra.size()) {
        LONG v;
        std::memcpy(&v, w->extra.data() + index, 4);
        return call.result(v);
    }
    return call.result(LONG(0));
}

LONG WINAPI SetWindowLong(HWND hwnd, int index, LONG value) {
    ApiCall call("SetWindowLong", hwnd, index, value);
    Window* w = wm().find(hwnd);
    if (!w) return call.result(LONG(0));
    LONG old = 0;
    switch (index) {
        case GWL_STYLE:
            old = LONG(w->style);
            // Only the stored bits change; unlike ShowWindow and EnableWindow, this sends no
            // message and invalidates nothing.
            w->style = DWORD(value);
            return call.result(old);
        case GWL_EXSTYLE:
            old = LONG(w->exStyle);
            w->exStyle = DWORD(value);
            return call.result(old);
        default: break;
    }
    if (DialogState* dialog = dialogState(hwnd)) {
        if (index == DWL_MSGRESULT) return call.result(std::exchange(dialog->messageResult, value));
        if (index == DWL_USER) return call.result(std::exchange(dialog->user, value));
    }
    if (index >= 0 && std::size_t(index) + 4 <= w->extra.size()) {
        // The old value is read before it is overwritten. An index out of range writes nothing and
        // returns 0, which looks the same as an old value of 0.
        std::memcpy(&old, w->extra.data() + index, 4);
        std::memcpy(w->extra.data() + index, &value, 4);
    }
    return call.result(old);
}

WORD WINAPI GetWindowWord(HWND hwnd, int index) {
    ApiCall call("GetWindowWord", hwnd, index);
    const Window* w = wm().find(hwnd);
    if (!w) return call.result(WORD(0));
    switch (index) {
        case GWW_HINSTANCE: return call.result(w->instance.value);
        // The parent for a child, the owner for any other window, as in GetParent.
        case GWW_HWNDPARENT: return call.result(w->isChild() ? w->parent.value : w->owner.value);
        case GWW_ID: return call.result(w->id);
        default: break;
    }
    // As for the longs, but two bytes wide: with 8 extra bytes, index 6 is the last that works.
    if (index >= 0 && std::size_t(index) + 2 <= w->extra.size()) {
        WORD v;
        std::memcpy(&v, w->extra.data() + index, 2);
        return call.result(v);
    }
    return call.result(WORD(0));
}

HWND WINAPI GetParent(HWND hwnd) {
    ApiCall call("GetParent", hwnd);
    const Window* w = wm().find(hwnd);
    if (!w) return call.result(HWND{});
    return call.result(w->isChild() ? w->parent : w->owner);
}

void WINAPI SetWindowText(HWND hwnd, LPCSTR text) {
    ApiCall call("SetWindowText", hwnd, text);
    // Goes through the window's procedure, so a control can handle its text its own way; null
    // becomes an empty string.
    sendTo(hwnd, WM_SETTEXT, 0, LPARAM(text ? text : ""));
}

int WINAPI GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    ApiCall call("GetWindowText", hwnd, (void*)buffer, size);
    if (!buffer || size <= 0) return call.result(0);
    // Ended up front, so that a handler that writes nothing leaves an empty string.
    buffer[0] = 0;
    // The size is capped at 0xFFFF, the largest value that fits in 16 bits.
    int length = int(sendTo(hwnd, WM_GETTEXT, WPARAM(std::min(size, 0xFFFF)), LPARAM(buffer)));
    const Window* w = Platform::current().windows().find(hwnd);
    const bool secret = w && isPasswordEdit(*w);
    // Text from a password edit goes to lockSecret first; with tracing on, the tracer then gets
    // the buffer along with the flag that tells whether it is secret.
    if (secret) lockSecret(buffer, std::size_t(size));
    if (tracer().enabled()) tracer().secrets().note(buffer, std::size_t(size), secret);
    return call.result(length);
}

int WINAPI GetWindowTextLength(HWND hwnd) {
    ApiCall call("GetWindowTextLength", hwnd);
    // Asks by message, as GetWindowText does, so the answer comes from the window's own procedure.
    return call.result(int(sendTo(hwnd, WM_GETTEXTLENGTH, 0, 0)));
}

