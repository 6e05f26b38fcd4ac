// Clearing a buffer that held a password, in a way that the compiler may not drop because the
// buffer is not read afterwards.
#pragma once

#include "win16/windows.h"

inline void ClearPasswordBuffer(LPSTR buffer, int size) {
    volatile char* p = buffer;
    for (int i = 0; i < size; ++i) p[i] = 0;
}
