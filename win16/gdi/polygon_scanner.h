// Scan conversion of a polygon with the alternate (even-odd) fill rule. Pixel (x, y) is inside
// when the point (x, y) is, with left and top edges in and right and bottom edges out, so a
// polygon of a rectangle's corners covers what Rectangle fills: right and bottom exclusive.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "win16/base/geometry.h"

namespace win16 {

class PolygonScanner {
public:
    // Calls span(y, left, right) for every run of inside pixels, right exclusive, on the rows
    // from `firstRow` to before `endRow`.
    template <class SpanFn>
    void scan(std::span<const Point> points, int firstRow, int endRow, SpanFn span) {
        if (points.size() < 3) return;
        int top = points[0].y, bottom = points[0].y;
        for (Point p : points) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        top = std::max(top, firstRow), bottom = std::min(bottom, endRow);
        for (int y = top; y < bottom; ++y) {
            crossings_.clear();
            for (std::size_t i = 0; i < points.size(); ++i) {
                Point a = points[i], b = points[(i + 1) % points.size()];
                if (a.y > b.y) std::swap(a, b);
                if (y < a.y || y >= b.y) continue;  // horizontal edges never cross
                // The first pixel at or right of the crossing: ceil of a rational.
                long long num = (long long)a.x * (b.y - a.y) + (long long)(y - a.y) * (b.x - a.x);
                long long den = b.y - a.y;
                long long q = num / den;
                if (q * den < num) ++q;
                crossings_.push_back(int(q));
            }
            std::sort(crossings_.begin(), crossings_.end());
            for (std::size_t i = 0; i + 1 < crossings_.size(); i += 2)
                if (crossings_[i] < crossings_[i + 1]) span(y, crossings_[i], crossings_[i + 1]);
        }
    }

private:
    std::vector<int> crossings_;
};

}  // namespace win16
