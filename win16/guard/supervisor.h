// The guard's hold on its drawing process: starts it, hands it the kept settings and the
// input, and decides at each of its ends whether the lock opens (0 after a wake), the guard
// ends (the first process refused to start) or a new process is started: at once when it
// handed over to a screen of another size, after a back-off while it keeps failing.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win16/guard/drawing_process.h"
#include "win16/display/guard_protocol.h"
#include "win16/guard/kept_settings.h"

namespace win16::guard {

class Supervisor {
public:
    using Clock = std::chrono::steady_clock;
    // What a drawing process finds in its environment besides the socket; `first` for the
    // process the lock starts with.
    using Environment = std::function<std::vector<std::string>(bool first)>;

    // `seesInput`: the input goes through the guard (X11), so an end with 0 opens the lock only
    // after a wake the guard handed on; otherwise (Wayland, where the drawing process unlocks
    // the session itself before it ends with 0) every end with 0 does.
    Supervisor(int program, char* const* argv, bool seesInput, Environment environment);

    // The first process; false, with one line on stderr, when it cannot be started.
    bool start();
    // Descriptors to wait on, -1 while no process runs.
    int socket() const { return process_ ? process_->socket() : -1; }
    int ended() const { return process_ ? process_->ended() : -1; }
    // Once the first process has said its saver window shows.
    bool covered() const { return everCovered_; }

    // Takes what the process sent, once socket() is readable.
    void readRecords();
    // Input for the running process (dropped while none runs); keys, buttons and motion wake it.
    void forward(const InputRecord& record);
    // The guard was asked to end: a waking input for the process, now or as soon as one runs.
    void terminate();

    enum class After { Unlock, Restart, End };
    struct End {
        After after;
        int status;  // for End
    };
    // Once ended() is readable.
    End reap();
    // A process started anew at once, as for a window made anew or a screen of a new size.
    void restartNow();
    // Milliseconds until a restart is due; nothing when none is pending.
    std::optional<int> restartDueIn() const;
    void restartIfDue();

    static constexpr auto kLongLife = std::chrono::seconds(30);  // a failure after it starts a new series
    static constexpr int kLongestPauseMs = 1000;
    static constexpr int kFailingAfter = 5;  // failures in a row until the pause is the longest

private:
    bool launch();
    void scheduleRestart(const std::string& why);

    int program_;
    char* const* argv_;
    bool seesInput_;
    Environment environment_;
    KeptSettings settings_;
    std::unique_ptr<DrawingProcess> process_;
    Clock::time_point startedAt_;
    bool first_ = true;  // the running process is the first
    bool covers_ = false;  // the running process has said its window shows
    bool everCovered_ = false;
    bool woken_ = false;    // the running process was sent a waking input
    bool handsOver_ = false;  // the running process ends for a new one of another screen size
    bool terminating_ = false;
    int failuresInRow_ = 0;
    std::optional<Clock::time_point> restartAt_;
};

}  // namespace win16::guard
