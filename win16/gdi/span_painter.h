// Fills rectangles of the screen with a solid pattern under a raster operation that takes no
// source: FillRect, PatBlt, the insides and pen strokes of shapes.
#pragma once

#include <array>
#include <cstdint>

#include "win16/display/framebuffer.h"
#include "win16/gdi/raster_op.h"

namespace win16 {

class SpanPainter {
public:
    explicit SpanPainter(Framebuffer& screen) : screen_(screen) {}

    // Off: every fill takes the general per-pixel loop (the reference of the fast paths).
    void setFastPaths(bool on) { fastPaths_ = on; }

    // Paints `area` (screen pixels) cut to `clip` and the screen; the source of `rop` reads 0.
    // Returns the bounds of what it painted.
    Rect fill(const Rect& area, const Region& clip, RasterOp rop, std::uint32_t pattern);

    // The four edges of a frame, top, bottom, left and right, which do not overlap: each is
    // painted as `fill` paints it, and the bounds of what each painted come back in that order.
    // One-pixel side edges on the same rows go down the screen in one pass.
    using FrameEdges = std::array<Rect, 4>;
    FrameEdges frame(const FrameEdges& edges, const Region& clip, RasterOp rop, std::uint32_t pattern);

private:
    // The operation's masks are worked out once per call, whatever the number of fills.
    Rect fill(const Rect& area, const Region& clip, const RopMasks& masks);
    // For an area already inside the screen and the clip.
    void fillClipped(const Rect& area, const RopMasks& masks);

    Framebuffer& screen_;
    bool fastPaths_ = true;
};

}  // namespace win16
