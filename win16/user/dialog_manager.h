// The dialog manager: dialogs built from templates, the modal loop, the dialog's keyboard
// (Tab, arrows, Enter, Escape) and the default handling of dialog messages.
#pragma once

#include "win16/resources/resources.h"
#include "win16/user/window_manager.h"

namespace win16 {

struct DialogState : WindowExtension {
    DLGPROC proc = nullptr;
    bool programProc = true;  // false for the platform's own dialogs (message boxes)
    LONG messageResult = 0;
    LONG user = 0;
    void* context = nullptr;  // what the platform's own dialogs keep for their procedures
    bool ended = false;
    int result = 0;
    HWND savedFocus;
    HFONT font;
    bool ownFont = false;
    int baseX = 8, baseY = 16;  // pixels per 4 horizontal and 8 vertical dialog units
    WORD defaultId = 0;

    int pixelsX(int units) const { return units * baseX / 4; }
    int pixelsY(int units) const { return units * baseY / 8; }
};

DialogState* dialogState(HWND hwnd);

// Builds the dialog and its controls and sends WM_INITDIALOG; null when it cannot be made.
HWND createDialog(const DialogTemplate& tpl, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM param,
                  bool programProc);
// Runs the dialog modally over its owner until EndDialog; returns EndDialog's value. The loop
// calls the message-filter hook with `filterCode` (MSGF_MESSAGEBOX for message boxes).
int runModalDialog(HWND dialog, HWND owner, int filterCode = MSGF_DIALOGBOX);

// Moves the focus to a control as the dialog manager does (an edit field, also one inside the
// control, gets all its text selected).
void setDialogFocus(HWND dialog, HWND control);

}  // namespace win16
