// Shapes in screen pixels: the pen's strokes are filled squares along the line (dashed for
// thin styled pens), the brush's insides filled rectangles and spans.
#include "win16/gdi/shape_drawer.h"

#include <algorithm>
#include <array>
#include <utility>

#include "win16/gdi/gdi.h"
#include "win16/gdi/line_tracer.h"
#include "win16/gdi/span_painter.h"

namespace win16 {

namespace {

// On and off lengths of the styled pens, in pixels.
struct DashPattern {
    // Even entries are on, odd ones off; the used entries add up to the period.
    std::array<int, 6> lengths{};
    // 0 means a solid line.
    int period = 0;
};

DashPattern dashPattern(int style) {
    switch (style) {
        case PS_DASH: return {{18, 6}, 24};
        case PS_DOT: return {{3, 3}, 6};
        case PS_DASHDOT: return {{9, 6, 3, 6}, 24};
        case PS_DASHDOTDOT: return {{9, 3, 3, 3, 3, 3}, 24};
        default: return {};
    }
}

// Index 40 of PS_DASHDOT is 16 within its period of 24; taking off 9 and 6 leaves 1, inside the
// third length, so it is on. The period must not be 0.
bool dashOn(const DashPattern& pattern, int index) {
    int at = index % pattern.period;
    for (int i = 0;; ++i) {
        if (at < pattern.lengths[i]) return i % 2 == 0;
        at -= pattern.lengths[i];
    }
}

// The outline of a wide pen's stroke: the convex hull of the pen's squares at both ends.
int wideStroke(Point from, Point to, int w, std::array<Point, 17>& hull) {
    // With w = 3 a pen at x covers x - 1 up to, not including, x + 2.
    std::array<Point, 8> corners;
    int i = 0;
    for (Point c : {from, to})
        for (Point d : {Point{0, 0}, Point{w, 0}, Point{w, w}, Point{0, w}})
            corners[i++] = {c.x - w / 2 + d.x, c.y - w / 2 + d.y};
    // The chains below need the corners ordered by x, then y.
    std::sort(corners.begin(), corners.end(),
              [](Point a, Point b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    // Zero for three points in line or a repeated point; widened to 64 bits before multiplying.
    auto cross = [](Point o, Point a, Point b) {
        return (long long)(a.x - o.x) * (b.y - o.y) - (long long)(a.y - o.y) * (b.x - o.x);
    };
    int n = 0;
    // One pass builds the chain from left to right, the other the chain back. The first leaves at
    // most 7 points and the second adds at most 8, so the hull fits its array.
    for (int pass = 0; pass < 2; ++pass) {
        int start = n;
        for (int k = 0; k < 8; ++k) {
            Point p = corners[pass == 0 ? k : 7 - k];
            while (n >= start + 2 && cross(hull[n - 2], hull[n - 1], p) <= 0) --n;
            hull[n++] = p;
        }
        --n;  // the last point starts the other chain
    }
    return n;
}

Rect normalized(const Rect& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

}  // namespace

// The result is at least 1, even where the mapping shrinks the pen to nothing.
int ShapeDrawer::penWidth(const DeviceContext& dc, const Pen& pen) const {
    if (pen.width <= 0) return 1;  // one pixel whatever the mapping
    return std::max(1, dc.mapping.mode() == MM_TEXT ? pen.width : dc.mapping.lengthToDeviceX(pen.width));
}

// Takes screen pixels, already mapped, and paints through the context's ROP2.
void ShapeDrawer::paint(DeviceContext& dc, const Rect& r, COLORREF color) {
    const RasterOp op = RasterOp::fromRop2(dc.rop2);
    const std::uint32_t pattern = Framebuffer::fromColorref(color);
    gdi_.damageFill(gdi_.painter().fill(r, dc.clip, op, pattern), dc.clip, op, pattern);
}

// Takes screen points. Dashes apply only to one-pixel strokes; a wider pen is solid whatever its
// style.
void ShapeDrawer::strokeLine(DeviceContext& dc, const Pen& pen, Point from, Point to) {
    if (pen.style == PS_NULL) return;
    int w = penWidth(dc, pen);
    RasterOp op = RasterOp::fromRop2(dc.rop2);
    std::uint32_t ink = Framebuffer::fromColorref(pen.color);
    Rect touched;
    if (w > 1) {
        // Filled as one shape, so that no pixel is painted twice (XOR pens).
        std::array<Point, 17> hull;
        int n = wideStroke(from, to, w, hull);
        Rect bounds = dc.clip.bounds();
        // Only rows within the clip's bounds are scanned, so a long stroke costs no more than its
        // visible part.
        scanner_.scan(std::span<const Point>(hull.data(), n), bounds.top, bounds.bottom,
                      [&](int y, int left, int right) {
                          touched = touched.unite(gdi_.painter().fill({left, y, right, y + 1}, dc.clip, op, ink));
                      });
    } else {
        DashPattern dashes = dashPattern(pen.style);
        std::uint32_t gap = Framebuffer::fromColorref(dc.bkColor);
        traceLine(from, to, [&](Point p, int index) {
            // The period is tested first because dashOn divides by it.
            bool on = dashes.period == 0 || dashOn(dashes, index);
            // In OPAQUE mode the gaps are painted in the background colour, through the same ROP2
            // as the ink.
            if (!on && dc.bkMode != OPAQUE) return;
            touched = touched.unite(gdi_.painter().fill(Rect::ofSize(p.x, p.y, 1, 1), dc.clip, op, on ? ink : gap));
        });
    }
    // Reported once for the whole stroke, as the bounds of all its pixels.
    gdi_.damage(touched);
}

void ShapeDrawer::rectangle(DeviceContext& dc, const Rect& logical) {
    // Corners given in any order are sorted before mapping.
    Rect r = dc.toScreen(normalized(logical));
    if (r.empty()) return;
    const Pen& pen = gdi_.pen(dc);
    const Brush& brush = gdi_.brush(dc);
    // Stands only when there is no pen; otherwise the pen's edges set it below.
    Rect inside{r.left, r.top, r.right - 1, r.bottom - 1};
    if (pen.style != PS_NULL) {
        // For r from 10 to 20 and w = 3, outer runs from 9 to 21, so the right edge covers 18 to
        // 20, centred on r's last column, 19.
        int w = penWidth(dc, pen);
        // A wide pen straddles the outline, except an inside-frame pen, which keeps within.
        Rect outer = pen.style == PS_INSIDEFRAME || w == 1
                         ? r
                         : Rect{r.left - w / 2, r.top - w / 2, r.right - 1 - w / 2 + w, r.bottom - 1 - w / 2 + w};
        // The min and max here keep the four edges from overlapping when the pen is thicker than
        // the rectangle, as an XOR pen would undo pixels painted twice. The sides run only between
        // top and bottom.
        Rect top{outer.left, outer.top, outer.right, std::min(outer.top + w, outer.bottom)};
        Rect bottom{outer.left, std::max(outer.bottom - w, top.bottom), outer.right, outer.bottom};
        Rect left{outer.left, top.bottom, std::min(outer.left + w, outer.right), bottom.top};
        Rect right{std::max(outer.right - w, left.right), top.bottom, outer.right, bottom.top};
        // What the edges leave free, so the brush does not paint over the pen.
        inside = {left.right, top.bottom, right.left, bottom.top};
        if (dashPattern(pen.style).period && w == 1) {
            // strokeLine takes pixels, not exclusive edges, hence the - 1.
            Point corners[] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
            for (int i = 0; i < 4; ++i) strokeLine(dc, pen, corners[i], corners[(i + 1) % 4]);
        } else {
            const RasterOp op = RasterOp::fromRop2(dc.rop2);
            const std::uint32_t ink = Framebuffer::fromColorref(pen.color);
            SpanPainter::FrameEdges painted = gdi_.painter().frame({top, bottom, left, right}, dc.clip, op, ink);
            gdi_.damageFill(painted, dc.clip, op, ink);
        }
    }
    if (brush.style != BS_NULL) paint(dc, inside, brush.color);
}

void ShapeDrawer::polygon(DeviceContext& dc, std::span<const POINT> points) {
    // Keeps its capacity, so later polygons can reuse the memory.
    points_.clear();
    for (const POINT& p : points) points_.push_back(dc.toScreen(Point{p.x, p.y}));
    const Brush& brush = gdi_.brush(dc);
    if (brush.style != BS_NULL) {
        Rect bounds = dc.clip.bounds();
        // The fill comes before the outline, so the pen lies on top. It must also be finished
        // first, since wide strokes use the same scanner_.
        scanner_.scan(points_, bounds.top, bounds.bottom, [&](int y, int left, int right) {
            paint(dc, {left, y, right, y + 1}, brush.color);
        });
    }
    const Pen& pen = gdi_.pen(dc);
    // The modulo joins the last point to the first; with no points the loop does not run.
    for (std::size_t i = 0; i < points_.size(); ++i)
        strokeLine(dc, pen, points_[i], points_[(i + 1) % points_.size()]);
}

// The position is kept in logical units and mapped only when lineTo draws, so a mapping changed in
// between moves the start too.
Point ShapeDrawer::moveTo(DeviceContext& dc, Point logical) { return std::exchange(dc.position, logical); }

void ShapeDrawer::lineTo(DeviceContext& dc, Point logical) {
    strokeLine(dc, gdi_.pen(dc), dc.toScreen(dc.position), dc.toScreen(logical));
    dc.position = logical;
}

void ShapeDrawer::fillRect(DeviceContext& dc, const Rect& logical, const Brush& brush) {
    // Tested before mapping, on the caller's own coordinates; unlike rectangle(), nothing is
    // sorted here.
    if (logical.empty() || brush.style == BS_NULL) return;
    const RasterOp op(RasterOp::kPatCopy);
    const std::uint32_t pattern = Framebuffer::fromColorref(brush.color);
    gdi_.damageFill(gdi_.painter().fill(dc.toScreen(logical), dc.clip, op, pattern), dc.clip, op, pattern);
}

void ShapeDrawer::invertRect(DeviceContext& dc, const Rect& logical) {
    if (logical.empty()) return;
    // The operation uses only the pixels already there, so the pattern is just 0.
    Rect painted = gdi_.painter().fill(dc.toScreen(logical), dc.clip, RasterOp(RasterOp::kDstInvert), 0);
    gdi_.damage(painted);
}

bool ShapeDrawer::inClip(const DeviceContext& dc, Point p) const {
    for (const Rect& r : dc.clip.rects())
        if (r.contains(p)) return true;
    return false;
}

COLORREF ShapeDrawer::getPixel(DeviceContext& dc, Point logical) {
    Point p = dc.toScreen(logical);
    if (!inClip(dc, p)) return kInvalidColor;
    return Framebuffer::toColorref(gdi_.screen().at(p.x, p.y));
}

// Writes the pixel directly, so the ROP2 plays no part.
COLORREF ShapeDrawer::setPixel(DeviceContext& dc, Point logical, COLORREF color) {
    Point p = dc.toScreen(logical);
    if (!inClip(dc, p)) return kInvalidColor;
    std::uint32_t pixel = Framebuffer::fromColorref(color);
    gdi_.screen().at(p.x, p.y) = pixel;
    gdi_.damage(Rect::ofSize(p.x, p.y, 1, 1));
    // Converted back from the stored pixel, so the caller gets what getPixel would return.
    return Framebuffer::toColorref(pixel);
}

}  // namespace win16
