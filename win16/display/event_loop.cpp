// poll() on the watched descriptors and the signal pipe, the pipe last.
#include "win16/display/event_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace win16 {
namespace {

constexpr short kHangup = POLLHUP | POLLERR | POLLNVAL;
// A later deadline is cut to 86,400,000 ms, which fits an int, so sleep() can return Timeout
// before the deadline and the caller must compare now() again.
constexpr std::uint64_t kLongestSleep = 24u * 3600 * 1000;  // poll() takes an int

}  // namespace

std::uint64_t EventLoop::now() const {
    return std::uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - opened_).count());
}

void EventLoop::watch(int fd, std::function<void(bool hungUp)> ready) { watches_.push_back({fd, std::move(ready)}); }

void EventLoop::unwatch(int fd) {
    std::erase_if(watches_, [fd](const Watch& w) { return w.fd == fd; });
}

// A signal that has already arrived wins over ready descriptors, whose callbacks then wait for a
// later call.
EventLoop::Wake EventLoop::sleep(std::optional<std::uint64_t> deadline) {
    if (signals_.arrived()) return Wake::Signal;
    int timeout = -1;
    if (deadline) {
        const std::uint64_t t = now();
        // Comparing first keeps the unsigned subtraction from wrapping; a passed deadline gives 0,
        // and poll() still reports what is ready.
        timeout = int(std::min(*deadline > t ? *deadline - t : 0, kLongestSleep));
    }
    std::vector<pollfd> fds;
    for (const Watch& w : watches_) fds.push_back({w.fd, POLLIN, 0});
    fds.push_back({signals_.fd(), POLLIN, 0});
    // The pipe is last so that a count one shorter leaves it out when it has no descriptor.
    const int n = ::poll(fds.data(), nfds_t(signals_.fd() >= 0 ? fds.size() : fds.size() - 1), timeout);
    if (n < 0) return errno == EINTR && signals_.arrived() ? Wake::Signal : Wake::Timeout;
    if (n == 0) return Wake::Timeout;
    for (std::size_t i = 0; i < watches_.size(); ++i)
        if (fds[i].revents) watches_[i].ready((fds[i].revents & kHangup) != 0);
    return fds.back().revents & POLLIN ? Wake::Signal : Wake::Ready;
}

bool EventLoop::pause(int milliseconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::vector<pollfd> fds;
    // With no events asked for, poll() still reports hangups and errors, so waiting input does not
    // cut the pause short.
    for (const Watch& w : watches_) fds.push_back({w.fd, 0, 0});
    fds.push_back({signals_.fd(), POLLIN, 0});
    for (;;) {
        if (signals_.arrived()) return false;
        // Rounded up: 0.4 ms left becomes 1, where truncation would give 0 and end the pause
        // early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return true;
        ::poll(fds.data(), nfds_t(signals_.fd() >= 0 ? fds.size() : fds.size() - 1), int(left));
        for (std::size_t i = 0; i < watches_.size(); ++i)
            if (fds[i].revents & kHangup) return false;
    }
}

}  // namespace win16
