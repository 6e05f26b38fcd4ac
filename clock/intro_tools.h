// The drawing tools of one intro step: the black pen with a solid or a hollow black brush,
// made and selected for the step, then selected out and deleted.
#pragma once

#include "win16/windows.h"

struct IntroTools {
    HPEN pen;
    HBRUSH brush;
    HGDIOBJ previousPen;
    HGDIOBJ previousBrush;
};

// Hollow: Rectangle draws only the 1-pixel black outline and leaves the inside as it is.
IntroTools SelectIntroTools(HDC hdc, BOOL hollow);
void DeleteIntroTools(HDC hdc, const IntroTools& tools);
