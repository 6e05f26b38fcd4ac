// The full-screen saver window: its class, its creation and its default message handling with
// the wake-up.
#pragma once

#include "win16/windows.h"

extern HWND SaverWindow;
extern POINT MouseAnchor;
extern WORD MouseAnchorSet;
extern WORD WakePromptActive;

WORD CreateSaverWindow(HINSTANCE instance, HINSTANCE previousInstance, UINT showState, LPSTR commandLine);
LRESULT SaverDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
