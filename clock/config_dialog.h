// The configuration dialog (2003) with its Font dialog, its information box (150) and the
// change-password dialog (2000) that it opens.
#pragma once

#include "win16/windows.h"

BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ChooseClockFont(HWND owner);
void ShowInfoBox(HWND owner);
