// The sleep-lock pipe of the X11 tests.
#include "support/sleep_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tivoran::test {

// Watches a pipe for its end. The order is addTo, starting the child, handedOver, then
// closedWithin: while the test holds its own write end, end of file cannot come.
SleepLock::SleepLock() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) read_ = fds[0], write_ = fds[1];
}

SleepLock::~SleepLock() {
    if (read_ >= 0) ::close(read_);
    handedOver();
}

void SleepLock::addTo(std::map<std::string, std::string>& env, std::vector<int>& inherit) const {
    env["XSS_SLEEP_LOCK_FD"] = std::to_string(write_);
    inherit.push_back(write_);
}

void SleepLock::handedOver() {
    if (write_ >= 0) ::close(write_);
    write_ = -1;
}

bool SleepLock::closedWithin(std::chrono::milliseconds limit) {
    pollfd p{read_, POLLIN, 0};
    char byte;
    // poll also wakes for data; only a read of 0 bytes means end of file.
    return ::poll(&p, 1, int(limit.count())) == 1 && ::read(read_, &byte, 1) == 0;
}

}  // namespace tivoran::test
