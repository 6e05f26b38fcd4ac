// The slide transitions: the picture moves 4 pixels down or up, or 8 pixels right or left,
// per step, and a black band grows behind it from the edge it leaves.
#include "clock/intro.h"
#include "clock/intro_tools.h"

namespace {

// One step of a slide: the transfer of the picture and the band that turns black.
struct SlideMove {
    INT16 x, y, width, height;  // destination of the transfer
    INT16 sourceX, sourceY;
    RECT band;
    INT16 advance;  // added to the inner edge of the black area
};

INT16 StartEdge(WORD variant, const RECT& c) {
    const INT16 edges[4] = {c.top, c.bottom, c.left, c.right};
    return edges[variant];
}

bool SlideGoesOn(WORD variant, const RECT& c, INT16 s) {
    switch (variant) {
        case 0: return s < c.bottom;
        case 1: return s > c.top;
        case 2: return s < c.right;
        default: return s > c.left;
    }
}

// On the last step of a screen that is not a multiple of the slide, the transfer's height or
// width comes out zero or negative and moves nothing; the band is cut off at the edge.
SlideMove PlanSlide(WORD variant, const RECT& c, INT16 s) {
    const INT16 w = INT16(c.right - c.left), h = INT16(c.bottom - c.top);
    switch (variant) {
        case 0: return {c.left, INT16(s + 4), w, INT16(h - s - 4), c.left, s, {c.left, s, c.right, INT16(s + 4)}, 4};
        case 1: return {c.left, c.top, w, INT16(s - c.top - 4), c.left, INT16(c.top + 4),
                        {c.left, INT16(s - 4), c.right, s}, -4};
        case 2: return {INT16(s + 8), c.top, INT16(w - s - 8), h, s, c.top, {s, c.top, INT16(s + 8), c.bottom}, 8};
        default: return {c.left, c.top, INT16(s - c.left - 8), h, INT16(c.left + 8), c.top,
                         {INT16(s - 8), c.top, s, c.bottom}, -8};
    }
}

}  // namespace

void DrawSlideStep(WORD variant, const RECT& client, HDC hdc) {
    INT16& s = IntroState.step;
    if (!IntroState.slideStarted) {
        IntroState.slideStarted = 1;
        s = StartEdge(variant, client);
    }
    if (!SlideGoesOn(variant, client, s)) {
        IntroState.running = 0;
        return;
    }
    const SlideMove m = PlanSlide(variant, client, s);
    IntroTools tools = SelectIntroTools(hdc, FALSE);
    BitBlt(hdc, m.x, m.y, m.width, m.height, hdc, m.sourceX, m.sourceY, SRCCOPY);
    Rectangle(hdc, m.band.left, m.band.top, m.band.right, m.band.bottom);
    DeleteIntroTools(hdc, tools);
    s = INT16(s + m.advance);
}
