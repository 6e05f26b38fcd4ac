// The screen's pixels as blocks on the monitor: rectangles to the blocks that show them and
// back to every pixel a part of a block belongs to.
#include "win16/display/x11/x11_placement.h"

#include <algorithm>

namespace win16 {

Rect X11Placement::toRoot(const Rect& r) const {
    const int n = scale;
    return {monitor.left + r.left * n, monitor.top + r.top * n, monitor.left + r.right * n, monitor.top + r.bottom * n};
}

Rect X11Placement::toScreen(const Rect& r) const {
    const int n = scale;
    const Rect from = r.offset(-monitor.left, -monitor.top);
    return {floorDiv(from.left, n), floorDiv(from.top, n), ceilDiv(from.right, n), ceilDiv(from.bottom, n)};
}

Point X11Placement::toScreen(Point root) const {
    const auto wrap = [](int a, int size) { return ((a % size) + size) % size; };
    return {std::min(wrap(root.x - monitor.left, monitor.width()) / scale, width() - 1),
            std::min(wrap(root.y - monitor.top, monitor.height()) / scale, height() - 1)};
}

Point X11Placement::toRoot(Point p) const { return {monitor.left + p.x * scale, monitor.top + p.y * scale}; }

}  // namespace win16
