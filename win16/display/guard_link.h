// The drawing process's end of its guard's socket (WIN16_GUARD_FD): it says when its saver
// window shows and what settings opened the lock, and when it ends for a screen of another
// size; takes the settings a restarted process must use, and reads the input of the guard's
// grabs.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win16/base/secret_text.h"
#include "win16/display/guard_protocol.h"

namespace win16 {

class GuardLink {
public:
    // The link that WIN16_GUARD_FD names; null when the variable is not set (no guard runs this
    // process), and also with one line in `error` when it names no socket.
    static std::unique_ptr<GuardLink> fromEnvironment(std::string& error);
    ~GuardLink();
    GuardLink(const GuardLink&) = delete;
    GuardLink& operator=(const GuardLink&) = delete;

    int fd() const { return fd_; }
    // In a process started again after a crash: the settings of the lock's first process,
    // which the guard sends before anything else. Taken once.
    std::optional<SecretText> takeSettings();
    // Where the opaque settings that a restarted process is to take come from, when asked.
    void settingsFrom(std::function<std::optional<SecretText>()> source) { settings_ = std::move(source); }
    // The saver window shows: from now on this process's death is a crash to the guard. Told
    // once, with the settings.
    void covers();
    bool told() const { return told_; }
    // Its screen's output has another size: the guard is to start a new process at once when
    // this one ends. False when the guard is gone and nobody would.
    bool newScreen();
    // The records that have come (input, Terminate), appended; false once the guard is gone.
    bool receive(std::vector<guard::InputRecord>& records);

private:
    explicit GuardLink(int fd) : fd_(fd), record_(guard::kRecordLimit + 1) {}
    // One record into `record_`: false when none has come or the guard is gone (gone_ set).
    bool next();
    guard::RecordKind kind() const;

    int fd_;
    std::vector<char, SecretAllocator<char>> record_;  // read once for all, in secret memory
    std::size_t size_ = 0;  // of the record read and not yet handed out, 0 for none
    bool gone_ = false;
    bool told_ = false;
    std::function<std::optional<SecretText>()> settings_;
};

}  // namespace win16
