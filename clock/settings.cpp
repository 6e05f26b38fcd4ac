// Reading and writing the saver's own section of "control.ini", key by key in one fixed
// order, and loading the common strings.
#include "clock/settings.h"

#include "shell/startup.h"

// Moves the saver's settings between the in-memory record and its section of the profile file,
// with two key tables driving both directions of the font fields. LoadCommonStrings has to run
// first: it fills the file name used by each read and write here, and the key name of the password
// flag. Loading then replaces the whole record, so unsaved changes in memory are lost.
ClockSettingsRecord ClockSettings;

char PasswordProtectedKey[22];
char ProfileFileName[13];
char PasswordSection[22];
char PasswordKey[16];
char MismatchText[255];
char ChangeCaption[30];
char WrongOldText[255];

namespace {

// Pairs a profile key with a pointer to member, so one loop can reach a different LOGFONT field on
// each pass.
struct FontWordKey {
    LPCSTR key;
    INT16 LOGFONT::*field;
};
struct FontByteKey {
    LPCSTR key;
    BYTE LOGFONT::*field;
};

// The font keys in the order of the LOGFONT fields; reading and writing both follow it.
const FontWordKey FontWordKeys[5] = {
    {"FontHeight", &LOGFONT::lfHeight},           {"FontWidth", &LOGFONT::lfWidth},
    {"FontEscapement", &LOGFONT::lfEscapement},   {"FontOrientation", &LOGFONT::lfOrientation},
    {"FontWeight", &LOGFONT::lfWeight},
};
const FontByteKey FontByteKeys[8] = {
    {"FontItalic", &LOGFONT::lfItalic},
    {"FontUnderline", &LOGFONT::lfUnderline},
    {"FontStrikeOut", &LOGFONT::lfStrikeOut},
    {"FontCharSet", &LOGFONT::lfCharSet},
    {"FontOutPrecision", &LOGFONT::lfOutPrecision},
    {"FontClipPrecision", &LOGFONT::lfClipPrecision},
    {"FontQuality", &LOGFONT::lfQuality},
    {"FontPitchAndFamily", &LOGFONT::lfPitchAndFamily},
};

const char FaceNameKey[] = "FontFaceName";

// The result is unsigned even for a negative entry; callers narrow it to the width and sign of
// their field.
UINT ReadSaverInteger(LPCSTR key, int defaultValue) {
    return GetPrivateProfileInt(SaverSectionName, key, defaultValue, ProfileFileName);
}

}  // namespace

void LoadCommonStrings() {
    // The size passed includes the terminating null, so a longer resource string is cut to fit.
    LoadString(AppInstance, 1000, PasswordProtectedKey, sizeof PasswordProtectedKey);
    LoadString(AppInstance, 1001, ProfileFileName, sizeof ProfileFileName);
    LoadString(AppInstance, 1002, PasswordSection, sizeof PasswordSection);
    LoadString(AppInstance, 1003, PasswordKey, sizeof PasswordKey);
    LoadString(AppInstance, 1004, MismatchText, sizeof MismatchText);
    LoadString(AppInstance, 1005, ChangeCaption, sizeof ChangeCaption);
    LoadString(AppInstance, 1006, WrongOldText, sizeof WrongOldText);
}

void LoadClockSettings() {
    ClockSettings.speed = ReadSaverInteger("Speed", 250);
    ClockSettings.pwProtected = INT16(ReadSaverInteger(PasswordProtectedKey, 0));
    // The cast brings back the sign: a stored FontHeight of -16 arrives as a large unsigned number
    // and becomes -16 again.
    for (const FontWordKey& k : FontWordKeys) ClockSettings.font.*k.field = INT16(ReadSaverInteger(k.key, 0));
    for (const FontByteKey& k : FontByteKeys) ClockSettings.font.*k.field = LOBYTE(ReadSaverInteger(k.key, 0));
    GetPrivateProfileString(SaverSectionName, FaceNameKey, "MS Sans Serif", ClockSettings.font.lfFaceName,
                            sizeof ClockSettings.font.lfFaceName, ProfileFileName);
}

void SaveClockSettings() {
    // A speed above 32767 is written as negative, 40000 as -25536, and turns back into 40000 when
    // loaded into the WORD.
    WriteProfileInteger(SaverSectionName, "Speed", INT16(ClockSettings.speed));
    WriteProfileInteger(SaverSectionName, PasswordProtectedKey, ClockSettings.pwProtected);
    for (const FontWordKey& k : FontWordKeys) WriteProfileInteger(SaverSectionName, k.key, ClockSettings.font.*k.field);
    for (const FontByteKey& k : FontByteKeys) WriteProfileInteger(SaverSectionName, k.key, ClockSettings.font.*k.field);
    WritePrivateProfileString(SaverSectionName, FaceNameKey, ClockSettings.font.lfFaceName, ProfileFileName);
}

void WriteProfileInteger(LPCSTR section, LPCSTR key, INT16 value) {
    // Ample room: the longest value, -32768, takes seven bytes with its null.
    char text[40];
    wsprintf(text, "%d", value);
    WritePrivateProfileString(section, key, text, ProfileFileName);
}
