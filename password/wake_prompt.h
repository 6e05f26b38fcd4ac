// The password prompt on wake-up and its wrong-password box.
#pragma once

#include "win16/windows.h"

WORD CheckWakePassword(HWND saverWindow);
