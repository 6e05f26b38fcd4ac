// SCREENSAVERCONFIGUREDIALOG: the settings are loaded when the dialog opens, changed in memory
// while it is open, and stored all at once on OK; Abbruch stores nothing. F1 anywhere in it
// brings the information box.
#include "clock/config_dialog.h"

#include "clock/settings.h"
#include "password/change_password.h"
#include "shell/startup.h"

namespace {

constexpr int IntervalField = 101;
constexpr int ProtectionBox = 108;
constexpr int SetPasswordId = 109;
constexpr int InfoId = 111;
constexpr int FontId = 112;
constexpr int InfoDialog = 150;
constexpr int ChangePasswordDialog = 2000;

// Kept while the dialog is open: the focus goes back to OK after the change-password dialog.
HWND ConfigOkButton;
HWND SetPasswordButton;

}  // namespace

BOOL ChooseClockFont(HWND owner) {
    LOGFONT font = ClockSettings.font;
    CHOOSEFONT choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.lpLogFont = &font;
    choose.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ANSIONLY;
    choose.nFontType = SCREEN_FONTTYPE;
    BOOL chosen = ChooseFont(&choose);
    if (chosen) ClockSettings.font = font;
    return chosen;
}

void ShowInfoBox(HWND owner) {
    FARPROC proc = MakeProcInstance((FARPROC)ABOUTDLGPROC, AppInstance);
    if (!proc) return;
    DialogBoxParam(AppInstance, MAKEINTRESOURCE(InfoDialog), owner, (DLGPROC)proc, 0);
    FreeProcInstance(proc);
}

BOOL CALLBACK ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: return TRUE;
        case WM_COMMAND:
            if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, TRUE);
            return TRUE;
        default: return FALSE;
    }
}

namespace {

// The check box shows any nonzero "PWProtected" as marked: a state of 2 would be drawn greyed,
// and flipping only the lowest bit of such a value would never turn the protection off.
WORD ProtectionCheck() { return ClockSettings.pwProtected != 0 ? 1 : 0; }

void ShowChangePasswordDialog(HWND dialog) {
    FARPROC proc = MakeProcInstance((FARPROC)DLGCHANGEPASSWORD, AppInstance);
    if (!proc) return;
    DialogBox(AppInstance, MAKEINTRESOURCE(ChangePasswordDialog), dialog, (DLGPROC)proc);
    FreeProcInstance(proc);
    SendMessage(dialog, WM_NEXTDLGCTL, ConfigOkButton.value, 1);
}

void InitConfigureDialog(HWND dialog) {
    LoadCommonStrings();
    LoadClockSettings();
    SetDlgItemInt(dialog, IntervalField, ClockSettings.speed, FALSE);
    SendDlgItemMessage(dialog, ProtectionBox, BM_SETCHECK, ProtectionCheck(), 0);
    SetPasswordButton = GetDlgItem(dialog, SetPasswordId);
    EnableWindow(SetPasswordButton, ClockSettings.pwProtected != 0);
    ConfigOkButton = GetDlgItem(dialog, IDOK);
}

BOOL ConfigureCommand(HWND dialog, WPARAM id) {
    switch (id) {
        case IDOK:
            ClockSettings.speed = GetDlgItemInt(dialog, IntervalField, NULL, FALSE);
            // A value nobody changed here is stored as it was read.
            if (IsDlgButtonChecked(dialog, ProtectionBox) != ProtectionCheck())
                ClockSettings.pwProtected = INT16(IsDlgButtonChecked(dialog, ProtectionBox));
            SaveClockSettings();
            EndDialog(dialog, TRUE);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, FALSE);
            return TRUE;
        case ProtectionBox:
            ClockSettings.pwProtected = INT16(ProtectionCheck() ^ 1);
            CheckDlgButton(dialog, ProtectionBox, ProtectionCheck());
            EnableWindow(SetPasswordButton, ClockSettings.pwProtected != 0);
            return FALSE;
        case SetPasswordId: ShowChangePasswordDialog(dialog); return FALSE;
        case InfoId: ShowInfoBox(dialog); return FALSE;
        case FontId: ChooseClockFont(dialog); return FALSE;
        default: return FALSE;
    }
}

}  // namespace

BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (HelpMessage && message == HelpMessage) {
        ShowInfoBox(dialog);
        return FALSE;
    }
    switch (message) {
        case WM_INITDIALOG: InitConfigureDialog(dialog); return TRUE;
        case WM_COMMAND: return ConfigureCommand(dialog, wParam);
        default: return FALSE;
    }
}
