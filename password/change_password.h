// The change-password dialog (2000): sets the first password or changes the stored one.
#pragma once

#include "win16/windows.h"

extern char StoredPassword[21];  // the stored form as read when the dialog opened
extern WORD HelpShown;           // the help engine took the last help request
extern const char HelpFileName[];
extern const char HelpFailureText[];
extern const char WriteFailureText[];
// The three fields as OK reads them, and a field's text as the field rules read it; each
// cleared once it has been looked at.
extern char OldPassword[21];
extern char NewPassword[21];
extern char ConfirmPassword[21];
extern char FieldRuleText[21];

BOOL CALLBACK DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
