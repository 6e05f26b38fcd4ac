// The run-time start-up code: from the process's arguments and environment to the program's
// entry function and back to an exit status.
#include "win16/runtime/session.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include "win16/base/secret_memory.h"
#include "win16/base/visible_text.h"
#include "win16/display/guard_link.h"
#include "win16/display/headless/scripted_display.h"
#include "win16/display/wayland/wayland_display.h"
#include "win16/display/x11/x11_display.h"
#include "win16/kernel/kernel.h"
#include "win16/runtime/lock_guard.h"
#include "win16/task/platform.h"
#include "win16/user/window_tree.h"

extern char** environ;

namespace win16 {

namespace {

constexpr WORD kInstance = 0x1F0E;

class PlatformScriptHost : public ScriptHost {
public:
    const Framebuffer& screen() override { return Platform::current().screen(); }
    std::string windowTree() override { return formatWindowTree(Platform::current().windows()); }
    void runAsProgram(const std::function<void(ScriptHost&)>& code) override {
        ProgramCallback program;
        code(*this);
    }
};

// Only a compositor that does not answer leaves the choice to XWayland: one that answers but
// cannot lock says why rather than run where no key reaches the saver. Under a guard the
// guard's choice holds: its X11 lock gives a window.
bool choosesWayland(const SessionOptions& o, const GuardLink* guard) {
    if (guard) return !std::getenv(guard::kWindowVariable);
    return o.wayland && (!o.x11Fallback || waylandCompositorAnswers());
}

std::unique_ptr<Display> openDisplay(const SessionOptions& o, GuardLink* guard, ScriptHost& host,
                                     std::string& error) {
    if (choosesWayland(o, guard)) return openWaylandDisplay(o.monitor, o.scale, o.desktop, guard, error);
    if (!o.headless) return openX11Display(o.monitor, o.scale, guard, error);
    std::time_t start = o.startTime ? *o.startTime : std::time(nullptr);
    Framebuffer desktop = makeDesktop(o.width, o.height, o.desktop ? *o.desktop : DesktopSource{});
    return std::make_unique<ScriptedDisplay>(o.width, o.height, std::move(desktop), start, *o.script, host);
}

void tell(const std::string& message) { std::fprintf(stderr, "win16: %s\n", visibleText(message).c_str()); }

int fail(const std::string& message) {
    tell(message);
    return 2;
}

}  // namespace

int runSession(const SessionOptions& options, const TaskImage& image, const std::string& commandLine,
               HINSTANCE previousInstance) {
    std::string error;
    Tracer tracer;
    if (!options.tracePath.empty() && !tracer.open(options.tracePath))
        return fail("WIN16_TRACE: cannot append to '" + options.tracePath + "'");
    if (!tracer.faults().parse(options.faults, error)) return fail(error);
    // The drawing process of a lock that a guard holds.
    std::unique_ptr<GuardLink> guard =
        !options.headless && isSaverRun(commandLine) ? GuardLink::fromEnvironment(error) : nullptr;
    if (!error.empty()) return fail(error);
    PlatformScriptHost host;
    std::unique_ptr<Display> display = openDisplay(options, guard.get(), host, error);
    if (!display) return fail(error);

    setActiveTracer(&tracer);
    int status;
    try {
        Platform platform(image, *display, {options.profileDirectory, options.penWindows, isSaverRun(commandLine)});
        if (guard) {
            // Started again after a crash, the drawing process opens the lock with what the
            // lock's first one read, whatever control.ini holds now; the first one hands its
            // reading to the guard once its saver window shows.
            ProfileRecall& recall = platform.kernel().profileRecall();
            if (std::optional<SecretText> kept = guard->takeSettings()) recall.seed(*kept);
            guard->settingsFrom([&recall] { return recall.exportTexts(); });
        }
        std::string line = commandLine;
        status = image.entry(HINSTANCE(kInstance), previousInstance, line.data(), SW_SHOWNORMAL);
        platform.present();
        // The program's own status would tell a launcher that the saver ran and was woken.
        if (platform.coverRefused()) status = kScreenNotCovered;
        if (const std::string* failure = tracer.failure()) status = fail(*failure);
    } catch (const RunStopped& stop) {
        if (!stop.message.empty()) tell(stop.message);
        status = stop.status;
    }
    if (guard) guard->settingsFrom({});  // the platform that answered is gone
    setActiveTracer(nullptr);
    return status;
}

bool isSaverRun(const std::string& commandLine) {
    for (const char* text : {"/s", "-s", "s"})
        if (commandLine.size() == std::strlen(text) &&
            std::equal(commandLine.begin(), commandLine.end(), text,
                       [](char a, char b) { return std::tolower((unsigned char)a) == b; }))
            return true;
    return false;
}

namespace {

// A saver run over the screen of our own is held by the guard, which runs this program again
// as its drawing process; XScreenSaver holds the lock of its window itself.
std::optional<GuardedDisplay> guardedDisplay(const SessionOptions& o, const std::string& commandLine) {
    if (o.headless || !isSaverRun(commandLine) || std::getenv(guard::kSocketVariable)) return std::nullopt;
    if (choosesWayland(o, nullptr)) return GuardedDisplay::Wayland;
    const char* host = std::getenv("XSCREENSAVER_WINDOW");
    if (host && *host) return std::nullopt;
    return GuardedDisplay::X11;
}

int runFromCommandLine(int argc, char** argv, const TaskImage& image) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    std::string error;
    std::optional<SessionOptions> options = readEnvironment(environ, error, isSaverRun(commandLine));
    if (!options) return fail(error);
    if (const std::optional<GuardedDisplay> lock = guardedDisplay(*options, commandLine)) return becomeGuard(*lock, argc, argv);
    if (options->profileDirectory.empty())
        tell("no profile folder (neither WIN16_DIR, an absolute XDG_CONFIG_HOME nor HOME is set): the "
             "saver runs with its defaults and stores nothing");
    return runSession(*options, image, commandLine);
}

}  // namespace

// Before anything else the process is made private: a screen saver takes passwords in every
// mode (the change-password dialog too), and whatever attaches to it while it is still
// dumpable stays attached. The task's memory is clean once it has run; the C library's exit
// handlers would now bind the shared libraries' exit code lazily, and each binding saves the
// vector registers (which hold the last texts copied, a password's among them) onto the stack.
// The task ends without them.
void RunTask(int argc, char** argv, const TaskImage& image) {
    makeProcessPrivate();
    keepOwnProgram();
    const int status = runFromCommandLine(argc, argv, image);
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();  // the exit handlers would have run it
#endif
    std::_Exit(status);
}

}  // namespace win16
