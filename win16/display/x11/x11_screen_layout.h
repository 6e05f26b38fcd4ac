// What part of the X screen the platform takes, and at what scale: the monitors of the root
// window (RandR 1.5, else Xinerama's heads), the one WIN16_MONITOR chooses, and the default
// scale of high-resolution screens (the Xft.dpi resource).
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

#include "win16/base/geometry.h"

namespace win16 {

struct X11Monitor {
    std::string name;  // RandR's; Xinerama's heads are numbered from 0
    Rect rect;         // root-window pixels
    bool primary = false;
};

// The server's monitors, in its order: RandR's, or Xinerama's heads when only they are two or
// more; empty when it knows none.
std::vector<X11Monitor> listMonitors(::Display* display, ::Window root);

// `wanted` empty: the primary monitor, else the first; "all": the whole root window, as also
// with fewer than two monitors; otherwise the monitor of that name. Nothing, and one line in
// `error`, for a name the server does not know.
std::optional<Rect> chooseMonitor(const std::vector<X11Monitor>& monitors, const std::string& wanted,
                                  const Rect& root, std::string& error);

// 2 when the resource Xft.dpi is 144 or more (a high-resolution screen), else 1.
int defaultScale(::Display* display);

}  // namespace win16
