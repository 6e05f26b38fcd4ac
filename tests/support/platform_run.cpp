// A task made of test code, on the headless platform.
#include "support/platform_run.h"

#include "resources/resource_files.h"
#include "shell/procedures.h"

namespace tivoran::test {

namespace {

// The platform enters a task through a plain function pointer, which cannot carry a closure.
// PlatformRun::run therefore leaves the address of its callable here, taskEntry calls it during
// the session, and the pointer is null again afterwards. There is one such pointer for the whole
// process, so runs must follow one another.
std::function<int()>* currentTask = nullptr;

WORD taskEntry(HINSTANCE, HINSTANCE, LPSTR, UINT) { return WORD((*currentTask)()); }

}  // namespace

PlatformRun::PlatformRun() {
    options.headless = true;
    options.width = 64;
    options.height = 48;
    options.desktop = win16::DesktopColor{0x008080};
    options.profileDirectory = profileFolder->path();
}

PlatformRun::PlatformRun(int width, int height) : PlatformRun() {
    options.width = width;
    options.height = height;
}

std::uint64_t addSpaced(win16::Script::Builder& script, const std::vector<std::string>& commands,
                        std::uint64_t step, std::uint64_t start) {
    // The time advances before it is used: with start 0 and step 100, three commands come at 100,
    // 200 and 300, and 300 is returned.
    for (const std::string& command : commands) script.at(start += step, command);
    return start;
}

int systemFontHeight() {
    static const int height = [] {
        int h = 0;
        PlatformRun().run([&] {
            HDC hdc = GetDC(HWND{});
            TEXTMETRIC tm{};
            GetTextMetrics(hdc, &tm);
            ReleaseDC(HWND{}, hdc);
            h = tm.tmHeight;
            return 0;
        });
        return h;
    }();
    return height;
}

int PlatformRun::run(std::function<int()> task) {
    currentTask = &task;
    // Replaces whatever options.script held, so commands belong in the script member, added before
    // this call.
    options.script = script;
    win16::TaskImage image{taskEntry, tivoranFiles(), tivoranProcedures()};
    int status = win16::runSession(options, image, "");
    currentTask = nullptr;
    return status;
}

}  // namespace tivoran::test
