// The guard in a Wayland session: the compositor keeps the session locked whatever becomes of
// the drawing process, so the guard only starts it again when it dies, and the new one takes
// the lock over (a new locker may lock a session whose locker died).
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win16/display/cover_signal.h"
#include "win16/display/termination_signals.h"
#include "win16/guard/guards.h"
#include "win16/guard/supervisor.h"

namespace win16::guard {
namespace {

// Whether the compositor's socket still takes connections: without it there is no session to
// lock, and nothing a new drawing process could do.
bool compositorAnswers() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!name || !*name) name = "wayland-0";
    const std::string path = name[0] == '/' ? std::string(name) : std::string(runtime ? runtime : "") + "/" + name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answers = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return answers;
}

}  // namespace

int guardWayland(int program, char* const* argv) {
    TerminationSignals signals;
    // The first takes the desktop from the compositor; a restarted one finds the session
    // locked and starts from black.
    Supervisor supervisor(program, argv, false, [](bool first) {
        return first ? std::vector<std::string>{std::string(kDesktopVariable) + "=screencopy"}
                     : std::vector<std::string>{};
    });
    CoverSignal coverSignal;
    coverSignal.detach();
    if (!supervisor.start()) return 2;
    for (;;) {
        supervisor.restartIfDue();
        pollfd fds[3] = {{signals.fd(), POLLIN, 0}, {supervisor.socket(), POLLIN, 0}, {supervisor.ended(), POLLIN, 0}};
        if (::poll(fds, 3, supervisor.restartDueIn().value_or(-1)) < 0) continue;
        if (fds[0].revents & POLLIN) {
            char bytes[16];
            while (::read(signals.fd(), bytes, sizeof bytes) > 0) {
            }
            supervisor.terminate();
        }
        if (fds[1].revents & POLLIN) {
            supervisor.readRecords();
            if (supervisor.covered()) coverSignal.covered();
        }
        if (fds[2].revents & POLLIN) {
            const Supervisor::End end = supervisor.reap();
            if (end.after == Supervisor::After::Unlock) return 0;
            if (end.after == Supervisor::After::End) return end.status;
            if (!compositorAnswers()) {
                std::fprintf(stderr, "tivoran-guard: the Wayland compositor is gone; nothing is left to lock\n");
                return 2;
            }
        }
    }
}

}  // namespace win16::guard
