// The intro's choice from "introType", its tick and the dispatch to the effect routines.
#include "clock/intro.h"

#include "clock/settings.h"
#include "win16/crt.h"

IntroStateRecord IntroState = {IntroNotChosen, 0, 0, 0};

namespace {

const char CollectionSection[] = "Screen Saver.Tivoran";
const char IntroTypeKey[] = "introType";

// -3 switches the intro off, -2 blackens at once, -1 asks for a random transition (and
// writes the key back, so that an absent one is created); other values count modulo 14.
void ChooseIntro() {
    INT16 choice = INT16(GetPrivateProfileInt(CollectionSection, IntroTypeKey, -1, ProfileFileName));
    if (choice == -3) {
        IntroState.effect = 0;
        IntroState.running = 0;
        return;
    }
    if (choice == -2) {
        IntroState.effect = BlackAtOnce;
    } else if (choice == -1) {
        WriteProfileInteger(CollectionSection, IntroTypeKey, -1);
        IntroState.effect = INT16(crt::rand() % 14);
    } else {
        IntroState.effect = INT16(choice % 14);
    }
    IntroState.running = 1;
}

}  // namespace

WORD IntroTick(HWND hwnd) {
    if (IntroState.effect == IntroNotChosen) ChooseIntro();
    if (!IntroState.running) return 0;
    RECT client;
    GetClientRect(hwnd, &client);
    HDC hdc = GetDC(hwnd);
    ShowCursor(FALSE);
    DrawIntroStep(hwnd, hdc, client);
    if (!IntroState.running) FillRect(hdc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
    ShowCursor(TRUE);
    ReleaseDC(hwnd, hdc);
    return 1;
}

void DrawIntroStep(HWND, HDC hdc, const RECT& client) {
    // Taken unsigned, the negative remainders land above 12 with "no transition".
    WORD effect = WORD(IntroState.effect);
    if (effect > Melt) {
        IntroState.running = 0;
    } else if (effect <= FrameGrid) {
        DrawFrameStep(effect, client, hdc);
    } else if (effect == BlackSquares) {
        DrawSquareStep(client, hdc);
    } else if (effect <= SlideLeft) {
        DrawSlideStep(WORD(effect - SlideDown), client, hdc);
    } else if (effect <= ShuffleMerge) {
        DrawShuffleStep(WORD(effect - ShuffleCopy), client, hdc);
    } else if (effect == Shrink) {
        DrawShrinkStep(client, hdc);
    } else {
        DrawMeltStep(client, hdc);
    }
}
