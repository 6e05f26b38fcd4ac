// Mnemonics: finding the control that a typed letter names, and doing what it stands for.
#include "win16/user/mnemonics.h"

#include "win16/base/ansi.h"
#include "win16/task/platform.h"
#include "win16/user/dialog_manager.h"

namespace win16 {

namespace {

WindowManager& wm() { return Platform::current().windows(); }

bool usable(const Window& w) { return wm().isVisible(w) && wm().isEnabled(w); }

UINT dialogCode(HWND hwnd) { return UINT(SendMessage(hwnd, WM_GETDLGCODE, 0, 0)); }

// Statics and buttons are the controls whose text is a label; SS_NOPREFIX shows every & as is.
bool hasMnemonic(const Window& w, UINT code, char c) {
    if (!(code & (DLGC_STATIC | DLGC_BUTTON))) return false;
    if (w.cls->name == "Static" && (w.style & SS_NOPREFIX)) return false;
    return mnemonicOf(w.text) == c;
}

// A label stands for the control that follows it.
void focusControlAfter(HWND dialog, const std::vector<HWND>& children, std::size_t label) {
    for (std::size_t i = label + 1; i < children.size(); ++i) {
        if (dialogCode(children[i]) & DLGC_STATIC) continue;
        if (const Window* w = wm().find(children[i]); w && usable(*w)) setDialogFocus(dialog, children[i]);
        return;
    }
}

}  // namespace

char mnemonicOf(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return ansiUpper(text[i + 1]);
    }
    return 0;
}

bool pressMnemonic(HWND dialog, HWND focus, char c) {
    const Window* d = wm().find(dialog);
    if (!d || BYTE(c) <= ' ') return false;
    c = ansiUpper(c);
    std::vector<HWND> children = d->children;
    std::size_t n = children.size(), start = n - 1;
    for (std::size_t i = 0; i < n; ++i)
        if (wm().isAncestor(children[i], focus)) start = i;
    for (std::size_t k = 1; k <= n; ++k) {
        std::size_t i = (start + k) % n;
        HWND hwnd = children[i];
        const Window* w = wm().find(hwnd);
        if (!w || !usable(*w)) continue;
        UINT code = dialogCode(hwnd);
        if (!hasMnemonic(*w, code, c)) continue;
        if (code & DLGC_STATIC) {
            focusControlAfter(dialog, children, i);
        } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            SendMessage(dialog, WM_COMMAND, w->id, MAKELPARAM(hwnd.value, BN_CLICKED));
        } else {
            // A check box is clicked where it is, as the mouse would.
            setDialogFocus(dialog, hwnd);
            SendMessage(hwnd, WM_LBUTTONDOWN, 0, 0);
            SendMessage(hwnd, WM_LBUTTONUP, 0, 0);
        }
        return true;
    }
    return false;
}

}  // namespace win16
