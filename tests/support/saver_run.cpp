// Forking a headless saver run and collecting its result.
#include "support/saver_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "resources/resource_files.h"
#include "shell/procedures.h"
#include "shell/startup.h"

namespace tivoran::test {

namespace {

// Each run gets a forked child, which plays the script against the saver and leaves with a status;
// the parent waits and turns that status into a return value or a test failure. The child works on
// its own copy of memory, so the parent learns of the run through the exit status and through
// files such as the trace.
constexpr int kChildFailed = 99;

SaverRun* activeRun = nullptr;

WORD entryWithChecks(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, UINT showState) {
    WORD exitCode = SaverMain(instance, previous, commandLine, showState);
    if (activeRun && activeRun->afterMain) activeRun->afterMain(exitCode);
    return exitCode;
}

}  // namespace

SaverRun::SaverRun() {
    options.headless = true;
    options.profileDirectory = folder_.path() / "profile";
    options.tracePath = (folder_.path() / "trace.txt").string();
    options.desktop = win16::DesktopColor{0x008080};
}

int SaverRun::run() {
    // Without this, a run that dies before it writes a trace would show the trace of the run
    // before.
    std::filesystem::remove(options.tracePath);
    // Text still buffered at the fork would be printed twice, once by each process.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = ::fork();
    if (child == 0) {
        activeRun = this;
        options.script = script;
        win16::TaskImage image{entryWithChecks, tivoranFiles(), tivoranProcedures()};
        int status = win16::runSession(options, image, commandLine, previousInstance);
        // _exit neither flushes stdio nor runs destructors, so the child must flush here, and the
        // temporary folder is left for the parent to remove.
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure() ? kChildFailed : status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) {
        ADD_FAILURE() << "the saver run ended by signal " << WTERMSIG(status);
        return -1;
    }
    int code = WEXITSTATUS(status);
    if (code == kChildFailed) ADD_FAILURE() << "a check inside the saver run failed (see above)";
    return code;
}

std::string SaverRun::trace() const { return readFile(options.tracePath); }

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace tivoran::test
