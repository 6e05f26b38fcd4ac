// Sleeping in poll() until the X connection has something to read, a termination signal came
// or a deadline passed: no busy waiting and no fixed frame rate.
#pragma once

#include <optional>

#include "win16/display/termination_signals.h"
#include "win16/display/x11/x11_connection.h"

namespace win16 {

class X11Poller {
public:
    enum class Wake { Readable, Timeout, Signal, Hangup };

    X11Poller(X11Connection& connection, const TerminationSignals& signals)
        : connection_(connection), signals_(signals) {}
    // A descriptor more whose input wakes the sleep as the connection's does (the guard's).
    void watch(int fd) { extra_ = fd; }

    // Sleeps for at most `milliseconds` (none: until something happens); the caller has sent
    // what Xlib buffered. A hangup means the server is gone.
    Wake sleep(std::optional<int> milliseconds);
    // Sleeps `milliseconds` whatever the connection does; false when a signal or a hangup
    // came, which the next sleep reports again.
    bool pause(int milliseconds);
    bool signalled() const { return signals_.arrived(); }

private:
    X11Connection& connection_;
    const TerminationSignals& signals_;
    int extra_ = -1;
};

}  // namespace win16
