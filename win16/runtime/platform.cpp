// Building and tearing down a task's platform, in the order its services depend on each other:
// start-up work, above every service it builds, while the header is the task's, below them.
#include "win16/task/platform.h"

#include <cassert>
#include <utility>

#include "win16/gdi/gdi.h"
#include "win16/kernel/kernel.h"
#include "win16/resources/resources.h"
#include "win16/runtime/export_check.h"
#include "win16/user/builtin_classes.h"
#include "win16/user/message_queue.h"
#include "win16/user/window_manager.h"

namespace win16 {

namespace {

Platform* currentPlatform = nullptr;

// In the display's own memory where it has some to show the screen from, so that the screen is
// the one copy of the pixels.
Framebuffer makeScreen(Display& display) {
    if (std::uint32_t* pixels = display.screenMemory()) return Framebuffer::onLentMemory(display.width(), display.height(), pixels);
    return Framebuffer(display.width(), display.height());
}

}  // namespace

Platform::Platform(const TaskImage& image, Display& display, PlatformOptions options)
    : image_(image),
      display_(display),
      options_(std::move(options)),
      screen_(makeScreen(display)),
      previous_(currentPlatform) {
    currentPlatform = this;
    PlatformWork setup;
    try {
        kernel_ = std::make_unique<Kernel>(options_);
        resources_ = std::make_unique<Resources>(image_);
        checkExports(resources_->module(), image_.procedures);
        gdi_ = std::make_unique<Gdi>(screen_);
        windows_ = std::make_unique<WindowManager>(*this);
        queue_ = std::make_unique<MessageQueue>(*this);
        registerBuiltInClasses(*windows_);
    } catch (...) {
        // A task that cannot start (a malformed resource script, a missing export) leaves no
        // platform behind.
        currentPlatform = previous_;
        throw;
    }
}

Platform::~Platform() {
    PlatformWork teardown;
    queue_.reset();
    windows_.reset();
    gdi_.reset();
    resources_.reset();
    kernel_.reset();
    currentPlatform = previous_;
}

Platform& Platform::current() {
    assert(currentPlatform && "no task is running on the platform");
    return *currentPlatform;
}

bool Platform::exists() { return currentPlatform != nullptr; }

ResourceCounts Platform::counts() const {
    ResourceCounts c;
    c.windows = windows_->windowCount();
    c.classes = windows_->classCount();
    c.timers = queue_->timerCount();
    c.gdiObjects = gdi_->objectCount();
    c.deviceContexts = gdi_->dcCount();
    c.procInstances = kernel_->procInstanceCount();
    c.hooks = queue_->hookCount();
    return c;
}

void Platform::captureDesktop() {
    if (std::exchange(desktopCaptured_, true)) return;
    // All of it is new to the display, unless it shows the picture already.
    screen_.damage(screen_.bounds());
    display_.captureDesktop(screen_);
}

void Platform::present() {
    captureDesktop();
    screen_.takeDamage(presenting_);
    // The first reaches the display even when it shows everything already (Wayland's cover shows
    // the desktop's picture from the lock on): from there on the program's windows show.
    if (presenting_.empty() && presented_) return;
    presented_ = true;
    display_.presentDamage(screen_, presenting_);
}

}  // namespace win16
