// A piece of test code run in a forked copy of the test process: for what only another
// process can show (writers side by side, a kill at a random moment) or what must not happen
// to the test itself (a hang, memory running out, root's rights dropped).
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace tivoran::test {

class ForkedTask {
public:
    // Starts `body` in the child, which ends with its result (kCheckFailed after a failed
    // check), or by SIGALRM after kTimeLimitSeconds.
    explicit ForkedTask(std::function<int()> body);
    ~ForkedTask();  // kills the child if it still runs
    ForkedTask(const ForkedTask&) = delete;
    ForkedTask& operator=(const ForkedTask&) = delete;

    void kill(int signal);
    // The exit status, 128 + the signal when a signal ended it.
    int wait();
    // What the child wrote on stderr; complete once it has ended.
    std::string errors() const;

    static constexpr int kCheckFailed = 99;
    static constexpr unsigned kTimeLimitSeconds = 30;

private:
    pid_t pid_ = -1;
    std::FILE* errors_ = nullptr;
    std::optional<int> status_;
};

}  // namespace tivoran::test
