// Where the platform's screen lies on the X screen: its corner at a monitor's, each of its pixels
// shown as a block of scale by scale (a high-resolution screen). The one mapping between screen
// pixels and the root window's, for pictures, pointer positions and warps alike.
#pragma once

#include "win16/base/geometry.h"

namespace win16 {

struct X11Placement {
    Rect monitor;  // root-window pixels
    int scale = 1;

    // The screen's size: the monitor's in whole blocks.
    int width() const { return monitor.width() / scale; }
    int height() const { return monitor.height() / scale; }
    // Where a rectangle of the screen shows on the root window.
    Rect toRoot(const Rect& screenArea) const;
    // Every screen pixel that shows in any part of a rectangle of the root window.
    Rect toScreen(const Rect& rootArea) const;
    // The screen pixel that a pointer at `root` is over. The other monitors show the screen
    // again, side by side as they lie: a pointer there is at the same place of the screen as on
    // the monitor itself (clamped to the nearest edge, a move there would not move the
    // platform's pointer, and a saver would not wake). The few pixels beyond the last whole
    // block count as the last.
    Point toScreen(Point root) const;
    // Where a pointer put at screen pixel `p` lies on the root window: its block's corner.
    Point toRoot(Point p) const;
};

}  // namespace win16
