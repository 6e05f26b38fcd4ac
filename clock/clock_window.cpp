// SCREENSAVERPROC: settings, timer, font and colour cycle at creation; each tick goes to the
// intro first and to the clock once the intro is over. Every message but the background erase
// then goes on to the saver window's default handling.
#include "clock/clock_window.h"

#include "clock/intro.h"
#include "clock/settings.h"
#include "shell/saver_window.h"
#include "win16/crt.h"

ColorCycleRecord ColorCycle;
HFONT clockFont;
WORD timerResult;
WORD eraseSeen;
char clockText[6];

namespace {

WORD RandomMask() { return WORD(crt::rand() % 7 + 1); }

void CreateClock(HWND hwnd) {
    LoadCommonStrings();
    LoadClockSettings();
    timerResult = SetTimer(hwnd, CLOCK_TIMER_ID, ClockSettings.speed, NULL);
    clockFont = CreateFontIndirect(&ClockSettings.font);
    crt::srand(LOWORD(DWORD(crt::time(NULL))));
    ColorCycle.textMask = RandomMask();
    ColorCycle.backMask = RandomMask();
    ColorCycle.levelStep = 1;
    ColorCycle.level = 0;
    eraseSeen = 0;
}

// The first erase keeps the desktop picture for the intro to move and wipe.
void EraseBackground(HWND hwnd, HDC hdc) {
    if (!eraseSeen) {
        eraseSeen = 1;
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
}

void DestroyClock(HWND hwnd) {
    if (clockFont) DeleteObject(clockFont);
    if (timerResult) KillTimer(hwnd, CLOCK_TIMER_ID);
}

// Each colour takes its new mask right after it was shown black.
void AdvanceColorCycle() {
    ColorCycle.level = INT16(ColorCycle.level + ColorCycle.levelStep);
    if (ColorCycle.level >= 256) {
        ColorCycle.textMask = RandomMask();
        ColorCycle.levelStep = -1;
        ColorCycle.level = 254;
    }
    if (ColorCycle.level < 0) {
        ColorCycle.backMask = RandomMask();
        ColorCycle.levelStep = 1;
        ColorCycle.level = 0;
    }
}

}  // namespace

LRESULT CALLBACK SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateClock(hwnd);
            break;
        case WM_ERASEBKGND:
            EraseBackground(hwnd, HDC(wParam));
            return 0;
        case WM_TIMER:
            if (!IntroTick(hwnd)) DrawClockTick(hwnd);
            break;
        case WM_DESTROY:
            DestroyClock(hwnd);
            break;
        default:
            break;
    }
    return SaverDefaultProc(hwnd, message, wParam, lParam);
}

void DrawClockTick(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    HDC hdc = GetDC(hwnd);
    HGDIOBJ previousFont = SelectObject(hdc, clockFont);
    std::time_t now = crt::time(NULL);
    // A time with no local form keeps the text last drawn (none before the first).
    if (const std::tm* local = crt::localtime(&now)) {
        char text[16];
        wsprintf(text, "%02d:%02d", local->tm_hour, local->tm_min);
        lstrcpy(clockText, text);  // always five characters: hours 0..23, minutes 0..59
    }
    SetBkColor(hdc, ChannelMaskColor(ColorCycle.backMask, ColorCycle.level));
    SetTextColor(hdc, ChannelMaskColor(ColorCycle.textMask, WORD(255 - ColorCycle.level)));
    DrawText(hdc, clockText, 5, &client, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    SelectObject(hdc, previousFont);
    AdvanceColorCycle();
    ReleaseDC(hwnd, hdc);
}

COLORREF ChannelMaskColor(WORD mask, WORD intensity) {
    BYTE v = LOBYTE(intensity);
    BYTE red = (mask & 1) ? v : 0;
    BYTE green = (mask & 2) ? v : 0;
    BYTE blue = (mask & 4) ? v : 0;
    return COLORREF(red) + COLORREF(green) * 256 + COLORREF(blue) * 65536;
}
