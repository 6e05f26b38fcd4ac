// The headless screen: a complete display in memory whose clock is virtual, so a minute of
// timers runs in milliseconds and every run is the same. On its own no input ever comes to it
// and time jumps to each deadline; a driver (ScriptedDisplay) gives it input and inspections.
#pragma once

#include <cstddef>
#include <ctime>

#include "win16/display/display.h"

namespace win16 {

class HeadlessDisplay : public Display {
public:
    // `desktop` is what the screen shows at first, from its top-left corner; `start` is the
    // wall-clock time at virtual time 0.
    HeadlessDisplay(int width, int height, Framebuffer desktop, std::time_t start);

    int width() const override { return width_; }
    int height() const override { return height_; }
    void captureDesktop(Framebuffer& screen) override;
    void repaintDesktop(Framebuffer& screen, const Rect& area) override;
    void presentDamage(const Framebuffer& screen, const ScreenDamage& damage) override;
    // Time goes to the deadline. Without one nothing can happen any more: throws RunStopped
    // with status 3.
    void wait(std::optional<std::uint64_t> deadline, InputEvents& events) override;
    std::uint64_t now() override { return now_; }
    std::time_t wallClock() override { return start_ + std::time_t(now_ / 1000); }
    Point pointerPosition() override { return pointer_; }
    void warpPointer(Point p) override { pointer_ = clamped(p); }

    // How many rectangles the platform has presented, for tests.
    std::size_t presentedRects() const { return presentedRects_; }

protected:
    // For a driver: time moves on (never back), and the pointer goes to `to`, clamped to the
    // screen, with the move it makes when it was elsewhere.
    void advanceTo(std::uint64_t ms);
    Point movePointer(Point to, InputEvents& events);

private:
    Point clamped(Point p) const;

    int width_, height_;
    Framebuffer desktop_;
    std::time_t start_;
    std::uint64_t now_ = 0;
    Point pointer_;
    std::size_t presentedRects_ = 0;
};

}  // namespace win16
