// SIGTERM, SIGINT and SIGHUP as something to wait for: their handler only writes to a pipe that the
// display's poll() watches, so the run can end through the ordinary tear-down (grabs released,
// windows gone) instead of dying in the middle of a request.
#pragma once

namespace win16 {

class TerminationSignals {
public:
    // Installs the handlers; the previous ones come back with the destructor. SIGPIPE is
    // ignored meanwhile, so a server that went away is reported by the
    // display library, not by a signal.
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The descriptor that becomes readable once a signal came.
    int fd() const { return readEnd_; }
    bool arrived() const;
    // Taken: arrived() is false again until the next signal.
    void rearm();

private:
    int readEnd_ = -1;
    int writeEnd_ = -1;
};

}  // namespace win16
