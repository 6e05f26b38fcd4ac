// Pattern fills: a constant fill, an XOR and the general AND/XOR loop; one-pixel columns,
// a frame's two side edges at once.
#include "win16/gdi/span_painter.h"

#include "win16/gdi/pixel_rows.h"

namespace win16 {

namespace {

constexpr std::uint32_t kColorBits = 0x00FFFFFF;
// Below this width a row's stores are cheaper than a call of the library's fill.
constexpr int kNarrowFill = 8;

// A pen's vertical edge: one store per row, each a cache line of its own, so the loop holds
// nothing but the store and the step (a general loop over the width keeps fewer misses in flight).
void storeColumn(std::uint32_t* pixel, int rows, std::size_t stride, std::uint32_t value) {
    for (; rows > 0; --rows, pixel += stride) *pixel = value;
}

// Two columns `gap` pixels apart on the same rows: a frame's side edges. Each row lies in a page
// of its own, where the hardware prefetchers do not follow, so the pair a few rows ahead is
// asked for while this one is stored (a test for it in the loop cost more than it gained).
void storeColumns(std::uint32_t* pixel, std::ptrdiff_t gap, int rows, std::size_t stride, std::uint32_t value) {
    constexpr int kAhead = 8;
    auto store = [&] {
        pixel[0] = value;
        pixel[gap] = value;
    };
    for (; rows > kAhead; --rows, pixel += stride) {
        __builtin_prefetch(pixel + kAhead * stride, 1);
        __builtin_prefetch(pixel + kAhead * stride + gap, 1);
        store();
    }
    for (; rows > 0; --rows, pixel += stride) store();
}

}  // namespace

Rect SpanPainter::fill(const Rect& area, const Region& clip, RasterOp rop, std::uint32_t pattern) {
    return fill(area, clip, rop.masks(pattern & kColorBits));
}

Rect SpanPainter::fill(const Rect& area, const Region& clip, const RopMasks& m) {
    Rect bounded = area.intersect(screen_.bounds());
    Rect painted;
    if (bounded.empty()) return painted;
    for (const Rect& c : clip.rects()) {
        Rect r = bounded.intersect(c);
        if (r.empty()) continue;
        fillClipped(r, m);
        painted = painted.unite(r);
    }
    return painted;
}

void SpanPainter::fillClipped(const Rect& r, const RopMasks& m) {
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
    std::size_t stride = std::size_t(screen_.stride());
    if (keep == 0 && width == 1) {
        storeColumn(screen_.row(r.top) + r.left, r.height(), stride, m.xorBase);
        return;
    }
    if (keep == 0 && width < kNarrowFill) {
        // A library fill call per row would cost more than the stores.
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

SpanPainter::FrameEdges SpanPainter::frame(const FrameEdges& edges, const Region& clip, RasterOp rop,
                                           std::uint32_t pattern) {
    const Rect &left = edges[2], &right = edges[3];
    RopMasks m = rop.masks(pattern & kColorBits);
    bool paired = fastPaths_ && (m.andBase & kColorBits) == 0 && left.width() == 1 && right.width() == 1 &&
                  left.top == right.top && left.bottom == right.bottom && left.left < right.left;
    if (!paired) {
        FrameEdges painted;
        for (int i = 0; i < 4; ++i) painted[i] = fill(edges[i], clip, m);
        return painted;
    }
    Rect top = fill(edges[0], clip, m), bottom = fill(edges[1], clip, m);
    Rect screen = screen_.bounds();
    std::size_t stride = std::size_t(screen_.stride());
    Rect leftPainted, rightPainted;
    for (const Rect& c : clip.rects()) {
        Rect a = left.intersect(screen).intersect(c), b = right.intersect(screen).intersect(c);
        // Both cut by the same rows of the clip and the screen: the same rows remain.
        if (!a.empty() && !b.empty())
            storeColumns(screen_.row(a.top) + a.left, b.left - a.left, a.height(), stride, m.xorBase);
        else if (!a.empty())
            fillClipped(a, m);
        else if (!b.empty())
            fillClipped(b, m);
        leftPainted = leftPainted.unite(a);
        rightPainted = rightPainted.unite(b);
    }
    return {top, bottom, leftPainted, rightPainted};
}

}  // namespace win16
