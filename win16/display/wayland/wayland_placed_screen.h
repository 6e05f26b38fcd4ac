// Drawing part of an output's buffer from the platform's screen, placed there as
// WaylandScreenPlacement says: the full buffers of a cover surface and its damage subsurface's
// smaller ones take their pixels from here alike.
#pragma once

#include "win16/display/framebuffer.h"
#include "win16/display/wayland/wayland_screen_placement.h"
#include "win16/display/wayland/wayland_shm_buffer.h"

namespace win16 {

// Draws `area` of the output's buffer (in its pixels) into `target`, `area`'s top-left at
// `at` there: the screen's pixels as blocks of placement.scale, black around them; all black
// without a screen.
void paintPlacedScreen(const Framebuffer* screen, const WaylandScreenPlacement& placement, const Rect& area,
                       WaylandShmBuffer& target, Point at);

}  // namespace win16
