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

// A new lock file is made 0644, readable by all, and opened for reading only (flock needs no
// more): it holds nothing, and a lock file that root made in a user's folder (a run with sudo)
// must not lock that user out of his own settings. An existing one keeps its mode, since a
// change would go to every name of its inode.
int createLockFile(const std::filesystem::path& name) {
    int fd = ::open(name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // The umask may have taken bits away; its owner gives them back, and for others it stays.
    if (fd >= 0) ::fchmod(fd, 0644);
    return fd;
}

// Without blocking, as a FIFO in its place would wait for a writer that never comes; only a
// regular file of one name, since a second name (a hard link to the profile file) would be
// shared with whatever the lock file is also.
int openExistingLockFile(const std::filesystem::path& name) {
    FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1) {
        errno = EPERM;
        return -1;
    }
    return fd.release();
}

int openLockFile(const std::filesystem::path& file) {
    std::filesystem::path name = file;
    name.replace_filename("." + file.filename().string() + ".lock");
    // Twice: a lock file removed between the two opens is made anew.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = createLockFile(name);
        if (fd >= 0 || errno != EEXIST) return fd;
        fd = openExistingLockFile(name);
        if (fd >= 0 || errno != ENOENT) return fd;
    }
    return -1;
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
