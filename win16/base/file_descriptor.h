// An open file descriptor that closes itself when it goes.
#pragma once

#include <unistd.h>

#include <utility>

namespace win16 {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // False when closing reports an error (a write that the disk refused at the last moment).
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }
    // Hands the descriptor over to the caller, who closes it.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

}  // namespace win16
