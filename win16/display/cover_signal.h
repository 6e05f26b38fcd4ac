// Telling the program that started the saver that the screen is covered: XSS_SLEEP_LOCK_FD (a
// descriptor a launcher such as xss-lock wants closed then, so that a suspend waits for the
// cover) and WIN16_DETACH=1 (the command returns then and the saver goes on in the background,
// for a launcher that waits for the command before it suspends).
#pragma once

namespace win16 {

class CoverSignal {
public:
    // Reads both variables; a descriptor that is not open is reported once and ignored.
    CoverSignal();
    ~CoverSignal();
    CoverSignal(const CoverSignal&) = delete;
    CoverSignal& operator=(const CoverSignal&) = delete;

    // The screen is covered now (the first time counts): the descriptor is closed, and with
    // WIN16_DETACH the process that the launcher waits for exits with 0 while a copy of it,
    // holding the same connection to the display, runs on.
    void covered();

private:
    int sleepLockFd_ = -1;
    bool detach_ = false;
    bool told_ = false;
};

}  // namespace win16
