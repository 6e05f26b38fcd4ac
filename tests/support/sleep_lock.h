// The descriptor that xss-lock hands a locker in XSS_SLEEP_LOCK_FD: a test gives the saver the
// write end and learns from the read end when the saver has closed it, once it shows its picture.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace tivoran::test {

class SleepLock {
public:
    SleepLock();
    ~SleepLock();
    SleepLock(const SleepLock&) = delete;
    SleepLock& operator=(const SleepLock&) = delete;

    // For the child's environment and its inherited descriptors.
    void addTo(std::map<std::string, std::string>& env, std::vector<int>& inherit) const;
    // Once the child has it: the test keeps only the read end.
    void handedOver();
    // True when every holder of the write end has closed it within `limit`.
    bool closedWithin(std::chrono::milliseconds limit);

private:
    int read_ = -1;
    int write_ = -1;
};

}  // namespace tivoran::test
