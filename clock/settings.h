// The saver's settings in "control.ini": the record in memory, its reading and writing, and
// the string buffers with the file, section and key names and the change-password texts.
#pragma once

#include "win16/windows.h"

struct ClockSettingsRecord {
    WORD speed;         // timer interval in milliseconds
    INT16 pwProtected;  // non-zero: the password is asked for on wake
    LOGFONT font;       // the clock font
};
extern ClockSettingsRecord ClockSettings;

// Strings 1000 to 1006, each in a buffer of the size that LoadString is given.
extern char PasswordProtectedKey[22];  // 1000 "PWProtected"
extern char ProfileFileName[13];       // 1001 "control.ini"
extern char PasswordSection[22];       // 1002 "ScreenSaver"
extern char PasswordKey[16];           // 1003 "Password"
extern char MismatchText[255];         // 1004 new password and confirmation differ
extern char ChangeCaption[30];         // 1005 caption of the change-password message boxes
extern char WrongOldText[255];         // 1006 the old password is wrong

void LoadCommonStrings();
void LoadClockSettings();
void SaveClockSettings();
void WriteProfileInteger(LPCSTR section, LPCSTR key, INT16 value);
