// The small drawing steps that USER's own windows share: solid fills and frames in system
// colours, the dotted focus rectangle, a control's font height, and the colours a control asks
// its parent for.
#pragma once

#include "win16/base/geometry.h"
#include "win16/windows.h"

namespace win16 {

void fillSolid(HDC hdc, const Rect& r, COLORREF color);
// A one-pixel frame just inside `r`.
void frameSolid(HDC hdc, const Rect& r, COLORREF color);
// Every other pixel of the rectangle's edge inverted, so drawing it twice takes it away.
void drawFocusRect(HDC hdc, const Rect& r);
// The height of the font a control was given (WM_SETFONT), or of the system font.
int controlFontHeight(HWND control);
// Sends WM_CTLCOLOR to the control's parent, which sets the DC's colours; the brush it returns,
// or the default one of that kind.
HBRUSH controlBrush(HWND control, HDC hdc, UINT type);

}  // namespace win16
