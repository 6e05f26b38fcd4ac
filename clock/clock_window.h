// The saver window's procedure: the intro, then the clock with its fading colours.
#pragma once

#include "win16/windows.h"

// The fading of text and background: the background's intensity is `level`, the text's
// 255 - `level`; each colour is a channel mask (1 red, 2 green, 4 blue) at that intensity.
struct ColorCycleRecord {
    WORD textMask;
    WORD backMask;
    INT16 level;
    INT16 levelStep;
};
extern ColorCycleRecord ColorCycle;

constexpr UINT CLOCK_TIMER_ID = 200;

extern HFONT clockFont;    // 0 when the font could not be made
extern WORD timerResult;   // non-zero: the timer exists
extern WORD eraseSeen;     // the first background erase has come and left the desktop picture
extern char clockText[6];  // the text last drawn, "HH:MM"

LRESULT CALLBACK SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void DrawClockTick(HWND hwnd);
COLORREF ChannelMaskColor(WORD mask, WORD intensity);
