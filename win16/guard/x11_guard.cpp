// The guard on X11: the cover goes up at once over the still desktop, then the keyboard is
// grabbed (tried every 15 ms for about four seconds) and the pointer (tried every 15 ms for as
// long as the lock lasts); then the drawing process runs in the cover's child window and gets
// the grabs' input on its socket. One poll() waits on the server, the signals, the drawing
// process's socket and its end.
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "win16/display/cover_signal.h"
#include "win16/display/termination_signals.h"
#include "win16/display/x11/x11_connection.h"
#include "win16/guard/x11_input_grab.h"
#include "win16/guard/guard_cover.h"
#include "win16/guard/guards.h"
#include "win16/guard/input_record.h"
#include "win16/guard/supervisor.h"

namespace win16::guard {
namespace {

using Clock = std::chrono::steady_clock;

void drainSignals(const TerminationSignals& signals) {
    char bytes[16];
    while (::read(signals.fd(), bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

int guardX11(int program, char* const* argv) {
    TerminationSignals signals;
    std::string error;
    const char* name = std::getenv("DISPLAY");
    std::unique_ptr<X11Connection> connection = X11Connection::open(name ? name : "", error);
    if (!connection) {
        std::fprintf(stderr, "tivoran-guard: %s\n", error.c_str());
        return 2;
    }
    ::Display* d = connection->display();
    // One try before the cover goes up, so that nothing typed from the moment it shows reaches
    // another program; then the cover at once, whether the grabs were had or not.
    X11InputGrab grab(*connection);
    grab.tryKeyboard();
    grab.tryPointer();
    auto cover = std::make_unique<GuardCover>(*connection);
    CoverSignal coverSignal;
    Supervisor supervisor(program, argv, true, [&](bool first) {
        std::vector<std::string> env{std::string(kWindowVariable) + "=" + std::to_string(cover->drawingWindow())};
        if (first && cover->desktop() != None)
            env.push_back(std::string(kDesktopVariable) + "=" + std::to_string(cover->desktop()));
        return env;
    });
    XSync(d, False);

    const Clock::time_point keyboardDeadline = Clock::now() + std::chrono::milliseconds(X11InputGrab::kDeadlineMs);
    bool running = false;  // the drawing process was started
    // The server's events so far; true when one of them started a new drawing process.
    const auto takeEvents = [&] {
        bool restarted = false;
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            switch (cover->handle(event)) {
            case GuardCover::Outcome::Handled: continue;
            case GuardCover::Outcome::DrawingWindowRemade:
            case GuardCover::Outcome::Resized:
                if (running) supervisor.restartNow();
                restarted = restarted || running;
                continue;
            case GuardCover::Outcome::NotMine: break;
            }
            // Input that another client sends never reaches the drawing process.
            if (event.xany.send_event) continue;
            if (std::optional<InputRecord> record = inputRecordOf(event)) supervisor.forward(*record);
            if (event.type == MappingNotify) XRefreshKeyboardMapping(&event.xmapping);
        }
        return restarted;
    };
    for (;;) {
        // Locked now: a launcher that waits for the command may go on once the drawing shows.
        if (grab.tryKeyboard() && !running) coverSignal.detach();
        if (!grab.active() && Clock::now() >= keyboardDeadline) {
            grab.keyboardRefused();
            return kScreenNotCovered;
        }
        grab.tryPointer();
        if (grab.active() && !running) {
            if (!supervisor.start()) return 2;
            running = true;
        }
        supervisor.restartIfDue();
        takeEvents();

        int timeout = -1;
        if (!grab.active() || !grab.pointerHeld()) timeout = X11InputGrab::kRetryMs;
        if (std::optional<int> restart = supervisor.restartDueIn())
            timeout = timeout < 0 ? *restart : std::min(timeout, *restart);
        pollfd fds[4] = {{connection->fd(), POLLIN, 0},
                         {signals.fd(), POLLIN, 0},
                         {supervisor.socket(), POLLIN, 0},
                         {supervisor.ended(), POLLIN, 0}};
        // No XFlush() here: it reads what has come meanwhile into Xlib's queue, where poll()
        // does not see it, and a button's release could wait there for the next event. The
        // last XPending() above, which found nothing, has sent every request already.
        if (::poll(fds, 4, timeout) < 0) continue;
        if (fds[0].revents & (POLLHUP | POLLERR)) {
            std::fprintf(stderr, "tivoran-guard: lost the connection to the X display %s\n", connection->name().c_str());
            return 2;
        }
        if (fds[1].revents & POLLIN) {
            drainSignals(signals);
            supervisor.terminate();
        }
        if (fds[2].revents & POLLIN) {
            supervisor.readRecords();
            if (supervisor.covered()) {
                cover->dropDesktop();
                coverSignal.covered();
            }
        }
        // A window destroyed under the drawing process may be what ended it, and the server
        // told us before: then the process started for the window made anew replaced it, and
        // its end is no failure. The round trip brings in what the server sent us before the
        // process learnt of it, also when the process was quicker to read than we were.
        if (fds[3].revents & POLLIN) {
            XSync(d, False);
            if (!takeEvents()) {
                const Supervisor::End end = supervisor.reap();
                if (end.after == Supervisor::After::Unlock) return 0;
                if (end.after == Supervisor::After::End) return end.status;
                cover->clearDrawing();
            }
        }
    }
}

}  // namespace win16::guard
