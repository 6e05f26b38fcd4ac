// PTRACE_O_TRACEEXIT stops the tracee in exit_group, after its destructors and frees and
// before the kernel takes its memory away; /proc/PID/mem reads it there.
#include "support/memory_at_exit.h"

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <set>
#include <sstream>

#include "support/saver_run.h"

namespace tivoran::test {
namespace {

constexpr unsigned long kLargestMapping = 1ul << 30;

// Waits for the next stop or end of a traced process (only those: the test's other children,
// such as xdotool, are waited for by whoever started them); 0, with every one killed, after
// `deadline`.
pid_t waitForTraced(const std::set<pid_t>& traced, int& status, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        for (pid_t pid : traced)
            if (::waitpid(pid, &status, WNOHANG | __WALL) == pid) return pid;
        if (std::chrono::steady_clock::now() >= deadline) {
            for (pid_t pid : traced) ::kill(pid, SIGKILL);
            for (pid_t pid : traced) ::waitpid(pid, &status, __WALL);
            return 0;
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
    // The processes it starts (the saver's drawing process under its lock's guard) are followed
    // too, and each one's memory is read as it exits.
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
             (void*)(long)(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL | PTRACE_O_TRACEFORK | PTRACE_O_TRACEEXEC));
    if (running) *running = child;
    std::set<pid_t> traced{child};
    std::set<pid_t> started;  // new ones whose first stop has not come yet
    ::ptrace(PTRACE_CONT, child, nullptr, nullptr);
    for (;;) {
        const pid_t pid = waitForTraced(traced, status, deadline);
        if (pid == 0) {
            status = SIGKILL;  // as killed
            break;
        }
        if (!WIFSTOPPED(status)) {
            traced.erase(pid);
            if (pid == child) break;
            continue;
        }
        int signal = 0;
        const int event = status >> 16;
        if (event == PTRACE_EVENT_EXIT) {
            out.memory += writableMemoryOf(pid);
        } else if (event == PTRACE_EVENT_FORK) {
            unsigned long born = 0;
            ::ptrace(PTRACE_GETEVENTMSG, pid, nullptr, &born);
            traced.insert(pid_t(born));
            started.insert(pid_t(born));
            if (running) *running = pid_t(born);
        } else if (event == 0 && WSTOPSIG(status) == SIGSTOP && started.erase(pid)) {
            // a new process, stopped as it starts under the trace
        } else if (event == 0) {
            signal = WSTOPSIG(status);  // the program's own signal, passed on
        }
        ::ptrace(PTRACE_CONT, pid, nullptr, (void*)(long)signal);
    }
    out.result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    out.result.errors = readFile(errorsFile);
    return out;
}

}  // namespace tivoran::test
