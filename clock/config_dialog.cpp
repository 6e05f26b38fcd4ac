// SCREENSAVERCONFIGUREDIALOG: for now the dialog only ends on OK and Abbruch.
#include "clock/config_dialog.h"

BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: return TRUE;
        case WM_COMMAND:
            if (wParam == IDOK || wParam == IDCANCEL) {
                EndDialog(dialog, wParam == IDOK);
                return TRUE;
            }
            return FALSE;
        default: return FALSE;
    }
}
