// The descriptor is taken only when it is open and above stderr, so that a stale variable
// never closes one of ours. Detaching forks once: the parent waits for one byte on a pipe
// and leaves with _exit, touching nothing that the child goes on using.
#include "win16/display/cover_signal.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win16/base/visible_text.h"

namespace win16 {
namespace {

int sleepLockFromEnvironment() {
    const char* text = std::getenv("XSS_SLEEP_LOCK_FD");
    if (!text || !*text) return -1;
    int fd = -1;
    const char* end = text + std::strlen(text);
    auto [last, status] = std::from_chars(text, end, fd);
    if (status != std::errc{} || last != end || fd <= 2 || ::fcntl(fd, F_GETFD) == -1) {
        std::fprintf(stderr, "win16: XSS_SLEEP_LOCK_FD: '%s' is no open descriptor; ignored\n",
                     visibleText(text).c_str());
        return -1;
    }
    // No process we start holds it: its closing alone tells the launcher.
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

}  // namespace

CoverSignal::CoverSignal() : sleepLockFd_(sleepLockFromEnvironment()) {
    const char* detach = std::getenv("WIN16_DETACH");
    detach_ = detach && std::strcmp(detach, "1") == 0;
}

CoverSignal::~CoverSignal() {
    if (sleepLockFd_ >= 0) ::close(sleepLockFd_);
    if (waiting_ >= 0) ::close(waiting_);
}

void CoverSignal::detach() {
    if (!detach_) return;
    detach_ = false;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "win16: WIN16_DETACH: cannot detach; the saver runs on in the foreground\n");
        return;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child > 0) {
        ::close(pipe[1]);
        char word = 0;
        if (::read(pipe[0], &word, 1) == 1) ::_exit(0);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 2);
    }
    ::close(pipe[0]);
    if (child < 0) {
        ::close(pipe[1]);
        std::fprintf(stderr, "win16: WIN16_DETACH: cannot detach; the saver runs on in the foreground\n");
        return;
    }
    waiting_ = pipe[1];
    ::setsid();
}

void CoverSignal::covered() {
    if (told_) return;
    told_ = true;
    if (sleepLockFd_ >= 0) {
        ::close(sleepLockFd_);
        sleepLockFd_ = -1;
    }
    detach();
    if (waiting_ >= 0) {
        const char word = 1;
        if (::write(waiting_, &word, 1) != 1) {
            // The waiting process is gone already: nobody is left to tell.
        }
        ::close(waiting_);
        waiting_ = -1;
    }
    if (then_) then_();
}

}  // namespace win16
