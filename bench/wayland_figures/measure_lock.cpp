// How long a locker takes to lock, and its peak memory while it holds the lock: starts the
// command with a pipe whose write end is descriptor 3 (named in XSS_SLEEP_LOCK_FD, and where
// the command's arguments say {fd}), takes the lock as made when the pipe says something or
// closes, lets it run SECONDS, reads the peak resident memory of it and of the processes it
// started (the saver's guard runs the drawing saver as its child), then ends it with SIGNAL (a
// locker that unlocks on it leaves the session free for the next round).
//   measure_lock SECONDS SIGNAL COMMAND ARGS...
// Prints "LOCK_MS PEAK_KIB LARGEST_KIB": the peaks of all its processes added up (an upper
// bound of their peak together) and the largest one's; or "timeout" when no lock came within
// ten seconds.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

long peakKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// The process and those it started, and theirs.
std::vector<pid_t> processTree(pid_t pid) {
    std::vector<pid_t> tree{pid};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        std::ifstream children("/proc/" + std::to_string(tree[i]) + "/task/" + std::to_string(tree[i]) + "/children");
        for (pid_t child; children >> child;) tree.push_back(child);
    }
    return tree;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: measure_lock SECONDS SIGNAL COMMAND ARGS...\n");
        return 2;
    }
    const int seconds = std::atoi(argv[1]), signal = std::atoi(argv[2]);
    int ends[2];
    if (::pipe(ends) != 0) return 2;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // The read end may be 3 itself, which the write end then replaces.
        if (ends[0] != 3) ::close(ends[0]);
        ::dup2(ends[1], 3);
        if (ends[1] != 3) ::close(ends[1]);
        ::setenv("XSS_SLEEP_LOCK_FD", "3", 1);
        std::vector<char*> args;
        std::string fd = "3";
        for (int i = 3; i < argc; ++i) args.push_back(std::string(argv[i]) == "{fd}" ? fd.data() : argv[i]);
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        _exit(127);
    }
    ::close(ends[1]);
    pollfd ready{ends[0], POLLIN, 0};
    const bool locked = ::poll(&ready, 1, 10000) == 1;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (locked) std::this_thread::sleep_for(std::chrono::seconds(seconds));
    long peak = 0, largest = 0;
    for (pid_t p : processTree(child)) {
        const long kib = peakKib(p);
        peak += kib;
        largest = std::max(largest, kib);
    }
    ::kill(child, locked ? signal : SIGKILL);
    ::waitpid(child, nullptr, 0);
    if (!locked) {
        std::printf("timeout\n");
        return 1;
    }
    std::printf("%.1f %ld %ld\n", ms, peak, largest);
    return 0;
}
