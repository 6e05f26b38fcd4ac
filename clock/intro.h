// The one-time intro that removes the desktop picture before the clock shows: fourteen
// transitions, one step per timer tick, chosen by "introType" of the collection's section.
#pragma once

#include "win16/windows.h"

enum IntroEffect : INT16 {
    ClosingFrame = 0,
    FrameGrid = 1,
    BlackSquares = 2,
    SlideDown = 3,
    SlideUp = 4,
    SlideRight = 5,
    SlideLeft = 6,
    ShuffleCopy = 7,
    ShuffleAnd = 8,
    ShuffleXor = 9,
    ShuffleMerge = 10,
    Shrink = 11,
    Melt = 12,
    BlackAtOnce = 13,
};

constexpr INT16 IntroNotChosen = -4711;

struct IntroStateRecord {
    INT16 effect;        // IntroNotChosen, 0..13, or a negative remainder that acts as 13
    INT16 running;       // 1 while the transition plays
    INT16 step;          // the step counter, or for the slides the inner edge of the black area
    INT16 slideStarted;  // a slide has loaded `step` with its start edge
};
extern IntroStateRecord IntroState;

// 1 when the intro used the tick (drew a step, or blackened the window at its end), else 0.
WORD IntroTick(HWND hwnd);
void DrawIntroStep(HWND hwnd, HDC hdc, const RECT& client);

void DrawFrameStep(WORD variant, const RECT& client, HDC hdc);
void DrawSquareStep(const RECT& client, HDC hdc);
void DrawSlideStep(WORD variant, const RECT& client, HDC hdc);
void DrawShuffleStep(WORD variant, const RECT& client, HDC hdc);
void DrawShrinkStep(const RECT& client, HDC hdc);
void DrawMeltStep(const RECT& client, HDC hdc);
