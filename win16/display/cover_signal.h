// Telling the program that started the saver that the screen is covered: XSS_SLEEP_LOCK_FD (a
// descriptor a launcher such as xss-lock wants closed then, so that a suspend waits for the
// cover) and WIN16_DETACH=1 (the command returns then and the saver goes on in the background,
// for a launcher that waits for the command before it suspends).
#pragma once

#include <functional>

namespace win16 {

class CoverSignal {
public:
    // Reads both variables; a descriptor that is not open is reported once and ignored.
    CoverSignal();
    ~CoverSignal();
    CoverSignal(const CoverSignal&) = delete;
    CoverSignal& operator=(const CoverSignal&) = delete;

    // With WIN16_DETACH: the process goes on as a copy of itself, holding the same connection
    // to the display, while the process that the launcher waits for waits until the copy has
    // covered the screen, then exits with 0 (with the copy's status if it ends first). Done
    // before the copy starts processes of its own (the lock's guard, its drawing process).
    void detach();
    // The screen is covered now (the first time counts): the descriptor is closed and a
    // waiting launcher's process ends (detached now, if not yet).
    void covered();
    // `then` runs once the screen is covered, after the launcher was told.
    void whenCovered(std::function<void()> then) { then_ = std::move(then); }

private:
    int sleepLockFd_ = -1;
    bool detach_ = false;
    int waiting_ = -1;  // the pipe to the process the launcher waits for
    bool told_ = false;
    std::function<void()> then_;
};

}  // namespace win16
