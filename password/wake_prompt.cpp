// CheckWakePassword: without password protection the saver may always close.
#include "password/wake_prompt.h"

WORD CheckWakePassword(HWND) { return 1; }
