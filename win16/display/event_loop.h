// The real displays' clock and their one place to sleep: poll() on the descriptors the display
// watches (its connection to the server) and on the termination signals' pipe, until one of them
// is ready or the platform's next deadline passes. A watched descriptor's callback runs when it
// is ready, so a part of a display that reads another descriptor only adds a watch. No busy
// waiting and no fixed frame rate.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

#include "win16/display/termination_signals.h"

namespace win16 {

class EventLoop {
public:
    EventLoop() : opened_(std::chrono::steady_clock::now()) {}
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Milliseconds since the loop was made, with the display.
    std::uint64_t now() const;
    // Seconds since the epoch of the local clock.
    static std::time_t wallClock() { return std::time(nullptr); }
    // A termination signal came (SIGTERM, SIGINT, SIGHUP): the run is to end.
    bool signalled() const { return signals_.arrived(); }
    // The signal is taken (under the lock's guard it only wakes the saver): signalled() is
    // false again until the next one.
    void takeSignal() { signals_.rearm(); }

    // `ready(hungUp)` runs in sleep() when `fd` has something to read, or with true when its
    // other end is gone.
    void watch(int fd, std::function<void(bool hungUp)> ready);
    void unwatch(int fd);

    enum class Wake { Ready, Timeout, Signal };
    // Sleeps until a watched descriptor is ready (its callback has run by the return), a
    // termination signal came, or `deadline` (in now() milliseconds; none: no timer) passed.
    // The caller has sent what its connection buffered.
    Wake sleep(std::optional<std::uint64_t> deadline);
    // Sleeps `milliseconds` whatever comes to the descriptors; false at once when a signal came
    // or a watched descriptor hung up, which the next sleep reports again.
    bool pause(int milliseconds);

private:
    struct Watch {
        int fd;
        std::function<void(bool)> ready;
    };
    // First made, last gone: SIGPIPE stays ignored until every connection is closed.
    TerminationSignals signals_;
    std::chrono::steady_clock::time_point opened_;
    std::vector<Watch> watches_;
};

}  // namespace win16
