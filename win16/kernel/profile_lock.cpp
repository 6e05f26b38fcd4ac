// The lock file is ".NAME.lock" beside the profile file NAME and stays there: removing it
// would let a writer lock a file that the next writer no longer finds.
#include "win16/kernel/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace win16 {
namespace {

int openLockFile(const std::filesystem::path& file) {
    std::filesystem::path name = file;
    name.replace_filename("." + file.filename().string() + ".lock");
    return ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace

ProfileLock::ProfileLock(const std::filesystem::path& file) : lockFile_(openLockFile(file)) {
    if (!lockFile_.valid()) return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point giveUp = Clock::now() + std::chrono::milliseconds(kPatienceMs);
    for (;;) {
        if (::flock(lockFile_.get(), LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || Clock::now() >= giveUp) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace win16
