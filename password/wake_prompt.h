// The password prompt on wake-up (dialog 2001) and its wrong-password box (dialog 2002).
#pragma once

#include "win16/windows.h"

extern const char SaverTitle[];
extern WORD WrongPasswordShown;   // the prompt has opened the wrong-password box, not yet closed
extern WORD WrongPasswordEnding;  // the wrong-password box has been told to end
// The typed password and the stored form while a check compares them; cleared after it.
extern char PromptPassword[21];
extern char PromptStoredForm[21];

WORD CheckWakePassword(HWND saverWindow);
BOOL CALLBACK DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
