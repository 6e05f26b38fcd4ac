// A row of the buffer is black, the screen's row in blocks, black; rows of one screen row
// after the first are copies of it.
#include "win16/display/wayland/wayland_placed_screen.h"

#include <algorithm>
#include <cstring>

namespace win16 {

// Fills the target row by row: black outside the screen, a copy of the row above inside a block,
// else drawn afresh. Loop coordinates are those of the output's buffer, and `at` moves them into
// the target, which must have room for the whole area.
void paintPlacedScreen(const Framebuffer* screen, const WaylandScreenPlacement& placement, const Rect& area,
                       WaylandShmBuffer& target, Point at) {
    const int n = placement.scale;
    const Point o = placement.origin;
    const Rect shown = screen ? placement.inBuffer(screen->bounds()) : Rect{};
    const std::size_t bytes = std::size_t(area.width()) * 4;
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint32_t* out = target.row(at.y + y - area.top) + at.x;
        if (y < shown.top || y >= shown.bottom) {
            std::memset(out, 0, bytes);
            continue;
        }
        // The area's first row is drawn even in mid-block, having no row above to copy. With n 3,
        // origin 0 and top 4, row 4 is drawn, 5 copied, 6 drawn.
        if (y > area.top && y > shown.top && (y - o.y) % n != 0) {
            std::memcpy(out, target.row(at.y + y - 1 - area.top) + at.x, bytes);
            continue;
        }
        const std::uint32_t* in = screen->row((y - o.y) / n);
        const int left = std::clamp(shown.left, area.left, area.right), right = std::clamp(shown.right, left, area.right);
        std::fill(out, out + (left - area.left), 0u);
        std::uint32_t* to = out + (left - area.left);
        if (n == 1) {
            std::memcpy(to, in + (left - o.x), std::size_t(right - left) * 4);
        } else {
            for (int x = left; x < right;) {
                // The area may start inside a block: n 3, origin 10, x 14 give sx 1 and end 16,
                // two pixels.
                const int sx = (x - o.x) / n, end = std::min(right, o.x + (sx + 1) * n);
                to = std::fill_n(to, end - x, in[sx]);
                x = end;
            }
        }
        std::fill(out + (right - area.left), out + area.width(), 0u);
    }
}

}  // namespace win16
