// Runs a piece of test code as a task on a fresh headless platform, in this process: for the
// platform's own tests, which need no program globals.
#pragma once

#include <functional>

#include "win16/display/headless/script.h"
#include "win16/runtime/session.h"

namespace tivoran::test {

struct PlatformRun {
    win16::SessionOptions options;
    win16::Script script;

    PlatformRun();
    // Runs `task` as the task's entry function; its return value is the exit status, or 3 when
    // the script ends while the task still waits.
    int run(std::function<int()> task);
};

}  // namespace tivoran::test
