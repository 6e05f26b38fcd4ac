// The pixels of a line from one point to another, the end point excluded (as LineTo leaves
// it for the next line to draw), by the midpoint rule.
#pragma once

#include <cstdlib>

#include "win16/base/geometry.h"

namespace win16 {

// Calls plot(point, index) for each pixel, index counting from 0 at the start.
template <class PlotFn>
void traceLine(Point from, Point to, PlotFn plot) {
    int dx = std::abs(to.x - from.x), dy = std::abs(to.y - from.y);
    int sx = to.x < from.x ? -1 : 1, sy = to.y < from.y ? -1 : 1;
    Point p = from;
    if (dx >= dy) {
        int error = dx / 2;
        for (int i = 0; i < dx; ++i) {
            plot(p, i);
            p.x += sx;
            error -= dy;
            if (error < 0) p.y += sy, error += dx;
        }
    } else {
        int error = dy / 2;
        for (int i = 0; i < dy; ++i) {
            plot(p, i);
            p.y += sy;
            error -= dx;
            if (error < 0) p.x += sx, error += dy;
        }
    }
}

}  // namespace win16
