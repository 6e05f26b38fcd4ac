// The reading thread. libwayland lets several threads read one connection: each prepares on a
// queue of its own, polls and reads, and the events go to the queues of their objects whichever
// thread read them, so the platform's thread may still make round trips meanwhile. The thread
// takes the display's lock only briefly, so that the platform's thread never starves it.
#include "win16/display/wayland/wayland_reader.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace win16 {
namespace {

// libwayland reads at most a few KB at a time: in a burst the socket stays readable for many reads.
constexpr int kReadsPerHandOver = 32;

bool readable(int fd, int timeout) {
    pollfd p = {fd, POLLIN, 0};
    return ::poll(&p, 1, timeout) > 0;
}

void signalOn(int fd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
}

}  // namespace

WaylandReader::WaylandReader(wl_display* display)
    : display_(display),
      queue_(wl_display_create_queue(display)),
      woken_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      stop_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WaylandReader::~WaylandReader() {
    stop();
    wl_event_queue_destroy(queue_);
}

void WaylandReader::start() {
    if (thread_.joinable() || !valid()) return;
    std::uint64_t stops;
    [[maybe_unused]] ssize_t n = ::read(stop_.get(), &stops, sizeof stops);  // the last stop()'s
    thread_ = std::thread([this] { run(); });
}

void WaylandReader::stop() {
    if (!thread_.joinable()) return;
    signalOn(stop_.get());
    thread_.join();
}

bool WaylandReader::takeNews() {
    std::uint64_t count;
    return ::read(woken_.get(), &count, sizeof count) == sizeof count;
}

bool WaylandReader::dispatch() { return wl_display_dispatch_queue_pending(display_, queue_) >= 0; }

void WaylandReader::handOver() {
    if (onDispatched) onDispatched();
    signalOn(woken_.get());
}

void WaylandReader::run() {
    for (int reads = 0;;) {
        while (wl_display_prepare_read_queue(display_, queue_) != 0)
            if (!dispatch()) return handOver();
        // What was read goes to the platform's thread once the socket is empty, or after a
        // bounded number of reads in a flood: one wake and one lock for many reads, not one each.
        const int fd = wl_display_get_fd(display_);
        if (reads > 0 && (reads == kReadsPerHandOver || !readable(fd, 0))) {
            handOver();
            reads = 0;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {stop_.get(), POLLIN, 0}};
        while (::poll(fds, 2, -1) < 0) {
        }
        if (fds[1].revents) {
            wl_display_cancel_read(display_);
            return handOver();
        }
        // A broken connection wakes the platform's thread too, which learns it from the display's error.
        if (wl_display_read_events(display_) != 0 || !dispatch()) return handOver();
        ++reads;
    }
}

}  // namespace win16
