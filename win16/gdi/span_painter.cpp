// Pattern fills: a constant fill, an XOR and the general AND/XOR loop.
#include "win16/gdi/span_painter.h"

#include "win16/gdi/pixel_rows.h"

namespace win16 {

namespace {

constexpr std::uint32_t kColorBits = 0x00FFFFFF;
// Below this width a row's stores are cheaper than a call of the library's fill.
constexpr int kNarrowFill = 8;

}  // namespace

Rect SpanPainter::fill(const Rect& area, const Region& clip, RasterOp rop, std::uint32_t pattern) {
    Rect bounded = area.intersect(screen_.bounds());
    Rect painted;
    if (bounded.empty()) return painted;
    for (const Rect& c : clip.rects()) {
        Rect r = bounded.intersect(c);
        if (r.empty()) continue;
        fillClipped(r, rop, pattern);
        painted = painted.unite(r);
    }
    return painted;
}

void SpanPainter::fillClipped(const Rect& r, RasterOp rop, std::uint32_t pattern) {
    RopMasks m = rop.masks(pattern & kColorBits);
    int width = r.width();
    if (!fastPaths_) {
        for (int y = r.top; y < r.bottom; ++y) {
            std::uint32_t* row = screen_.row(y) + r.left;
            for (int x = 0; x < width; ++x) row[x] = m.apply(row[x], 0);
        }
        return;
    }
    std::uint32_t keep = m.andBase & kColorBits;
    if (keep == kColorBits && m.xorBase == 0) return;
    if (keep == 0 && width < kNarrowFill) {
        // A pen's vertical edge: a library fill call per row would cost more than the stores.
        std::size_t stride = std::size_t(screen_.stride());
        std::uint32_t* row = screen_.row(r.top) + r.left;
        for (int y = r.top; y < r.bottom; ++y, row += stride)
            for (int x = 0; x < width; ++x) row[x] = m.xorBase;
        return;
    }
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint32_t* row = screen_.row(y) + r.left;
        if (keep == 0)
            fillRow(row, width, m.xorBase);
        else
            maskRow(row, width, m.andBase, m.xorBase);
    }
}

}  // namespace win16
