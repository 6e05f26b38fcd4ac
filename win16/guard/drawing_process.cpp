// Starting the drawing process: fork, then in the child its socket end made inheritable, the
// signals as a new program expects them, and execveat() of the descriptor, so that every
// restart runs the file the lock started with, whatever is renamed over it meanwhile.
#include "win16/guard/drawing_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "win16/display/guard_protocol.h"

extern char** environ;

namespace win16::guard {
namespace {

// Told to the first process by its launcher, and acted on by the guard itself.
bool onlyForTheGuard(const char* entry) {
    for (const char* name : {"XSS_SLEEP_LOCK_FD=", "WIN16_DETACH=", "WIN16_GUARD_"})
        if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
    return false;
}

[[noreturn]] void becomeDrawingProcess(int program, char* const* argv, std::vector<std::string> environment,
                                       int socket, pid_t guard, bool dieWithGuard) {
    if (dieWithGuard && (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != guard)) ::_exit(127);
    ::fcntl(socket, F_SETFD, 0);
    environment.push_back(std::string(kSocketVariable) + "=" + std::to_string(socket));
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (!onlyForTheGuard(*e)) env.push_back(*e);
    for (std::string& e : environment) env.push_back(e.data());
    env.push_back(nullptr);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD}) std::signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    ::syscall(SYS_execveat, program, "", argv, env.data(), AT_EMPTY_PATH);
    ::_exit(127);
}

}  // namespace

std::unique_ptr<DrawingProcess> DrawingProcess::start(int program, char* const* argv,
                                                      const std::vector<std::string>& extra, bool dieWithGuard,
                                                      std::span<const std::byte> first, std::string& error) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        error = std::string("cannot make the drawing process's socket: ") + std::strerror(errno);
        return nullptr;
    }
    if (!first.empty() && ::send(pair[0], first.data(), first.size(), MSG_NOSIGNAL) != ssize_t(first.size())) {
        error = std::string("cannot hand the drawing process its settings: ") + std::strerror(errno);
        ::close(pair[0]);
        ::close(pair[1]);
        return nullptr;
    }
    const pid_t guard = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) becomeDrawingProcess(program, argv, extra, pair[1], guard, dieWithGuard);
    ::close(pair[1]);
    if (pid < 0) {
        error = std::string("cannot start the drawing process: ") + std::strerror(errno);
        ::close(pair[0]);
        return nullptr;
    }
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        error = std::string("cannot watch the drawing process: ") + std::strerror(errno);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(pair[0]);
        return nullptr;
    }
    ::fcntl(pair[0], F_SETFL, O_NONBLOCK);
    return std::unique_ptr<DrawingProcess>(new DrawingProcess(pid, pidfd, pair[0]));
}

DrawingProcess::~DrawingProcess() {
    kill();
    ::close(pidfd_);
    ::close(socket_);
}

bool DrawingProcess::send(const void* record, std::size_t size) {
    return ::send(socket_, record, size, MSG_NOSIGNAL | MSG_DONTWAIT) == ssize_t(size);
}

long DrawingProcess::receive(void* buffer) {
    return long(::recv(socket_, buffer, kRecordLimit, MSG_TRUNC | MSG_DONTWAIT));
}

int DrawingProcess::reap() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return status;
}

void DrawingProcess::kill() {
    if (reaped_) return;
    ::kill(pid_, SIGKILL);
    reap();
}

}  // namespace win16::guard
