// The square transitions: black squares at random places (BlackSquares), and random squares
// of the screen moved onto random places with a raster operation (ShuffleCopy to ShuffleMerge).
#include "clock/intro.h"
#include "clock/intro_tools.h"
#include "win16/crt.h"

namespace {

// SRCCOPY, SRCAND, SRCINVERT, MERGECOPY; MERGECOPY uses the context's default white brush,
// so its squares land as plain copies.
const DWORD ShuffleOperations[4] = {SRCCOPY, SRCAND, SRCINVERT, MERGECOPY};

// 64 to 128 pixels.
INT16 RandomSquareSize() { return INT16(crt::rand() % 65 + 64); }

// A random offset that keeps a square of `size` within `extent`, or -1 when there is no room:
// a client area under 128 pixels may leave none, and then the square is skipped (its random
// numbers are still drawn, so the sequence does not depend on the screen).
INT16 RandomSquarePlace(INT16 extent, INT16 size) {
    int room = extent - size + 1;
    int r = crt::rand();
    return room > 0 ? INT16(r % room) : INT16(-1);
}

}  // namespace

void DrawSquareStep(const RECT& client, HDC hdc) {
    INT16& s = IntroState.step;
    if (s >= 128) {
        IntroState.running = 0;
        return;
    }
    IntroTools tools = SelectIntroTools(hdc, FALSE);
    INT16 size = RandomSquareSize();
    INT16 x = RandomSquarePlace(INT16(client.right - client.left), size);
    INT16 y = RandomSquarePlace(INT16(client.bottom - client.top), size);
    if (x >= 0 && y >= 0) {
        x = INT16(client.left + x), y = INT16(client.top + y);
        Rectangle(hdc, x, y, x + size, y + size);
    }
    DeleteIntroTools(hdc, tools);
    ++s;
}

void DrawShuffleStep(WORD variant, const RECT& client, HDC hdc) {
    INT16& s = IntroState.step;
    // Raised before the test: these transitions draw 127 times.
    if (++s >= 128) {
        IntroState.running = 0;
        return;
    }
    const INT16 w = INT16(client.right - client.left), h = INT16(client.bottom - client.top);
    INT16 size = RandomSquareSize();
    INT16 sx = RandomSquarePlace(w, size);
    INT16 sy = RandomSquarePlace(h, size);
    INT16 dx = RandomSquarePlace(w, size);
    INT16 dy = RandomSquarePlace(h, size);
    if (sx < 0 || sy < 0 || dx < 0 || dy < 0) return;
    BitBlt(hdc, client.left + dx, client.top + dy, size, size, hdc, client.left + sx, client.top + sy,
           ShuffleOperations[variant]);
}
