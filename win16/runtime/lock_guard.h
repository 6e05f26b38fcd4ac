// Handing a saver run's lock to the guard (tivoran-guard): the saver process becomes the guard,
// keeping its pid, and the guard runs this program again as its drawing process.
#pragma once

namespace win16 {

// Keeps a descriptor of this program's own file, as the process starts, so that every drawing
// process runs the file the lock started with.
void keepOwnProgram();

enum class GuardedDisplay { X11, Wayland };

// Executes the guard in this process's place for a lock on `display`, handing it this
// program and its arguments. Returns only when it cannot: the exit status 2, after one line.
int becomeGuard(GuardedDisplay display, int argc, char** argv);

}  // namespace win16
