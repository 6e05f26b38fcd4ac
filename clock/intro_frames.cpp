// The frame transitions: one black frame closing in per step (ClosingFrame), or a set of
// frames every 32 pixels moving one pixel further in per step (FrameGrid).
#include "clock/intro.h"
#include "clock/intro_tools.h"

namespace {

void DrawClosingFrame(const RECT& client, HDC hdc) {
    INT16& s = IntroState.step;
    if (!(client.left + s < client.right - s && client.top + s < client.bottom - s)) {
        IntroState.running = 0;
        return;
    }
    IntroTools tools = SelectIntroTools(hdc, TRUE);
    Rectangle(hdc, client.left + s, client.top + s, client.right - s, client.bottom - s);
    DeleteIntroTools(hdc, tools);
    ++s;
}

void DrawFrameGrid(const RECT& client, HDC hdc) {
    INT16& s = IntroState.step;
    if (s >= 32) {
        IntroState.running = 0;
        return;
    }
    IntroTools tools = SelectIntroTools(hdc, TRUE);
    INT16 l = INT16(client.left + s), t = INT16(client.top + s);
    INT16 r = INT16(client.right - s), b = INT16(client.bottom - s);
    // Equal edges still draw, unlike the strict test of the closing frame.
    while (r >= l && b >= t) {
        Rectangle(hdc, l, t, r, b);
        l = INT16(l + 32), t = INT16(t + 32), r = INT16(r - 32), b = INT16(b - 32);
    }
    DeleteIntroTools(hdc, tools);
    ++s;
}

}  // namespace

void DrawFrameStep(WORD variant, const RECT& client, HDC hdc) {
    if (variant == 0)
        DrawClosingFrame(client, hdc);
    else
        DrawFrameGrid(client, hdc);
}
