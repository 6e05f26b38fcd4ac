// The running platform: one instance per task, holding every service's state. The API
// functions reach it through Platform::current(); a test makes a fresh one for each run, so
// nothing leaks from one run into the next.
//
// Where to start reading: runtime/session.cpp opens the display and runs the task;
// user/message_queue.cpp is the heart of the message loop; gdi/ draws into the one framebuffer
// that display/ shows.
#pragma once

#include <filesystem>
#include <memory>

#include "win16/display/framebuffer.h"
#include "win16/task/task_image.h"
#include "win16/task/trace.h"

namespace win16 {

class Display;
class Kernel;
class Resources;
class WindowManager;
class MessageQueue;
class Gdi;

struct PlatformOptions {
    std::filesystem::path profileDirectory;
    bool penWindows = false;
    // The task runs as a screen saver over the screen ("/s"): its profile files answer as they
    // were at their first read (ProfileRecall).
    bool saverRun = false;
};

// What the platform has handed out and not yet taken back.
struct ResourceCounts {
    int windows = 0;
    int classes = 0;
    int timers = 0;
    int gdiObjects = 0;
    int deviceContexts = 0;
    int procInstances = 0;
    int hooks = 0;
    friend bool operator==(const ResourceCounts&, const ResourceCounts&) = default;
};

class Platform {
public:
    Platform(const TaskImage& image, Display& display, PlatformOptions options);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    static Platform& current();
    static bool exists();

    Display& display() { return display_; }
    Framebuffer& screen() { return screen_; }
    // Reads the desktop into the screen the first time it is called, and only then: before the
    // first window is made (after the saver window's grab, so that the keyboard is held as
    // soon as possible), before drawing on the desktop, before the first present.
    void captureDesktop();
    const TaskImage& image() const { return image_; }
    const PlatformOptions& options() const { return options_; }

    Kernel& kernel() { return *kernel_; }
    Resources& resources() { return *resources_; }
    WindowManager& windows() { return *windows_; }
    MessageQueue& queue() { return *queue_; }
    Gdi& gdi() { return *gdi_; }

    ResourceCounts counts() const;
    // A full-screen topmost window was refused because the display could not give it the
    // screen (another program holds the keyboard): the run then ends with status 4.
    void noteCoverRefused() { coverRefused_ = true; }
    bool coverRefused() const { return coverRefused_; }
    // Shows what drawing changed on the screen; called whenever the program waits.
    void present();

private:
    const TaskImage& image_;
    Display& display_;
    PlatformOptions options_;
    Framebuffer screen_;
    bool desktopCaptured_ = false;
    bool presented_ = false;
    ScreenDamage presenting_;
    bool coverRefused_ = false;
    std::unique_ptr<Kernel> kernel_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Gdi> gdi_;
    std::unique_ptr<WindowManager> windows_;
    std::unique_ptr<MessageQueue> queue_;
    Platform* previous_;
};

}  // namespace win16
