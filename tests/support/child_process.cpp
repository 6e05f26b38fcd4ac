// Forking, executing and reaping a background program.
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace tivoran::test {

// Starts programs by fork and exec with a prepared environment, collects their stderr through a
// pipe and reaps them. status_ stays empty until the child has been reaped; signal, waitFor and
// the destructor look at it first, because a reaped pid may by then belong to another process.
// waitFor and errors both drain the pipe. runToEnd wraps one child for a short run, and onPath
// searches PATH without starting anything.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
    return false;
}

ChildProcess::ChildProcess(std::vector<std::string> argv, std::map<std::string, std::string> env,
                           std::vector<int> inherit) {
    for (const char* name : {"HOME", "PATH"})
        if (const char* value = std::getenv(name); value && !env.count(name)) env[name] = value;
    // envp and args point into these strings, so both loops that take pointers run after the
    // strings are complete and will not move again.
    std::vector<std::string> storage;
    for (const auto& [k, v] : env) storage.push_back(k + "=" + v);
    std::vector<char*> envp, args;
    for (std::string& s : storage) envp.push_back(s.data());
    envp.push_back(nullptr);
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);

    int fds[2];
    // Without a pipe pid_ stays -1, and started() is false.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 0);
        ::dup2(devnull, 1);
        ::dup2(fds[1], 2);
        for (int fd : inherit) ::fcntl(fd, F_SETFD, 0);
        // Descriptors the test runner itself left open do not belong to the child.
        for (int fd = 3; fd < 1024; ++fd)
            if (std::find(inherit.begin(), inherit.end(), fd) == inherit.end()) ::close(fd);
        ::execvpe(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // The read end must not block, or a silent child would hold up waitFor beyond its limit.
    errorPipe_ = fds[0];
    ::fcntl(errorPipe_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
    if (started() && !status_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (errorPipe_ >= 0) ::close(errorPipe_);
}

void ChildProcess::signal(int number) {
    if (started() && !status_) ::kill(pid_, number);
}

std::optional<int> ChildProcess::waitFor(std::chrono::milliseconds limit) {
    if (!started()) return -1;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!status_) {
        // Drained while waiting, as a child facing a full pipe would block in its write and never
        // end.
        readErrors();
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // A child ended by SIGKILL, signal 9, gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Fetches what the child wrote between the last read and its end.
    readErrors();
    return status_;
}

const std::string& ChildProcess::errors() {
    readErrors();
    return errors_;
}

void ChildProcess::readErrors() {
    if (errorPipe_ < 0) return;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(errorPipe_, buffer, sizeof buffer)) > 0) errors_.append(buffer, std::size_t(n));
}

int runToEnd(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             std::chrono::milliseconds limit) {
    // If the limit passes, the destructor kills the helper on return.
    ChildProcess child(argv, env);
    return child.waitFor(limit).value_or(-1);
}

}  // namespace tivoran::test
