// Forking and reaping a piece of test code.
#include "support/forked_task.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tivoran::test {
namespace {

// Failures that a check in the child added; those of the test before the fork do not count.
bool failedSince(int parts) {
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = parts; i < result->total_part_count(); ++i)
        if (result->GetTestPartResult(i).failed()) return true;
    return false;
}

// Taken in the child before the body runs, as the starting point for failedSince.
int partCount() { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); }

}  // namespace

ForkedTask::ForkedTask(std::function<int()> body) : errors_(std::tmpfile()) {
    // Text still buffered at the fork would be copied into the child and written twice.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_ = ::fork();
    if (pid_ != 0) return;
    const int parts = partCount();
    // Parent and child share the temporary file, so the parent can read there what the child
    // wrote.
    if (errors_) ::dup2(::fileno(errors_), 2);
    ::alarm(kTimeLimitSeconds);
    int result = body();
    // _exit does not flush stdio, so buffered output would be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(failedSince(parts) ? kCheckFailed : result);
}

ForkedTask::~ForkedTask() {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (errors_) std::fclose(errors_);
}

void ForkedTask::kill(int signal) {
    if (pid_ > 0 && !status_) ::kill(pid_, signal);
}

int ForkedTask::wait() {
    if (status_) return *status_;
    int raw = 0;
    // A signal that interrupts the wait does not end it; the child's own alarm bounds its length.
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    // The failed check was recorded in the child's copy of the test, so the parent's test would
    // pass without this.
    if (*status_ == kCheckFailed) ADD_FAILURE() << "a check in a forked task failed (see above); its stderr:\n" << errors();
    return *status_;
}

std::string ForkedTask::errors() const {
    std::string text;
    if (!errors_) return text;
    // Reading starts from the beginning, so that a repeated call gives the whole text again.
    std::rewind(errors_);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, errors_)) > 0;) text.append(buffer, n);
    return text;
}

}  // namespace tivoran::test
