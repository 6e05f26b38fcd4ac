// Forking and executing the programs' binaries.
#include "support/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace tivoran::test {

// A child process is forked with its stderr on a pipe, and this function then replaces it by the
// program; the parent gathers the pipe's text until every write end is closed and only then
// collects the exit status. A program that cannot be executed shows up as status 127.
void execBinary(const std::string& binary, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env) {
    std::vector<std::string> storage;
    for (const auto& [k, v] : env) storage.push_back(k + "=" + v);
    if (const char* home = std::getenv("HOME"); home && !env.count("HOME")) storage.push_back(std::string("HOME=") + home);
    std::vector<char*> envp, argv;
    // Pointers are taken only when storage is complete, since a growing vector moves its strings
    // and would leave earlier pointers dangling.
    for (std::string& s : storage) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string program = binary;
    argv.push_back(program.data());
    std::vector<std::string> argStorage = args;
    for (std::string& a : argStorage) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
}

ProcessResult runBinary(const std::string& binary, const std::vector<std::string>& args,
                        const std::map<std::string, std::string>& env) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 0);
        ::dup2(devnull, 1);
        execBinary(binary, args, env);
    }
    ::close(pipeFds[1]);
    // Reading comes before waitpid, because a child that filled the pipe would otherwise block and
    // never exit.
    ProcessResult result;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) result.errors.append(buffer, std::size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Death by a signal is reported as the shell does it: SIGKILL, 9, gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

ProcessResult runSaverBinary(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    return runBinary(TIVORAN_BINARY, args, env);
}

}  // namespace tivoran::test
