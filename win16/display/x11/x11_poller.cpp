// poll() on two descriptors: the X connection and the termination signals' pipe.
#include "win16/display/x11/x11_poller.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace win16 {

// A signal outranks a hangup, and a hangup outranks input still unread.
X11Poller::Wake X11Poller::sleep(std::optional<int> milliseconds) {
    if (signals_.arrived()) return Wake::Signal;
    // poll() skips a negative descriptor, so extra_ takes no part while it is -1.
    pollfd fds[3] = {{connection_.fd(), POLLIN, 0}, {signals_.fd(), POLLIN, 0}, {extra_, POLLIN, 0}};
    // A deadline already past, say -5, becomes 0: poll() would take a negative value as no limit.
    const int n = ::poll(fds, 3, milliseconds ? std::max(*milliseconds, 0) : -1);
    if (n < 0) return errno == EINTR && signals_.arrived() ? Wake::Signal : Wake::Timeout;
    if (n == 0) return Wake::Timeout;
    if (fds[1].revents & POLLIN) return Wake::Signal;
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return Wake::Hangup;
    return Wake::Readable;
}

bool X11Poller::pause(int milliseconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (signals_.arrived()) return false;
        // Rounded up, so 0.4 ms left sleeps 1 ms instead of ending the pause early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return true;
        // No events are asked of the connection, so unread input cannot cut the pause short;
        // poll() reports hangups and errors regardless.
        pollfd fds[2] = {{connection_.fd(), 0, 0}, {signals_.fd(), POLLIN, 0}};
        ::poll(fds, signals_.fd() >= 0 ? 2 : 1, int(left));
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
    }
}

}  // namespace win16
