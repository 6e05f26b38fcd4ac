// The guard is found beside this program (the build tree) or at its installed place relative
// to it, never through PATH: what runs as the lock's holder is what was installed with it.
#include "win16/runtime/lock_guard.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "win16/base/visible_text.h"

namespace win16 {
namespace {

int ownProgram = -1;
// The guard's libraries, connection, pipes, socket and pidfd, with room to spare: below this
// it could not start, or not start a drawing process, after the launcher was told nothing.
constexpr rlim_t kDescriptorsNeeded = 64;

std::filesystem::path findGuard() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path folder = self.parent_path();
    for (const std::filesystem::path& place : {folder / TIVORAN_GUARD_NAME, folder / TIVORAN_GUARD_INSTALLED})
        if (::access(place.c_str(), X_OK) == 0) return place;
    return folder / TIVORAN_GUARD_INSTALLED;
}

int refuse(const std::string& message) {
    std::fprintf(stderr, "win16: %s\n", visibleText(message).c_str());
    return 2;
}

}  // namespace

// Above stderr, where a launcher that closed stdout (xautolock does) would otherwise put it.
void keepOwnProgram() {
    const int fd = ::open("/proc/self/exe", O_PATH | O_CLOEXEC);
    if (fd < 0 || fd > 2) {
        ownProgram = fd;
        return;
    }
    ownProgram = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
}

int becomeGuard(GuardedDisplay display, int argc, char** argv) {
    rlimit descriptors{};
    if (::getrlimit(RLIMIT_NOFILE, &descriptors) == 0 && descriptors.rlim_cur < kDescriptorsNeeded)
        return refuse("the lock's guard needs " + std::to_string(kDescriptorsNeeded) +
                      " file descriptors, the limit is " + std::to_string(descriptors.rlim_cur));
    if (ownProgram < 0) return refuse("cannot open the saver's own program for the lock's guard");
    const std::filesystem::path guard = findGuard();
    const std::string fd = std::to_string(ownProgram);
    std::vector<char*> args{const_cast<char*>(guard.c_str()),
                            const_cast<char*>(display == GuardedDisplay::X11 ? "x11" : "wayland"),
                            const_cast<char*>(fd.c_str())};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    ::fcntl(ownProgram, F_SETFD, 0);
    ::execv(guard.c_str(), args.data());
    const int error = errno;
    ::fcntl(ownProgram, F_SETFD, FD_CLOEXEC);
    return refuse("cannot lock the screen without its guard " + guard.string() + ": " + std::strerror(error));
}

}  // namespace win16
