// The forwarding thread alone uses the connection once it runs; the grabs are the real guard's
// (root window, every key and pointer event), so that xdotool's input comes as it would.
#include "support/stand_in_guard.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "win16/guard/input_record.h"

namespace tivoran::test {

// Plays the guard's part inside the test's process: it covers the screen with a window, grabs
// keyboard and pointer, and sends the input as records over a socket pair to a GuardLink.
// forward() does the sending in a thread started last, and leave() ends the conversation. The
// destructor joins that thread before it releases the link, the socket and the connection.
StandInGuard::StandInGuard(const std::string& display, int width, int height) {
    display_ = XOpenDisplay(display.c_str());
    int pair[2];
    // SOCK_SEQPACKET keeps message boundaries, so one send arrives as one whole record.
    if (!display_ || ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0 || ::pipe(stop_) != 0) return;
    socket_ = pair[0];
    const ::Window root = DefaultRootWindow(display_);
    XSetWindowAttributes a{};
    // Keeps a window manager from redirecting the window, so it stays at (0, 0) in full size.
    a.override_redirect = True;
    a.background_pixel = 0;
    window_ = XCreateWindow(display_, root, 0, 0, unsigned(width), unsigned(height), 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(display_, window_);
    // With owner_events False the events are reported to the root, whichever window lies under the
    // pointer.
    XGrabKeyboard(display_, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XGrabPointer(display_, root, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                 GrabModeAsync, None, None, CurrentTime);
    XSync(display_, False);
    ::setenv(win16::guard::kSocketVariable, std::to_string(pair[1]).c_str(), 1);
    std::string error;
    // The variable is set for this call alone, so processes started later do not inherit it.
    link_ = win16::GuardLink::fromEnvironment(error);
    ::unsetenv(win16::guard::kSocketVariable);
    forwarder_ = std::thread([this] { forward(); });
}

StandInGuard::~StandInGuard() {
    if (forwarder_.joinable()) {
        ::write(stop_[1], "x", 1);
        forwarder_.join();
    }
    link_.reset();
    if (socket_ >= 0) ::close(socket_);
    for (int fd : stop_)
        if (fd >= 0) ::close(fd);
    if (display_) XCloseDisplay(display_);
}

// Unlike a close, this keeps the descriptor number taken while forward() may still send;
// MSG_NOSIGNAL there turns the SIGPIPE into a plain error.
void StandInGuard::leave() { ::shutdown(socket_, SHUT_RDWR); }

void StandInGuard::forward() {
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
    for (;;) {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            // Events that have no input record are dropped here.
            if (std::optional<win16::guard::InputRecord> record = win16::guard::inputRecordOf(event))
                ::send(socket_, &*record, sizeof *record, MSG_NOSIGNAL);
        }
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
    }
}

}  // namespace tivoran::test
