// Runs a piece of test code as a task on a fresh headless platform, in this process: for the
// platform's own tests, which need no program globals.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win16/display/headless/script.h"
#include "support/temp_folder.h"
#include "win16/runtime/session.h"

namespace tivoran::test {

struct PlatformRun {
    // The profile folder, shared by the copies of one run.
    std::shared_ptr<TempFolder> profileFolder = std::make_shared<TempFolder>();
    win16::SessionOptions options;
    win16::Script script;

    PlatformRun();
    PlatformRun(int width, int height);  // a screen of that size
    // Runs `task` as the task's entry function; its return value is the exit status, or 3 when
    // the script ends while the task still waits.
    int run(std::function<int()> task);
};

// Adds the commands `step` milliseconds apart from `start` on; the time of the last.
std::uint64_t addSpaced(win16::Script::Builder& script, const std::vector<std::string>& commands,
                        std::uint64_t step, std::uint64_t start = 0);

// The system font's cell height, measured once on a headless platform: where the items of a
// list in that font lie.
int systemFontHeight();

}  // namespace tivoran::test
