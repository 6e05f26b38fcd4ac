// Runs the saver on a headless screen in a child process, so that each run starts with the
// program's globals at zero as a new task does. Checks made inside the run (script calls)
// report through the child's exit status.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/temp_folder.h"
#include "win16/display/headless/script.h"
#include "win16/runtime/session.h"
#include "win16/task/platform.h"

namespace tivoran::test {

struct SaverRun {
    std::string commandLine = "/s";
    win16::SessionOptions options;
    win16::Script script;
    HINSTANCE previousInstance;
    // Runs after SaverMain has returned, while the platform still exists.
    std::function<void(WORD exitCode)> afterMain;

    SaverRun();
    // The exit status of the run; a failed check inside the child fails the calling test.
    int run();
    // The trace of the last run, one call a line.
    std::string trace() const;

private:
    TempFolder folder_;
};

std::string readFile(const std::filesystem::path& path);

}  // namespace tivoran::test
