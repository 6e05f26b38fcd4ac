// The headless screen's pixels, clock and pointer.
#include "win16/display/headless/headless_display.h"

#include <algorithm>
#include <string>

namespace win16 {

// Serves as a display without hardware: a fixed desktop image, a millisecond clock and a pointer.
// Waiting sets the clock to the deadline instead of sleeping, and presenting only counts
// rectangles. The pointer starts at the centre.
HeadlessDisplay::HeadlessDisplay(int width, int height, Framebuffer desktop, std::time_t start)
    : width_(width), height_(height), desktop_(std::move(desktop)), start_(start), pointer_{width / 2, height / 2} {}

void HeadlessDisplay::captureDesktop(Framebuffer& screen) { repaintDesktop(screen, screen.bounds()); }

void HeadlessDisplay::repaintDesktop(Framebuffer& screen, const Rect& area) {
    // Clipping to both buffers keeps the row copies in bounds; where the desktop is smaller than
    // the screen, the pixels beyond it stay as they were.
    const Rect r = area.intersect(screen.bounds()).intersect(desktop_.bounds());
    for (int y = r.top; y < r.bottom; ++y) std::copy(desktop_.row(y) + r.left, desktop_.row(y) + r.right, screen.row(y) + r.left);
}

void HeadlessDisplay::presentDamage(const Framebuffer&, const ScreenDamage& damage) {
    presentedRects_ += damage.all().rects().size();
}

void HeadlessDisplay::wait(std::optional<std::uint64_t> deadline, InputEvents&) {
    if (!deadline)
        throw RunStopped{3, "the program waits at " + std::to_string(now_) + " ms for input that never comes"};
    advanceTo(*deadline);
}

// A deadline already past changes nothing: at 500 ms, a wait until 300 leaves 500.
void HeadlessDisplay::advanceTo(std::uint64_t ms) { now_ = std::max(now_, ms); }

// A mouse sends no movement when it has not moved.
Point HeadlessDisplay::movePointer(Point to, InputEvents& events) {
    const Point target = clamped(to);
    if (target != pointer_) {
        pointer_ = target;
        events.push_back(InputEvent::mouse(InputEvent::Kind::MouseMove, target));
    }
    return target;
}

Point HeadlessDisplay::clamped(Point p) const {
    // The inner max keeps the upper bound at 0 or more, since std::clamp needs ordered bounds.
    // With width 640, x = 700 becomes 639.
    return {std::clamp(p.x, 0, std::max(0, width_ - 1)), std::clamp(p.y, 0, std::max(0, height_ - 1))};
}

}  // namespace win16
