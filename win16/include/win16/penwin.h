// The pen extension's calls. A program finds them with GetProcAddress on the module that
// GetSystemMetrics(SM_PENWINDOWS) names, since the extension may be absent.
#pragma once

#include "win16/windows.h"

#define RPA_DEFAULT 0x0001

void WINAPI RegisterPenApp(WORD flags, BOOL registerApp);
