// The guard's two ways of holding a lock, each to its end: the exit status of the saver run.
#pragma once

namespace win16::guard {

// On the X server that DISPLAY names: the cover, the grabs and the drawing process's input.
int guardX11(int program, char* const* argv);
// In a Wayland session whose compositor holds the lock: the drawing process alone.
int guardWayland(int program, char* const* argv);

// The status when the keyboard cannot be had, as the saver itself reports it.
inline constexpr int kScreenNotCovered = 4;

}  // namespace win16::guard
