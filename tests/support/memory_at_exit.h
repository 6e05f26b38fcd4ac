// A program run to its end under ptrace and stopped as it exits, when everything it freed is
// still in its address space: what its memory held then.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "support/process.h"

namespace tivoran::test {

struct MemoryAtExit {
    ProcessResult result;
    // The writable and anonymous mappings, one after the other; empty when they could not be
    // read (a process that is not dumpable, read by a user without CAP_SYS_PTRACE).
    std::string memory;
};

// stderr goes to `errorsFile`, so that a stopped child never waits on a full pipe. A program
// still running after `limit` is killed (status 128 + 9, no memory). The processes it starts are
// followed, and `memory` holds each one's. `running`, when given, is set to the program's process
// id once it runs, then to the newest process it started (the saver's drawing process under its
// guard), for a look at its memory meanwhile.
MemoryAtExit runAndReadMemoryAtExit(const std::string& binary, const std::vector<std::string>& args,
                                    const std::map<std::string, std::string>& env, const std::string& errorsFile,
                                    std::chrono::milliseconds limit = std::chrono::seconds(30),
                                    std::atomic<pid_t>* running = nullptr);

// The writable and anonymous mappings of a running process, one after the other, as they are
// at the moment; empty when they cannot be read.
std::string writableMemoryOf(pid_t pid);

}  // namespace tivoran::test
