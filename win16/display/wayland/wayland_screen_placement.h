// Where the platform's screen lies in the buffer of an output of a given size in pixels: each
// of its pixels a block of n by n, n the largest whole number that fits, centred on black. A
// screen larger than the output goes 1:1 into a buffer of its own size, which the compositor
// shrinks to the output.
#pragma once

#include <algorithm>

#include "win16/base/geometry.h"

namespace win16 {

struct WaylandScreenPlacement {
    int scale = 1;
    Point origin;  // the screen's top-left in the buffer
    int bufferWidth = 0, bufferHeight = 0;

    static WaylandScreenPlacement of(int screenWidth, int screenHeight, int outputWidth, int outputHeight) {
        const int n = std::min(outputWidth / std::max(1, screenWidth), outputHeight / std::max(1, screenHeight));
        if (n < 1) return {1, {0, 0}, screenWidth, screenHeight};
        return {n, {(outputWidth - screenWidth * n) / 2, (outputHeight - screenHeight * n) / 2}, outputWidth, outputHeight};
    }
    // The buffer's pixels that show `r` of the screen.
    Rect inBuffer(const Rect& r) const {
        return {origin.x + r.left * scale, origin.y + r.top * scale, origin.x + r.right * scale, origin.y + r.bottom * scale};
    }
};

}  // namespace win16
