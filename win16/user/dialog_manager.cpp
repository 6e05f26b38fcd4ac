// Dialogs from templates, their modal loop and their keyboard.
#include "win16/user/dialog_manager.h"

#include <cstring>

#include "win16/task/platform.h"

namespace win16 {

namespace {

// Builds dialogs from templates, runs them modally and places the focus among their controls.
// createDialog hangs a DialogState on the new window as its extension, and dialogState finds it
// again from the handle, so the state is owned by the window and goes with it. runModalDialog
// pumps messages until that state is marked ended or can no longer be found, since a dispatched
// message may destroy the dialog. Sizes in the template are dialog units, so the font has to be
// chosen and measured before anything is placed.
WindowManager& wm() { return Platform::current().windows(); }

// The height rounds to the nearest pixel: 8 points give (768 + 36) / 72 = 11, stored as -11, and
// the minus sign asks for character height rather than cell height.
LOGFONT dialogFont(const DialogTemplate& tpl) {
    LOGFONT lf{};
    // Points at 96 pixels per inch; the dialog manager makes its fonts bold.
    lf.lfHeight = INT16(-(tpl.pointSize * 96 + 36) / 72);
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = ANSI_CHARSET;
    // Copies at most LF_FACESIZE - 1 characters, so the zero-filled structure keeps its terminator
    // when a name is too long.
    std::strncpy(lf.lfFaceName, tpl.faceName.c_str(), LF_FACESIZE - 1);
    return lf;
}

// Averages the width of 52 letters, rounded to nearest: 400 pixels give 426 / 52 = 8. The lower
// bound of 1 keeps dialog units from collapsing to nothing when measuring fails.
void measureBaseUnits(DialogState& state) {
    HDC hdc = GetDC(HWND{});
    HGDIOBJ old = SelectObject(hdc, state.font ? HGDIOBJ(state.font) : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    int width = LOWORD(GetTextExtent(hdc, alphabet, 52));
    SelectObject(hdc, old);
    ReleaseDC(HWND{}, hdc);
    state.baseX = width > 0 ? (width + 26) / 52 : std::max<int>(tm.tmAveCharWidth, 1);
    state.baseY = std::max<int>(tm.tmHeight, 1);
}

}  // namespace

// Null both for a window that is gone and for one whose extension is of another kind, so callers
// can use it as a test that the dialog still exists.
DialogState* dialogState(HWND hwnd) {
    Window* w = wm().find(hwnd);
    return w ? dynamic_cast<DialogState*>(w->extension.get()) : nullptr;
}

HWND createDialog(const DialogTemplate& tpl, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM param,
                  bool programProc) {
    auto state = std::make_unique<DialogState>();
    state->proc = proc;
    state->programProc = programProc;
    if (tpl.style & DS_SETFONT) {
        LOGFONT lf = dialogFont(tpl);
        state->font = CreateFontIndirect(&lf);
        state->ownFont = bool(state->font);
    }
    measureBaseUnits(*state);
    auto px = [&s = *state](int units) { return s.pixelsX(units); };
    auto py = [&s = *state](int units) { return s.pixelsY(units); };

    DWORD exStyle = (tpl.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    // WS_VISIBLE is held back so that the controls exist and WM_INITDIALOG has run before anything
    // is shown.
    DWORD style = (tpl.style & ~WS_VISIBLE) | WS_POPUP;
    // The template gives the client size; this stand-alone Window carries just the styles needed
    // to work out the frame before the real window exists.
    Window probe;
    probe.style = style;
    probe.exStyle = exStyle;
    NonClientInsets n = wm().insets(probe);
    Point origin{0, 0};
    HWND ownerTop = wm().topLevelOf(owner);
    if (const Window* o = wm().find(ownerTop); o && !(tpl.style & DS_ABSALIGN)) origin = wm().clientOrigin(*o);
    int x = origin.x + px(tpl.x), y = origin.y + py(tpl.y);
    int width = px(tpl.cx) + n.left + n.right, height = py(tpl.cy) + n.top + n.bottom;

    HWND dialog = CreateWindowEx(exStyle, "#32770", tpl.caption.c_str(), style, x, y, width, height, ownerTop,
                                 HMENU{}, instance, nullptr);
    if (!dialog) {
        if (state->ownFont) DeleteObject(state->font);
        return {};
    }
    // Taken before the move below, which empties the pointer but leaves the object where it is.
    DialogState& s = *state;
    wm().find(dialog)->extension = std::move(state);
    for (const DialogItemTemplate& item : tpl.items) {
        HWND control = CreateWindowEx(0, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                                      px(item.x), py(item.y), px(item.cx), py(item.cy), dialog,
                                      HMENU(WORD(item.id)), instance, nullptr);
        if (!control) {
            DestroyWindow(dialog);
            return {};
        }
        if (s.font) SendMessage(control, WM_SETFONT, s.font.value, 0);
        if (!s.defaultId && (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            s.defaultId = WORD(item.id);
    }
    HWND first = GetNextDlgTabItem(dialog, HWND{}, FALSE);
    // A procedure that returns FALSE has placed the focus itself. It may also have destroyed the
    // dialog, hence the new lookup.
    if (SendMessage(dialog, WM_INITDIALOG, first.value, param) && first && wm().find(dialog)) {
        s.savedFocus = first;
        if (wm().active() == dialog) setDialogFocus(dialog, first);
    }
    if (!wm().find(dialog)) return {};
    // A dialog already ended during WM_INITDIALOG is not shown.
    if ((tpl.style & WS_VISIBLE) && !dialogState(dialog)->ended) ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

int runModalDialog(HWND dialog, HWND owner, int filterCode) {
    HWND ownerTop = wm().topLevelOf(owner);
    bool reenable = false;
    // Only an owner that was enabled is disabled and later restored; one disabled beforehand stays
    // so.
    if (const Window* o = wm().find(ownerTop); o && wm().isEnabled(*o)) {
        EnableWindow(ownerTop, FALSE);
        reenable = true;
    }
    MSG msg;
    while (dialogState(dialog) && !dialogState(dialog)->ended) {
        // A dialog made without WS_VISIBLE shows itself once its queue first runs dry.
        if (!IsWindowVisible(dialog) && !PeekMessage(&msg, HWND{}, 0, 0, PM_NOREMOVE)) ShowWindow(dialog, SW_SHOWNORMAL);
        if (!GetMessage(&msg, HWND{}, 0, 0)) {
            // GetMessage has taken WM_QUIT off the queue, so it is posted again for the loop
            // outside this one.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (CallMsgFilter(&msg, filterCode)) continue;
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // Read before DestroyWindow, which takes the state with it.
    DialogState* state = dialogState(dialog);
    int result = state ? state->result : 0;
    // The owner is enabled before the dialog disappears, so that activation can return to it.
    if (reenable && wm().find(ownerTop)) EnableWindow(ownerTop, TRUE);
    if (wm().find(dialog)) {
        ShowWindow(dialog, SW_HIDE);
        DestroyWindow(dialog);
    }
    return result;
}

void setDialogFocus(HWND dialog, HWND control) {
    if (!control || !wm().isAncestor(dialog, control)) return;
    SetFocus(control);
    // The window that took the focus: a control may hand it on, as a combo box to its edit field.
    HWND focus = wm().focus();
    if (focus && wm().isAncestor(control, focus) && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessage(focus, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    // Remembers the control asked for, not an inner window it passed the focus to.
    if (DialogState* s = dialogState(dialog)) s->savedFocus = control;
}

}  // namespace win16
