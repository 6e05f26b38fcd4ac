// USER's dialog calls: modal dialogs from templates, the dialog's default procedure and
// keyboard, and the helpers for its controls.
#include <cstdio>
#include <cstdlib>

#include "win16/task/platform.h"
#include "win16/user/controls/default_button.h"
#include "win16/user/dialog_manager.h"
#include "win16/user/mnemonics.h"

using namespace win16;

namespace {

// Runs dialogs on top of the ordinary window calls: a message goes to the program's dialog
// procedure first, and DefDlgProc acts only on what that leaves unhandled. IsDialogMessage turns
// keys into focus moves and WM_COMMAND messages, asking the focused control through WM_GETDLGCODE
// which keys it keeps. The Tab and arrow searches walk the dialog's child list in order and wrap
// around. DialogState holds what must last between messages, such as the saved focus, the default
// button and the result, and is looked up by window handle.
WindowManager& wm() { return Platform::current().windows(); }

bool isControlOf(HWND dialog, HWND hwnd) {
    const Window* w = wm().find(hwnd);
    return w && w->isChild() && wm().isAncestor(dialog, hwnd) && hwnd != dialog;
}

bool tabbable(const Window& w) {
    return (w.style & WS_TABSTOP) && (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED);
}

bool focusable(const Window& w) { return (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED); }

// The dialog's own control that holds `hwnd`: the focus may lie inside one, as in a combo box.
HWND controlHolding(HWND dialog, HWND hwnd) {
    // Climbs parent by parent until a window directly under the dialog is found. A null handle or
    // a window outside the dialog comes back unchanged.
    for (const Window* w = wm().find(hwnd); w && w->isChild(); w = wm().find(w->parent))
        if (w->parent == dialog) return w->handle;
    return hwnd;
}

void pressButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    // A disabled button swallows the key, but a missing one does not: Escape still sends IDCANCEL
    // in a dialog without a Cancel button.
    if (const Window* b = wm().find(button); b && !wm().isEnabled(*b)) return;
    SendMessage(dialog, WM_COMMAND, WPARAM(id), MAKELPARAM(button.value, BN_CLICKED));
}

int defaultId(HWND dialog) {
    DWORD r = DWORD(SendMessage(dialog, DM_GETDEFID, 0, 0));
    // Asking by message lets the dialog procedure answer for itself. With no default recorded,
    // Enter acts as IDOK.
    return HIWORD(r) == DC_HASDEFID ? LOWORD(r) : IDOK;
}

// The arrow keys pass over labels and group boxes, which cannot hold the focus.
HWND nextInGroup(HWND dialog, HWND from, bool previous) {
    const Window* d = wm().find(dialog);
    HWND next = from;
    // The child count bounds the search, so a group made up of static controls alone ends with the
    // focus where it was.
    for (std::size_t k = 0; d && k < d->children.size(); ++k) {
        next = GetNextDlgGroupItem(dialog, next, previous);
        if (!next || next == from || !(SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) return next;
    }
    return from;
}

}  // namespace

int WINAPI DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam) {
    ApiCall call("DialogBoxParam", instance, templateName, owner, (const void*)proc, initParam);
    if (call.failed()) return call.result(-1);
    const DialogTemplate* tpl = Platform::current().resources().dialog(templateName);
    // A missing template and a failed creation both give -1, which the program can tell from the
    // results it passes to EndDialog only if it does not use -1 itself.
    if (!tpl) return call.result(-1);
    HWND dialog = createDialog(*tpl, instance, owner, proc, initParam, true);
    if (!dialog) return call.result(-1);
    return call.result(runModalDialog(dialog, owner));
}

int WINAPI DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    ApiCall call("DialogBox", instance, templateName, owner, (const void*)proc);
    if (call.failed()) return call.result(-1);
    return call.result(DialogBoxParam(instance, templateName, owner, proc, 0));
}

void WINAPI EndDialog(HWND dialog, int result) {
    ApiCall call("EndDialog", dialog, result);
    if (DialogState* s = dialogState(dialog)) {
        // This only records the end and the result; the window is not destroyed here, so the
        // dialog procedure can go on after the call.
        s->ended = true;
        s->result = result;
    }
}

LRESULT WINAPI DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ApiCall call("DefDlgProc", dialog, message, wParam, lParam);
    DialogState* s = dialogState(dialog);
    if (s && s->proc) {
        // Cleared before each call so that a result left by an earlier message is not returned for
        // this one.
        s->messageResult = 0;
        BOOL handled;
        if (s->programProc) {
            // The ProgramCallback object lives exactly as long as the call into the program's own
            // procedure; built-in procedures are called without it.
            ProgramCallback program;
            handled = s->proc(dialog, message, wParam, lParam);
        } else {
            handled = s->proc(dialog, message, wParam, lParam);
        }
        // The procedure may have destroyed the dialog, so the state is fetched again before it is
        // used.
        if (!(s = dialogState(dialog))) return call.result(LRESULT(0));
        // For these two the procedure's return value is itself the answer: whether to set the
        // default focus, or a brush handle. For the rest it only says whether the message was
        // handled, and the answer is in messageResult.
        if (message == WM_INITDIALOG || message == WM_CTLCOLOR) return call.result(LRESULT(handled));
        if (handled) return call.result(s->messageResult);
    }
    switch (message) {
        case WM_ACTIVATE:
            if (!s) break;
            if (LOWORD(wParam) == WA_INACTIVE) {
                // A focus outside the dialog's controls is not recorded, which keeps the last
                // useful one.
                if (isControlOf(dialog, wm().focus())) s->savedFocus = wm().focus();
            } else {
                // The saved control may be gone by now, so it is checked again. The fallback is
                // the first tab stop, and the dialog itself if there is none.
                HWND target = isControlOf(dialog, s->savedFocus) ? s->savedFocus : GetNextDlgTabItem(dialog, HWND{}, FALSE);
                if (target)
                    setDialogFocus(dialog, target);
                else
                    SetFocus(dialog);
            }
            return call.result(LRESULT(0));
        case WM_SETFOCUS:
            if (s && isControlOf(dialog, s->savedFocus)) setDialogFocus(dialog, s->savedFocus);
            return call.result(LRESULT(0));
        case WM_CLOSE:
            // Closing is turned into a Cancel command, and the dialog procedure decides what
            // follows. DefWindowProc would destroy the window instead.
            PostMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(GetDlgItem(dialog, IDCANCEL).value, 0));
            return call.result(LRESULT(0));
        case WM_NCDESTROY:
            if (s && s->ownFont) DeleteObject(s->font);
            // Clearing the flag keeps the font from being deleted a second time.
            if (s) s->ownFont = false;
            return call.result(DefWindowProc(dialog, message, wParam, lParam));
        case DM_GETDEFID:
            // The high word marks a valid id in the low word, and defaultId() tests for that mark.
            return call.result(s && s->defaultId ? LRESULT(MAKELONG(s->defaultId, DC_HASDEFID)) : LRESULT(0));
        case DM_SETDEFID:
            if (!s) break;
            s->defaultId = WORD(wParam);
            updateDefaultButtonLook(dialog);
            return call.result(LRESULT(TRUE));
        case WM_NEXTDLGCTL: {
            // With a nonzero lParam, wParam is the handle of the control to focus; otherwise it is
            // a direction, where nonzero means the previous tab stop.
            HWND target = lParam ? HWND(WORD(wParam)) : GetNextDlgTabItem(dialog, wm().focus(), wParam != 0);
            setDialogFocus(dialog, target);
            return call.result(LRESULT(0));
        }
        case WM_ERASEBKGND: {
            HDC hdc{WORD(wParam)};
            RECT client;
            GetClientRect(dialog, &client);
            // The dialog procedure can choose the background by returning a brush; a zero answer
            // falls back to light grey.
            HBRUSH brush = HBRUSH(WORD(SendMessage(dialog, WM_CTLCOLOR, hdc.value, MAKELPARAM(dialog.value, CTLCOLOR_DLG))));
            FillRect(hdc, &client, brush ? brush : HBRUSH(GetStockObject(LTGRAY_BRUSH)));
            return call.result(LRESULT(1));
        }
        default: break;
    }
    return call.result(DefWindowProc(dialog, message, wParam, lParam));
}

BOOL WINAPI IsDialogMessage(HWND dialog, LPMSG msg) {
    ApiCall call("IsDialogMessage", dialog, (void*)msg);
    // FALSE means the message is not for this dialog and the caller must dispatch it. After TRUE
    // it has been dealt with, and dispatching it again would deliver it twice.
    if (!msg || !wm().find(dialog) || !wm().isAncestor(dialog, msg->hwnd)) return call.result(BOOL(FALSE));
    if (msg->message == WM_KEYDOWN) {
        UINT code = UINT(SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, LPARAM(msg)));
        bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        switch (msg->wParam) {
            case VK_TAB:
                // A control that wants the key gets it through the normal dispatch below, as with
                // the other keys here.
                if (code & (DLGC_WANTTAB | DLGC_WANTMESSAGE)) break;
                setDialogFocus(dialog, GetNextDlgTabItem(dialog, wm().focus(), shift));
                return call.result(BOOL(TRUE));
            case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
                if (code & (DLGC_WANTARROWS | DLGC_WANTMESSAGE)) break;
                setDialogFocus(dialog, nextInGroup(dialog, wm().focus(), msg->wParam == VK_LEFT || msg->wParam == VK_UP));
                return call.result(BOOL(TRUE));
            case VK_RETURN:
                if (code & DLGC_WANTMESSAGE) break;
                // A push button with the focus is the default one for as long as it has it.
                pressButton(dialog, (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? GetDlgCtrlID(msg->hwnd)
                                                                                         : defaultId(dialog));
                return call.result(BOOL(TRUE));
            case VK_ESCAPE:
                if (code & DLGC_WANTMESSAGE) break;
                pressButton(dialog, IDCANCEL);
                return call.result(BOOL(TRUE));
            default: break;
        }
    }
    // Letters name controls: with Alt always, without it where the focus takes no typing.
    if (msg->message == WM_SYSCHAR || msg->message == WM_CHAR) {
        UINT code = UINT(SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, LPARAM(msg)));
        // In an edit field a plain letter is text and only Alt with the letter picks a control; on
        // a button the letter alone is enough.
        bool typing = msg->message == WM_CHAR && (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE));
        if (!typing && pressMnemonic(dialog, msg->hwnd, char(msg->wParam))) return call.result(BOOL(TRUE));
    }
    // Translation here produces the WM_CHAR and WM_SYSCHAR messages that the mnemonic test sees on
    // a later call.
    TranslateMessage(msg);
    DispatchMessage(msg);
    return call.result(BOOL(TRUE));
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
    ApiCall call("GetDlgItem", dialog, id);
    const Window* d = wm().find(dialog);
    if (!d) return call.result(HWND{});
    // Only direct children are searched, and the first match wins if an id occurs twice. The id is
    // compared as 16 bits, so -1 finds a control stored with 65535.
    for (HWND c : d->children)
        if (const Window* w = wm().find(c); w && w->id == WORD(id)) return call.result(c);
    return call.result(HWND{});
}

int WINAPI GetDlgCtrlID(HWND hwnd) {
    ApiCall call("GetDlgCtrlID", hwnd);
    const Window* w = wm().find(hwnd);
    // Widening with the sign returns a stored 65535 as -1, the usual id of labels.
    return call.result(w && w->isChild() ? int(INT16(w->id)) : 0);
}

void WINAPI SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    ApiCall call("SetDlgItemText", dialog, id, text);
    SetWindowText(GetDlgItem(dialog, id), text);
}

int WINAPI GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    ApiCall call("GetDlgItemText", dialog, id, (void*)buffer, size);
    return call.result(GetWindowText(GetDlgItem(dialog, id), buffer, size));
}

void WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    ApiCall call("SetDlgItemInt", dialog, id, value, isSigned);
    // The longest signed text, -32768, takes seven characters with its terminator.
    char text[8];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", int(INT16(value)));
    else
        std::snprintf(text, sizeof text, "%u", unsigned(value));
    SetWindowText(GetDlgItem(dialog, id), text);
}

UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    ApiCall call("GetDlgItemInt", dialog, id, (void*)translated, isSigned);
    char text[64];
    // Set before any parsing, so each early return reports failure. A caller needs this flag to
    // tell a failed 0 from a typed one.
    if (translated) *translated = FALSE;
    if (!GetWindowText(GetDlgItem(dialog, id), text, sizeof text)) return call.result(UINT(0));
    // Blanks around the number are allowed; anything else, or a value out of range, is no number.
    const char* p = text;
    while (*p == ' ') ++p;
    // Without isSigned a minus sign is not skipped and fails the digit test that follows.
    bool negative = isSigned && *p == '-';
    if (negative) ++p;
    if (*p < '0' || *p > '9') return call.result(UINT(0));
    long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        // Testing after every digit stops a long row of digits before the value can overflow.
        if (value > 65535) return call.result(UINT(0));
    }
    while (*p == ' ') ++p;
    if (*p) return call.result(UINT(0));
    if (negative) value = -value;
    // The loop admits up to 65535, so signed numbers need this tighter check: 40000 fails here,
    // while -32768 passes.
    if (isSigned && (value < -32768 || value > 32767)) return call.result(UINT(0));
    if (translated) *translated = TRUE;
    return call.result(UINT(value));
}

LRESULT WINAPI SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    ApiCall call("SendDlgItemMessage", dialog, id, message, wParam, lParam);
    HWND control = GetDlgItem(dialog, id);
    return call.result(control ? SendMessage(control, message, wParam, lParam) : LRESULT(0));
}

void WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
    ApiCall call("CheckDlgButton", dialog, id, check);
    SendMessage(GetDlgItem(dialog, id), BM_SETCHECK, check, 0);
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
    ApiCall call("IsDlgButtonChecked", dialog, id);
    return call.result(UINT(SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0)));
}

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    ApiCall call("GetNextDlgTabItem", dialog, control, previous);
    const Window* d = wm().find(dialog);
    if (!d || d->children.empty()) return call.result(HWND{});
    const std::vector<HWND>& items = d->children;
    // The focus may be in a window nested inside a control, and only the control itself is in the
    // child list.
    control = controlHolding(dialog, control);
    int n = int(items.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (items[i] == control) start = i;
    int step = previous ? -1 : 1;
    // An unknown control starts one place outside the list: going forward from n - 1 the first
    // step reaches 0, and going back from 0 it reaches n - 1.
    int i = start < 0 ? (previous ? 0 : n - 1) : start;
    for (int k = 0; k < n; ++k) {
        // Adding n keeps the index from going negative: with five items, back from 0 gives (0 - 1
        // + 5) % 5 = 4. After n steps the start itself is tried, so a lone tab stop finds itself.
        i = (i + step + n) % n;
        if (const Window* w = wm().find(items[i]); w && tabbable(*w)) return call.result(items[i]);
    }
    return call.result(control);
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    ApiCall call("GetNextDlgGroupItem", dialog, control, previous);
    const Window* d = wm().find(dialog);
    if (!d) return call.result(HWND{});
    const std::vector<HWND>& items = d->children;
    control = controlHolding(dialog, control);
    int n = int(items.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (items[i] == control) at = i;
    if (at < 0) return call.result(control);
    // The group runs from a WS_GROUP control to the one before the next WS_GROUP control.
    int first = at;
    while (first > 0 && !(wm().find(items[first])->style & WS_GROUP)) --first;
    int last = at;
    while (last + 1 < n && !(wm().find(items[last + 1])->style & WS_GROUP)) ++last;
    // With WS_GROUP on items 1 and 4 of the list, item 2 lies in the group from 1 to 3, which has
    // size 3. Stepping back from item 1 wraps to item 3.
    int size = last - first + 1;
    int i = at - first;
    for (int k = 0; k < size; ++k) {
        i = (i + (previous ? -1 : 1) + size) % size;
        // Unlike the Tab search this does not ask for WS_TABSTOP, so the arrow keys reach every
        // visible, enabled control of the group.
        if (const Window* w = wm().find(items[first + i]); w && focusable(*w)) return call.result(items[first + i]);
    }
    return call.result(control);
}

void WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
    ApiCall call("MapDialogRect", dialog, rect);
    const DialogState* s = dialogState(dialog);
    if (!s || !rect) return;
    // The rectangle is converted in place from dialog units to pixels, with separate scales across
    // and down.
    rect->left = INT16(s->pixelsX(rect->left));
    rect->right = INT16(s->pixelsX(rect->right));
    rect->top = INT16(s->pixelsY(rect->top));
    rect->bottom = INT16(s->pixelsY(rect->bottom));
}
