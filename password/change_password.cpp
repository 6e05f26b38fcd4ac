// DLGCHANGEPASSWORD: its mode is fixed when it opens, from whether a password is stored. The
// field rules run on every notification of the old and new fields, so emptying a field from
// the dialog itself applies them as typing does. The new password is written before the
// dialog ends, so a failed write can still be told to the user.
#include "password/change_password.h"

#include "clock/settings.h"
#include "password/password_buffer.h"
#include "password/scramble.h"
#include "password/wake_prompt.h"
#include "shell/startup.h"

// Sets a first password or replaces the stored one, working only with encoded forms once the
// fields have been read. Opening the dialog loads the stored form, and whether it is empty decides
// which fields start enabled and what OK checks. OK encodes the old entry and compares it with the
// stored form, compares the new entry with its confirmation, then encodes and writes the new one.
// Both failed checks and a failed write leave the dialog open. The typed copies are cleared before
// any message box appears.
char StoredPassword[21];
WORD HelpShown;
const char HelpFileName[] = "";
const char HelpFailureText[] = "";
char OldPassword[21];
char NewPassword[21];
char ConfirmPassword[21];
char FieldRuleText[21];
const char WriteFailureText[] =
    "Das Kennwort konnte nicht gespeichert werden.\n\n"
    "Pr\xFC" "fen Sie, ob die Datei control.ini beschrieben werden darf, und versuchen Sie es erneut.";

namespace {

constexpr int OldLabelId = 100, NewLabelId = 101, ConfirmLabelId = 102;
constexpr int OldFieldId = 104, NewFieldId = 105, ConfirmFieldId = 106;
// Twenty characters and the terminating zero exactly fill the 21-byte buffers; raising the limit
// means enlarging them too.
constexpr int PasswordLimit = 20;
constexpr DWORD HelpContext = 9000;

HWND OldField, NewField, ConfirmField, OkButton, OldLabel, NewLabel, ConfirmLabel;

// An empty stored form means no password: encoding leaves an empty text empty and never turns a
// character into a zero byte.
BOOL ChangeMode() { return StoredPassword[0] != 0; }

void ClearTypedPasswords() {
    ClearPasswordBuffer(OldPassword, sizeof OldPassword);
    ClearPasswordBuffer(NewPassword, sizeof NewPassword);
    ClearPasswordBuffer(ConfirmPassword, sizeof ConfirmPassword);
}

void OpenChangeDialog(HWND dialog) {
    OldField = GetDlgItem(dialog, OldFieldId);
    NewField = GetDlgItem(dialog, NewFieldId);
    ConfirmField = GetDlgItem(dialog, ConfirmFieldId);
    OkButton = GetDlgItem(dialog, IDOK);
    OldLabel = GetDlgItem(dialog, OldLabelId);
    NewLabel = GetDlgItem(dialog, NewLabelId);
    ConfirmLabel = GetDlgItem(dialog, ConfirmLabelId);
    PostMessage(OldField, EM_LIMITTEXT, PasswordLimit, 0);
    PostMessage(NewField, EM_LIMITTEXT, PasswordLimit, 0);
    PostMessage(ConfirmField, EM_LIMITTEXT, PasswordLimit, 0);
    GetPrivateProfileString(PasswordSection, PasswordKey, "", StoredPassword, sizeof StoredPassword,
                            ProfileFileName);
    if (ChangeMode()) {
        EnableWindow(NewField, FALSE);
        EnableWindow(NewLabel, FALSE);
        EnableWindow(ConfirmField, FALSE);
        EnableWindow(ConfirmLabel, FALSE);
        SetFocus(OldField);
    } else {
        EnableWindow(OldField, FALSE);
        EnableWindow(OldLabel, FALSE);
        // With nothing typed yet, Enter must not mean OK, so Cancel becomes the default button
        // until NewFieldChanged sees text.
        SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
        EnableWindow(OkButton, FALSE);
        SetFocus(NewField);
    }
}

BOOL FieldHoldsText(HWND dialog, int id) {
    // Only whether the first byte is zero matters here, so the copy is wiped before the answer is
    // returned.
    GetDlgItemText(dialog, id, FieldRuleText, sizeof FieldRuleText);
    BOOL typed = FieldRuleText[0] != 0;
    ClearPasswordBuffer(FieldRuleText, sizeof FieldRuleText);
    return typed;
}

void OldFieldChanged(HWND dialog) {
    BOOL typed = FieldHoldsText(dialog, OldFieldId);
    EnableWindow(NewField, typed);
    EnableWindow(NewLabel, typed);
    EnableWindow(ConfirmField, typed);
    EnableWindow(ConfirmLabel, typed);
}

void NewFieldChanged(HWND dialog) {
    BOOL typed = FieldHoldsText(dialog, NewFieldId);
    if (ChangeMode()) {
        // An empty new password is allowed when changing: two empty fields match, encode to an
        // empty text and are stored as such, so the next opening finds no password. When setting a
        // first one, OK needs text.
        EnableWindow(OkButton, TRUE);
        return;
    }
    SendMessage(dialog, DM_SETDEFID, typed ? IDOK : IDCANCEL, 0);
    EnableWindow(OkButton, typed);
}

void ReportWrongOldPassword(HWND dialog) {
    MessageBox(dialog, WrongOldText, ChangeCaption, MB_OK | MB_ICONHAND);
    SetDlgItemText(dialog, NewFieldId, "");
    SetDlgItemText(dialog, ConfirmFieldId, "");
    // Emptying the old field sends its change notification, which runs OldFieldChanged and
    // disables the new and confirm fields again.
    SetDlgItemText(dialog, OldFieldId, "");
    SetFocus(OldField);
}

void ReportMismatch(HWND dialog) {
    MessageBox(dialog, MismatchText, ChangeCaption, MB_OK | MB_ICONHAND);
    // The old entry stays, so the user retypes only the new pair. Without a stored password,
    // emptying this field also disables OK through NewFieldChanged.
    SetDlgItemText(dialog, NewFieldId, "");
    SetDlgItemText(dialog, ConfirmFieldId, "");
    SetFocus(NewField);
}

void CloseHelp(HWND dialog) {
    if (HelpShown) WinHelp(dialog, HelpFileName, HELP_QUIT, 0);
}

BOOL AcceptNewPassword(HWND dialog) {
    GetDlgItemText(dialog, OldFieldId, OldPassword, sizeof OldPassword);
    // There is no decoding, so the entry is brought to the stored form instead. Upper-casing comes
    // first: "a" and "A" both become 0x41, then 0x40 after the length step and 0x2B after the
    // start key, stored as "+".
    EncodePassword(OldPassword);
    GetDlgItemText(dialog, NewFieldId, NewPassword, sizeof NewPassword);
    GetDlgItemText(dialog, ConfirmFieldId, ConfirmPassword, sizeof ConfirmPassword);
    if (ChangeMode() && lstrcmp(OldPassword, StoredPassword) != 0) {
        ClearTypedPasswords();
        ReportWrongOldPassword(dialog);
        return FALSE;
    }
    // Case is ignored because encoding upper-cases the text; entries that differ only in case
    // would be stored alike.
    if (lstrcmpi(NewPassword, ConfirmPassword) != 0) {
        ClearTypedPasswords();
        ReportMismatch(dialog);
        return FALSE;
    }
    EncodePassword(NewPassword);
    BOOL written = WritePrivateProfileString(PasswordSection, PasswordKey, NewPassword, ProfileFileName);
    ClearTypedPasswords();
    if (!written) {
        // Nothing was stored, so the dialog stays and the user can try again.
        MessageBox(dialog, WriteFailureText, ChangeCaption, MB_OK | MB_ICONHAND);
        return FALSE;
    }
    // EndDialog only marks the dialog to close, so its handle still serves the help call after it.
    EndDialog(dialog, 1);
    CloseHelp(dialog);
    return TRUE;
}

}  // namespace

BOOL CALLBACK DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // While HelpMessage is 0, a WM_NULL would match it, hence the first test.
    if (HelpMessage && message == HelpMessage) {
        HelpShown = WORD(WinHelp(dialog, HelpFileName, HELP_CONTEXT, HelpContext));
        if (!HelpShown) MessageBox(dialog, HelpFailureText, SaverTitle, MB_OK);
        return FALSE;
    }
    switch (message) {
        case WM_INITDIALOG:
            OpenChangeDialog(dialog);
            // FALSE keeps the focus that OpenChangeDialog has set; TRUE would let the dialog
            // manager choose the field.
            return FALSE;
        case WM_COMMAND:
            switch (wParam) {
                case OldFieldId: OldFieldChanged(dialog); return FALSE;
                case NewFieldId: NewFieldChanged(dialog); return FALSE;
                case IDOK: return AcceptNewPassword(dialog);
                case IDCANCEL:
                    EndDialog(dialog, 0);
                    CloseHelp(dialog);
                    return FALSE;
                default: return FALSE;
            }
        default:
            return FALSE;
    }
}
