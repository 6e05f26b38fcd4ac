// The saver window's procedure: the intro, then the clock with its fading colours.
#pragma once

#include "win16/windows.h"

LRESULT CALLBACK SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
