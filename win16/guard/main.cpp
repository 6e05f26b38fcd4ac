// tivoran-guard: the small process that holds a saver's lock while the saver program draws
// and asks for the password in a child of its own, so that no crash of the drawing opens the
// lock. The saver executes it in its own place as it starts to lock:
//   tivoran-guard x11|wayland PROGRAM-FD ARGV0 [ARGUMENTS...]
// PROGRAM-FD is a descriptor of the saver's own file, which every drawing process runs.
#include <fcntl.h>
#include <sys/prctl.h>

#include <charconv>
#include <cstdio>
#include <cstring>

#include "win16/guard/guards.h"

int main(int argc, char** argv) {
    // Before anything else: no other process of the user may read or trace its memory.
    ::prctl(PR_SET_DUMPABLE, 0);
    const bool x11 = argc >= 4 && std::strcmp(argv[1], "x11") == 0;
    const bool wayland = argc >= 4 && std::strcmp(argv[1], "wayland") == 0;
    int program = -1;
    const char* end = argc >= 4 ? argv[2] + std::strlen(argv[2]) : nullptr;
    if ((!x11 && !wayland) || std::from_chars(argv[2], end, program).ptr != end || program < 3 ||
        ::fcntl(program, F_SETFD, FD_CLOEXEC) != 0) {
        std::fprintf(stderr, "tivoran-guard: run by the saver as: tivoran-guard x11|wayland PROGRAM-FD ARGV0 [ARGUMENTS...]\n");
        return 2;
    }
    return x11 ? win16::guard::guardX11(program, argv + 3) : win16::guard::guardWayland(program, argv + 3);
}
