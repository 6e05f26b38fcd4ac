// BitBlt on the screen: an area combined into another of the same size under a ROP3, reading
// the source as it stood before the transfer, also where the two overlap.
#pragma once

#include <cstdint>
#include <vector>

#include "win16/display/framebuffer.h"
#include "win16/gdi/raster_op.h"

namespace win16 {

class BlockTransfer {
public:
    explicit BlockTransfer(Framebuffer& screen) : screen_(screen) {}

    // Off: every transfer takes the general loop over a copy of the source (the reference).
    void setFastPaths(bool on) { fastPaths_ = on; }

    // Combines the area of dest's size at `source` into `dest` (screen pixels), cut to `clip`,
    // the screen and where the source lies on the screen. Returns the bounds of what changed.
    Rect transfer(const Rect& dest, Point source, const Region& clip, RasterOp rop,
                  std::uint32_t pattern);

private:
    void transferGeneral(int dx, int dy, const RopMasks& m, const Rect& bounds);
    void transferRows(int dx, int dy, RasterOp rop, const RopMasks& m, const Rect& bounds);

    Framebuffer& screen_;
    bool fastPaths_ = true;
    std::vector<Rect> pieces_;
    std::vector<std::uint32_t> snapshot_;
    std::vector<std::uint32_t> line_;
};

}  // namespace win16
