// The lock file is ".NAME.lock" beside the profile file NAME and stays there: removing it
// would let a writer lock a file that the next writer no longer finds.
#include "win16/kernel/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace win16 {
namespace {

// Read-only and readable by all: it holds nothing, and a lock file that root made in a user's
// folder (a run with sudo) must not lock that user out of his own settings.
int openLockFile(const std::filesystem::path& file) {
    std::filesystem::path name = file;
    name.replace_filename("." + file.filename().string() + ".lock");
    int fd = ::open(name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    // The umask may have taken bits away; its owner gives them back, and for others it stays.
    if (fd >= 0) ::fchmod(fd, 0644);
    return fd;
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
