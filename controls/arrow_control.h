// The arrow control "cpArrow": an up arrow above a down arrow that turns mouse presses into
// WM_VSCROLL notifications to its parent, repeated while a button is held, and the two
// routines that go with it.
#pragma once

#include "win16/windows.h"

// The range a caller keeps a value in with ApplyArrowCode; `status` is written by it.
struct ArrowRange {
    INT16 upStep;
    INT16 downStep;
    INT16 upPageStep;
    INT16 downPageStep;
    INT16 maximum;
    INT16 minimum;
    INT16 thumbPositionValue;
    INT16 thumbTrackValue;
    BYTE status;
};

// What ApplyArrowCode leaves in `status`.
#define ARROW_IN_RANGE 0
#define ARROW_CUT_TO_MAXIMUM 2
#define ARROW_CUT_TO_MINIMUM 4

// The program's instance handle, for the repeat timer's procedure instance; every program
// that links the control defines it.
extern HINSTANCE AppInstance;

ATOM RegisterArrowControl(HINSTANCE instance);
LRESULT CALLBACK ARROWCONTROLPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
INT16 ApplyArrowCode(WORD code, INT16 value, ArrowRange FAR* range);
INT16 MakeArrowWidthOdd(HWND hwnd);
