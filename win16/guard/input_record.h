// The record that the guard hands on for an input event of its grabs: what crosses to the
// drawing process of a key, a button or a pointer move.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "win16/display/guard_protocol.h"

namespace win16::guard {

// None for an event that is no input.
std::optional<InputRecord> inputRecordOf(const XEvent& event);

}  // namespace win16::guard
