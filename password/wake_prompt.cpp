// CheckWakePassword: with protection on, the prompt takes one attempt at the password; while it
// is up it keeps the activation, so that nothing but its own wrong-password box can take it.
#include "password/wake_prompt.h"

#include "clock/settings.h"
#include "password/password_buffer.h"
#include "password/scramble.h"
#include "shell/startup.h"

// Decides whether a wake-up may go ahead: a saved setting either turns protection off or brings up
// a modal prompt, whose result of 1 lets the caller through. OK puts the typed password into its
// scrambled form and compares it with the stored one; a mismatch runs a second modal box and then
// ends the prompt with 0. The dialog procedures swallow messages by returning TRUE, and two shared
// flags tell them when a loss of activation belongs to that box opening or closing and must pass.
const char SaverTitle[] = "TIVORAN: RAV 3";
WORD WrongPasswordShown;
WORD WrongPasswordEnding;
char PromptPassword[21];
char PromptStoredForm[21];

namespace {

constexpr int PromptDialog = 2001;
constexpr int WrongPasswordDialog = 2002;
constexpr int IconId = 108;
constexpr int PasswordField = 107;
constexpr int PasswordLimit = 20;

void CentreOnScreen(HWND dialog) {
    RECT r;
    GetWindowRect(dialog, &r);
    INT16 screenWidth = INT16(GetSystemMetrics(SM_CXSCREEN));
    INT16 screenHeight = INT16(GetSystemMetrics(SM_CYSCREEN));
    // The negated size, halved, is added to the middle of the screen: a dialog 200 pixels wide on
    // a 640-pixel screen starts at 320 - 100 = 220.
    INT16 left = INT16(screenWidth / 2 + INT16(r.left - r.right) / 2);
    INT16 top = INT16(screenHeight / 2 + INT16(r.top - r.bottom) / 2);
    MoveWindow(dialog, left, top, r.right - r.left, r.bottom - r.top, FALSE);
}

void OpenPrompt(HWND dialog) {
    SendDlgItemMessage(dialog, IconId, STM_SETICON, LoadIcon(HINSTANCE{}, IDI_EXCLAMATION).value, 0);
    SetWindowText(dialog, SaverTitle);
    CentreOnScreen(dialog);
    PostMessage(GetDlgItem(dialog, PasswordField), EM_LIMITTEXT, PasswordLimit, 0);
    ShowWindow(dialog, SW_SHOWNORMAL);
    EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
}

void ShowWrongPassword(HWND dialog) {
    // Set before DialogBox, which returns only once the box has closed; without it the prompt
    // would refuse to give up the activation to its own box.
    WrongPasswordShown = 1;
    HINSTANCE instance{GetWindowWord(dialog, GWW_HINSTANCE)};
    FARPROC proc = MakeProcInstance((FARPROC)DLGINVALIDPASSWORD, instance);
    if (proc) {
        DialogBox(instance, MAKEINTRESOURCE(WrongPasswordDialog), dialog, (DLGPROC)proc);
        FreeProcInstance(proc);
    }
    WrongPasswordShown = 0;
}

BOOL CheckPassword(HWND dialog) {
    GetDlgItemText(dialog, PasswordField, PromptPassword, sizeof PromptPassword);
    GetPrivateProfileString(PasswordSection, PasswordKey, "", PromptStoredForm, sizeof PromptStoredForm, ProfileFileName);
    // The profile holds the scrambled form, so the attempt is encoded the same way and nothing is
    // decoded.
    EncodePassword(PromptPassword);
    // Kept in a variable because both buffers are cleared before either outcome is acted on.
    int difference = lstrcmp(PromptStoredForm, PromptPassword);
    ClearPasswordBuffer(PromptPassword, sizeof PromptPassword);
    ClearPasswordBuffer(PromptStoredForm, sizeof PromptStoredForm);
    if (difference == 0) {
        EndDialog(dialog, 1);
        return TRUE;
    }
    // The field would hold the attempt as typed for as long as the box stays up.
    SetDlgItemText(dialog, PasswordField, "");
    ShowWrongPassword(dialog);
    // TRUE brings back the standard system menu, undoing the greyed Close item.
    GetSystemMenu(dialog, TRUE);
    EndDialog(dialog, 0);
    return FALSE;
}

}  // namespace

WORD CheckWakePassword(HWND saverWindow) {
    HINSTANCE instance{GetWindowWord(saverWindow, GWW_HINSTANCE)};
    if (GetPrivateProfileInt(SaverSectionName, PasswordProtectedKey, 0, ProfileFileName) == 0) return 1;
    FARPROC proc = MakeProcInstance((FARPROC)DLGGETPASSWORD, instance);
    // A prompt that cannot run counts as refused, and so does a failing DialogBox, since only 1
    // passes below.
    if (!proc) return 0;
    int result = DialogBox(instance, MAKEINTRESOURCE(PromptDialog), saverWindow, (DLGPROC)proc);
    FreeProcInstance(proc);
    return result == 1 ? 1 : 0;
}

BOOL CALLBACK DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            OpenPrompt(dialog);
            return TRUE;
        case WM_ACTIVATE:
        case WM_ACTIVATEAPP:
        case WM_NCACTIVATE:
            // A wParam of 0 means deactivation, which is swallowed unless the wrong-password box
            // is the cause.
            return wParam == 0 && !WrongPasswordShown;
        case WM_COMMAND:
            if (wParam == IDOK) return CheckPassword(dialog);
            if (wParam == IDCANCEL) {
                GetSystemMenu(dialog, TRUE);
                EndDialog(dialog, 0);
            }
            return FALSE;
        case WM_SYSCOMMAND:
            if (wParam == SC_NEXTWINDOW || wParam == SC_PREVWINDOW) return !WrongPasswordShown;
            return wParam == SC_CLOSE || wParam == SC_TASKLIST || wParam == SC_HOTKEY;
        default:
            return FALSE;
    }
}

BOOL CALLBACK DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            // The flag outlives the box, so each showing must begin with it clear.
            WrongPasswordEnding = 0;
            SendDlgItemMessage(dialog, IconId, STM_SETICON, LoadIcon(HINSTANCE{}, IDI_HAND).value, 0);
            ShowWindow(dialog, SW_SHOWNORMAL);
            SetWindowText(dialog, SaverTitle);
            return TRUE;
        case WM_COMMAND:
            // Set before EndDialog, because closing deactivates the box and the WM_NCACTIVATE case
            // would otherwise hold that back.
            WrongPasswordEnding = 1;
            EndDialog(dialog, 1);
            return TRUE;
        case WM_NCACTIVATE:
            return wParam == 0 && !WrongPasswordEnding;
        case WM_SYSCOMMAND:
            return wParam == SC_NEXTWINDOW || wParam == SC_PREVWINDOW || wParam == SC_TASKLIST ||
                   wParam == SC_HOTKEY;
        default:
            return FALSE;
    }
}
