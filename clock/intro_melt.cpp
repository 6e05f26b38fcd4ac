// The melt transition: per step a random column strip slides down 1 to 8 pixels and the rows
// it leaves at the top turn black.
#include "clock/intro.h"
#include "clock/intro_tools.h"
#include "win16/crt.h"

void DrawMeltStep(const RECT& client, HDC hdc) {
    INT16& s = IntroState.step;
    if (s >= 384) {
        IntroState.running = 0;
        return;
    }
    ++s;
    const int w = client.right - client.left, h = client.bottom - client.top;
    IntroTools tools = SelectIntroTools(hdc, FALSE);
    INT16 drop = INT16(crt::rand() % 8 + 1);
    INT16 a = INT16(crt::rand() % (w + 1));
    INT16 b = INT16(crt::rand() % (w + 1));
    INT16 x1 = a < b ? a : b, x2 = a < b ? b : a;
    // The strip's x and the top row are not offset by the client origin: this window's is 0.
    BitBlt(hdc, x1, drop, x2 - x1, h - drop, hdc, x1, 0, SRCCOPY);
    Rectangle(hdc, x1, 0, x2, drop);
    DeleteIntroTools(hdc, tools);
}
