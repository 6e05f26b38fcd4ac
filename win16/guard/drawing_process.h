// One run of the drawing process: the saver program started again from its descriptor, with
// its end of a socket to the guard, and a pidfd that becomes readable when it ends.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace win16::guard {

class DrawingProcess {
public:
    // Runs `program` (a descriptor of the saver's file) with `argv` and the guard's environment
    // without the variables that only the first process may act on, plus `extra` ("NAME=value").
    // `dieWithGuard`: killed when the guard dies (on X11, where its window goes with the guard).
    // `first`: a record waiting on its socket before it exists. Null, with one line in
    // `error`, when it cannot be started.
    static std::unique_ptr<DrawingProcess> start(int program, char* const* argv, const std::vector<std::string>& extra,
                                                 bool dieWithGuard, std::span<const std::byte> first,
                                                 std::string& error);
    ~DrawingProcess();  // kills it if it still runs
    DrawingProcess(const DrawingProcess&) = delete;
    DrawingProcess& operator=(const DrawingProcess&) = delete;

    int socket() const { return socket_; }
    int ended() const { return pidfd_; }  // readable once it has ended
    pid_t pid() const { return pid_; }

    // One record; false when the process can no longer take it.
    bool send(const void* record, std::size_t size);
    // One record into `buffer` (kRecordLimit bytes): its size, larger than kRecordLimit when it
    // was cut; 0 once the process closed its end; -1 when none is there.
    long receive(void* buffer);
    // Once ended() is readable: the wait status.
    int reap();
    void kill();

private:
    DrawingProcess(pid_t pid, int pidfd, int socket) : pid_(pid), pidfd_(pidfd), socket_(socket) {}

    pid_t pid_;
    int pidfd_;
    int socket_;
    bool reaped_ = false;
};

}  // namespace win16::guard
