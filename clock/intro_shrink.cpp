// The shrink transition: the picture shrinks by 32 pixels on every side per step towards the
// centre, and 32 frames blacken the band it leaves.
#include "clock/intro.h"
#include "clock/intro_tools.h"

void DrawShrinkStep(const RECT& client, HDC hdc) {
    INT16& s = IntroState.step;
    s = INT16(s + 32);
    if (!(client.left + s < client.right - s && client.top + s < client.bottom - s)) {
        IntroState.running = 0;
        return;
    }
    const int w = client.right - client.left, h = client.bottom - client.top;
    IntroTools tools = SelectIntroTools(hdc, TRUE);
    // The source is the previous step's destination; on the first step the whole client area
    // less its last column and row. The context's stretching mode is left as it comes.
    StretchBlt(hdc, client.left + s, client.top + s, w - 2 * s - 1, h - 2 * s - 1, hdc, client.left + s - 32,
               client.top + s - 32, w - 2 * s + 63, h - 2 * s + 63, SRCCOPY);
    for (int i = s - 32; i < s; ++i) Rectangle(hdc, client.left + i, client.top + i, client.right - i, client.bottom - i);
    DeleteIntroTools(hdc, tools);
}
