// The default look follows the focus among a dialog's push buttons.
#include "win16/user/controls/default_button.h"

#include "win16/task/platform.h"
#include "win16/user/dialog_manager.h"

namespace win16 {

namespace {

// Asks the control itself through its dialog code, so the window class does not matter.
bool isPushButton(HWND hwnd) {
    return (SendMessage(hwnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

}  // namespace

void updateDefaultButtonLook(HWND dialog) {
    WindowManager& wm = Platform::current().windows();
    const DialogState* state = dialogState(dialog);
    const Window* d = wm.find(dialog);
    if (!state || !d) return;
    HWND focus = wm.focus();
    bool focusOnButton = focus && wm.find(focus) && wm.find(focus)->parent == dialog && isPushButton(focus);
    // A copy, because the messages sent in the loop can run code that changes the list of
    // children.
    std::vector<HWND> children = d->children;
    for (HWND c : children) {
        const Window* w = wm.find(c);
        if (!w || !isPushButton(c)) continue;
        // A defaultId of 0 stands for no default, so without a focused button no child then looks
        // default.
        bool looksDefault = focusOnButton ? c == focus : state->defaultId && w->id == state->defaultId;
        bool isDefault = (w->style & 0x0F) == BS_DEFPUSHBUTTON;
        // Sent only on a difference, so buttons already right are left alone.
        if (looksDefault != isDefault) SendMessage(c, BM_SETSTYLE, looksDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

}  // namespace win16
