// EncodePassword and its scramble: two passes of XOR steps, forwards then backwards, each
// step kept only when its result is a byte that a profile line can carry unharmed.
#include "password/scramble.h"

BOOL IsAcceptablePasswordByte(BYTE value) {
    if (value <= 0x20) return FALSE;
    if (value == '=' || value == '[' || value == ']') return FALSE;
    if (value >= 0x7F && value <= 0x9F) return value == 0x91 || value == 0x92;
    return TRUE;
}

void ScrambleStep(char* character, WORD key) {
    BYTE t = BYTE(BYTE(*character) ^ LOBYTE(key));
    if (IsAcceptablePasswordByte(t)) *character = char(t);
}

void ScramblePassword(LPSTR text) {
    int n = lstrlen(text);
    if (n == 0) return;
    // Pass 1 forwards, each position keyed by the neighbour it has just rewritten.
    ScrambleStep(&text[0], WORD(n));
    ScrambleStep(&text[0], ScrambleStart);
    for (int p = 1; p < n; ++p) {
        ScrambleStep(&text[p], WORD(n));
        ScrambleStep(&text[p], WORD(p));
        ScrambleStep(&text[p], BYTE(text[p - 1]));
    }
    if (n == 1) return;
    // Pass 2 backwards over what pass 1 left.
    ScrambleStep(&text[n - 1], WORD(n));
    ScrambleStep(&text[n - 1], ScrambleStart);
    for (int p = n - 2; p >= 0; --p) {
        ScrambleStep(&text[p], WORD(n));
        ScrambleStep(&text[p], WORD(p));
        ScrambleStep(&text[p], BYTE(text[p + 1]));
    }
}

void EncodePassword(LPSTR text) {
    AnsiUpper(text);
    ScramblePassword(text);
}
