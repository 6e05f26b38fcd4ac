// SCREENSAVERPROC: every message goes on to the saver window's default handling, except the
// background erase, which leaves the desktop picture on the screen.
#include "clock/clock_window.h"

#include "shell/saver_window.h"

LRESULT CALLBACK SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 0;
    return SaverDefaultProc(hwnd, message, wParam, lParam);
}
