// The non-client area: frames and captions as the platform draws them, the system commands
// that DefWindowProc carries out, and the default colours of controls.
#pragma once

#include "win16/base/geometry.h"
#include "win16/windows.h"

namespace win16 {

struct ScrollBarLook;

void paintNonClient(HWND hwnd, bool active);
// Draws the window's WS_VSCROLL bar alone, as it looks while the mouse holds a part of it.
void paintVerticalBar(HWND hwnd, const ScrollBarLook& look);
// The system-menu box at the left of the caption, in screen pixels; empty when there is none.
Rect systemMenuBox(HWND hwnd);
LRESULT systemCommand(HWND hwnd, WPARAM command, LPARAM lParam);
LRESULT nonClientButtonDown(HWND hwnd, int hit, LPARAM screenPoint);
// What WM_CTLCOLOR gives by default: sets the DC's colours and returns the background brush.
HBRUSH defaultControlColor(HDC hdc, UINT type);

}  // namespace win16
