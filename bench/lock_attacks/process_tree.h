// The processes a locker started, read from /proc: to find its drawing or prompt child by the
// name it runs under, and to end every one of them, by pid, once a run is over.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tivoran::bench {

struct ProcessEntry {
    pid_t pid = 0;
    std::string name;                 // /proc/PID/comm
    unsigned long long startTime = 0;  // in clock ticks since boot: tells a reused pid apart
};

// `root` and all it started that still run, parents before their children.
std::vector<ProcessEntry> processTree(pid_t root);

// The first process that `root` started named `name`, else `root` itself when it has that
// name (a locker that draws in its own process); pid 0 when none runs.
ProcessEntry processNamed(pid_t root, const std::string& name);

// Signals the process if it is still the one that was listed.
void signalProcess(const ProcessEntry& process, int signal);

}  // namespace tivoran::bench
