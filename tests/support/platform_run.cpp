// A task made of test code, on the headless platform.
#include "support/platform_run.h"

#include "resources/resource_files.h"
#include "shell/procedures.h"

namespace tivoran::test {

namespace {

std::function<int()>* currentTask = nullptr;

WORD taskEntry(HINSTANCE, HINSTANCE, LPSTR, UINT) { return WORD((*currentTask)()); }

}  // namespace

PlatformRun::PlatformRun() {
    options.headless = true;
    options.width = 64;
    options.height = 48;
    options.desktop = win16::DesktopColor{0x008080};
    options.profileDirectory = std::filesystem::temp_directory_path() / "tivoran-platform-test-unused";
}

int PlatformRun::run(std::function<int()> task) {
    currentTask = &task;
    options.script = script;
    win16::TaskImage image{taskEntry, tivoranFiles(), tivoranProcedures()};
    int status = win16::runSession(options, image, "");
    currentTask = nullptr;
    return status;
}

}  // namespace tivoran::test
