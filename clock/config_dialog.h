// The configuration dialog (2003) and its information box (150).
#pragma once

#include "win16/windows.h"

BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
