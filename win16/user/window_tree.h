// The window tree as text, one line a window, for scripted runs and black-box tests:
//   0xHHHH CLASS id=ID "TEXT" X,Y WxH FLAGS
// top-level windows from the top of the z-order, each followed by its children indented two
// more spaces, also top first.
#pragma once

#include <string>

#include "win16/user/window_manager.h"

namespace win16 {

std::string formatWindowTree(const WindowManager& windows);

}  // namespace win16
