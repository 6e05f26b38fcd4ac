// The stored form of a password: upper-cased, then scrambled in place, one character at a
// time, into bytes that a profile file can hold.
#pragma once

#include "win16/windows.h"

// The key byte of the second step at the first position of each pass.
constexpr BYTE ScrambleStart = 0x6B;

void EncodePassword(LPSTR text);
void ScramblePassword(LPSTR text);
void ScrambleStep(char* character, WORD key);
BOOL IsAcceptablePasswordByte(BYTE value);
