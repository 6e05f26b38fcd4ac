// The guard in a Wayland session: the compositor keeps the session locked whatever becomes of
// the drawing process, so the guard only starts it again when it dies, and the new one takes
// the lock over (a new locker may lock a session whose locker died).
#include <poll.h>
#include <unistd.h>

#include "win16/display/termination_signals.h"
#include "win16/guard/guards.h"
#include "win16/guard/supervisor.h"

namespace win16::guard {

int guardWayland(int program, char* const* argv) {
    TerminationSignals signals;
    // The first takes the desktop from the compositor; a restarted one finds the session
    // locked and starts from black.
    Supervisor supervisor(program, argv, false, [](bool first) {
        return first ? std::vector<std::string>{std::string(kDesktopVariable) + "=screencopy"}
                     : std::vector<std::string>{};
    });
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
        if (fds[1].revents & POLLIN) supervisor.readRecords();
        if (fds[2].revents & POLLIN) {
            const Supervisor::End end = supervisor.reap();
            if (end.after == Supervisor::After::Unlock) return 0;
            if (end.after == Supervisor::After::End) return end.status;
        }
    }
}

}  // namespace win16::guard
