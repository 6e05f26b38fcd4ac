// What an output shows, copied into the platform's screen through the compositor's screencopy
// protocol, for the intro to start from.
#pragma once

#include "win16/display/framebuffer.h"
#include "win16/display/wayland/wayland_connection.h"

namespace win16 {

// Fills `screen` with the picture of `output` (the part that fits, from the top-left); false
// when the compositor offers no copy or the copy failed.
bool copyOutput(WaylandConnection& connection, WaylandOutput& output, Framebuffer& screen);

}  // namespace win16
