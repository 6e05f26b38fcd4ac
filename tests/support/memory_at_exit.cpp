// PTRACE_O_TRACEEXIT stops the tracee in exit_group, after its destructors and frees and
// before the kernel takes its memory away; /proc/PID/mem reads it there.
#include "support/memory_at_exit.h"

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "support/saver_run.h"

namespace tivoran::test {
namespace {

constexpr unsigned long kLargestMapping = 1ul << 30;

// Waits for the next stop or the end of `child`; false, with the child killed, after `deadline`.
bool waitForChild(pid_t child, int& status, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const pid_t got = ::waitpid(child, &status, WNOHANG);
        if (got == child) return true;
        if (got < 0) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        ::usleep(1000);
    }
}

}  // namespace

// Every mapping that the program may have written: writable ones, and anonymous ones that
// have been made read-only since.
std::string writableMemoryOf(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    const int mem = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (mem < 0) return {};
    std::string memory;
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, name;
        fields >> range >> perms >> offset >> device >> inode;
        std::getline(fields >> std::ws, name);
        if (perms[0] != 'r' || name == "[vvar]" || name == "[vsyscall]") continue;
        if (perms[1] != 'w' && !name.empty() && name[0] != '[') continue;
        const std::size_t dash = range.find('-');
        const unsigned long begin = std::stoul(range.substr(0, dash), nullptr, 16);
        const unsigned long end = std::stoul(range.substr(dash + 1), nullptr, 16);
        // Reserved address space (a sanitizer's shadow memory) is no memory the program wrote.
        if (end - begin > kLargestMapping) continue;
        std::string part(end - begin, '\0');
        ssize_t n = ::pread(mem, part.data(), part.size(), off_t(begin));
        if (n > 0) memory.append(part, 0, std::size_t(n));
    }
    ::close(mem);
    return memory;
}

MemoryAtExit runAndReadMemoryAtExit(const std::string& binary, const std::vector<std::string>& args,
                                    const std::map<std::string, std::string>& env, const std::string& errorsFile,
                                    std::chrono::milliseconds limit, std::atomic<pid_t>* running) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    MemoryAtExit out;
    const pid_t child = ::fork();
    if (child == 0) {
        const int errors = ::open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 0);
        ::dup2(devnull, 1);
        ::dup2(errors, 2);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        // A sanitized build's leak check cannot run under ptrace and would fail the run.
        std::map<std::string, std::string> traced = env;
        traced.emplace("ASAN_OPTIONS", "detect_leaks=0");
        execBinary(binary, args, traced);
    }
    int status = 0;
    ::waitpid(child, &status, 0);  // stopped at its exec
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, (void*)(long)(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
    if (running) *running = child;
    int signal = 0;
    for (;;) {
        ::ptrace(PTRACE_CONT, child, nullptr, (void*)(long)signal);
        if (!waitForChild(child, status, deadline) || !WIFSTOPPED(status)) break;
        signal = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
            out.memory = writableMemoryOf(child);
        else
            signal = WSTOPSIG(status);  // the program's own signal, passed on
    }
    out.result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    out.result.errors = readFile(errorsFile);
    return out;
}

}  // namespace tivoran::test
