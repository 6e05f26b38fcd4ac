// A program running in the background of a test: started with its own environment, signalled
// and waited for with a time limit, with what it wrote on stderr kept.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tivoran::test {

class ChildProcess {
public:
    // argv[0] is looked up in PATH unless it holds a slash. The child gets `env` only (and
    // HOME and PATH from the test's own environment when `env` has none), stdin and stdout on
    // /dev/null, and of the test's descriptors only those in `inherit`.
    ChildProcess(std::vector<std::string> argv, std::map<std::string, std::string> env, std::vector<int> inherit = {});
    ~ChildProcess();  // kills it if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }
    void signal(int number);
    // The exit status once it has ended (128 + the signal when a signal ended it), nothing if
    // it still runs after `limit`.
    std::optional<int> waitFor(std::chrono::milliseconds limit);
    // What it wrote on stderr so far.
    const std::string& errors();

private:
    void readErrors();

    pid_t pid_ = -1;
    int errorPipe_ = -1;
    std::string errors_;
    std::optional<int> status_;
};

// Whether a program of that name is on PATH, for tests that need one (Xvfb, a window manager).
bool onPath(const std::string& program);

// Runs a short helper (xdotool) to its end: its exit status, or -1 when it did not end in time.
int runToEnd(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace tivoran::test
