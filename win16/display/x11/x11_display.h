// The X11 display: the screen of a real X server.
#pragma once

#include <memory>
#include <string>

#include "win16/display/display.h"

namespace win16 {

// Opens the display that DISPLAY names; null and a message in `error` when it cannot.
std::unique_ptr<Display> openX11Display(std::string& error);

}  // namespace win16
