// The exclusive hold on one profile file while a process changes it: an flock on a lock file
// beside it, since the file itself is replaced by every write and a lock on it would go with it.
#pragma once

#include <filesystem>

#include "win16/base/file_descriptor.h"

namespace win16 {

class ProfileLock {
public:
    // Waits for the lock on `file` (which need not exist) for at most kPatienceMs, so that a
    // holder stopped for good cannot hang every other writer.
    explicit ProfileLock(const std::filesystem::path& file);
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // False when the lock file could not be made (no such folder, no right to write there),
    // is anything but a regular file of one name, or the lock was not had in time.
    bool held() const { return held_; }

    static constexpr int kPatienceMs = 10000;

private:
    FileDescriptor lockFile_;
    bool held_ = false;
};

}  // namespace win16
