// The X11 display: the screen of a real X server. In saver mode the full-screen window is the
// one the lock's guard gives us (the guard keeps it, holds the grabs and hands their input on),
// or a window that XScreenSaver gives us; in configuration mode each top-level window is an X
// window of its own. The display itself is the
// event loop; each mode is a part of its own (X11SaverScreen, X11ConfigurationWindows).
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>

#include "win16/display/cover_signal.h"
#include "win16/display/display.h"
#include "win16/display/event_loop.h"
#include "win16/display/guard_link.h"
#include "win16/display/x11/x11_blank_cursor.h"
#include "win16/display/x11/x11_configuration_windows.h"
#include "win16/display/x11/x11_connection.h"
#include "win16/display/x11/x11_guard_window.h"
#include "win16/display/x11/x11_placement.h"
#include "win16/display/x11/x11_pointer.h"
#include "win16/display/x11/x11_saver_screen.h"
#include "win16/display/x11/x11_saver_window.h"
#include "win16/display/x11/x11_screen_transfer.h"

namespace win16 {

// Opens the display that DISPLAY names, with the window of XSCREENSAVER_WINDOW as the saver's
// when it names one, or the window of the lock's guard when `guard` links this process to one;
// null and a message in `error` when it cannot.
std::unique_ptr<Display> openX11Display(const std::string& monitor, std::optional<int> scale, GuardLink* guard,
                                        std::string& error);

class X11Display : public Display {
public:
    struct Options {
        bool sharedMemory = true;  // false: plain XPutImage, as for a remote server
        std::string monitor;       // WIN16_MONITOR: a monitor's name, "all", empty for the primary one
        std::optional<int> scale;  // WIN16_SCALE; none: from Xft.dpi
        // Another program's window to show the saver window in, without grabs: the screen
        // then has its size and shows what it showed.
        ::Window hostWindow = None;
        // The lock's guard, which holds the grabs and hands their input on, and the window and
        // desktop it gave (WIN16_GUARD_WINDOW, WIN16_GUARD_DESKTOP).
        GuardLink* guard = nullptr;
        X11GuardWindow::Ids guardIds;
    };
    static std::unique_ptr<X11Display> open(const std::string& name, const Options& options, std::string& error);
    ~X11Display() override;

    int width() const override { return placement_.width(); }
    int height() const override { return placement_.height(); }
    // The shared-memory image, where the server's pixels are the framebuffer's.
    std::uint32_t* screenMemory() override { return transfer_.image().pixels(); }
    void captureDesktop(Framebuffer& screen) override;
    // The desktop around the program's windows is the server's to show, not ours.
    void repaintDesktop(Framebuffer&, const Rect&) override {}
    // Keeps `screen` to repaint what the server asks for again (Expose): it must be the
    // platform's screen, which outlives every wait.
    void presentDamage(const Framebuffer& screen, const ScreenDamage& damage) override;
    // Throws RunStopped: 0 after SIGTERM, SIGINT or SIGHUP (under a guard they only wake the
    // saver), 2 when the server or the guard went away.
    // Returns once the server has read what was presented from the screen's memory.
    void wait(std::optional<std::uint64_t> deadline, InputEvents& events) override;
    std::uint64_t now() override { return loop_.now(); }
    std::time_t wallClock() override { return EventLoop::wallClock(); }
    void setCursorVisible(bool visible) override;
    Point pointerPosition() override;
    void warpPointer(Point p) override;
    void topLevelsChanged(const std::vector<TopLevelInfo>& topLevels) override;
    // The saver window in the guard's window or XScreenSaver's, whose owners hold the input; it
    // goes up once the desktop under it has been read. Throws RunStopped with 2 with neither.
    bool coverScreen() override;
    void uncoverScreen() override;

    // For tests: the X windows that show the program, and a wait until the server has carried
    // out every request made so far (another client sees the result only then).
    ::Window coverWindow() const { return saver_ ? saver_->windowId() : None; }
    void sync() { if (!connection_->lost()) XSync(connection_->display(), False); }
    ::Window windowOf(WORD handle) const { return windows_.windowOf(handle); }
    bool sharedMemory() { return transfer_.image().shared(); }

private:
    X11Display(std::unique_ptr<X11Connection> connection, const Options& options, const X11Placement& placement);
    void waitForInput(std::optional<std::uint64_t> deadline, InputEvents& events);
    void handle(XEvent& event, InputEvents& events);
    std::unique_ptr<X11SaverWindow> makeSaverWindow();
    // A termination signal: the end of the run, or under a guard a key that wakes the saver.
    void signalled(InputEvents& events);
    // The guard's records, as the X events they stand for.
    void takeGuardInput(InputEvents& events);
    // The saver screen while the screen is covered, else the configuration-mode windows.
    X11Mode& mode() { return saver_ ? static_cast<X11Mode&>(*saver_) : windows_; }

    EventLoop loop_;  // first made, last gone
    std::unique_ptr<X11Connection> connection_;
    // The screen is the monitor divided by the scale, shown enlarged: in saver mode all of it,
    // in configuration mode each window.
    X11Placement placement_;
    X11BlankCursor blank_;
    X11ScreenTransfer transfer_;
    X11Pointer pointer_;
    ::Window hostWindow_;
    GuardLink* guard_;
    const X11GuardWindow::Ids guardIds_;
    bool guardInput_ = false;  // the saver window shows: the guard's input is taken from now on
    std::vector<guard::InputRecord> guardRecords_;
    CoverSignal coverSignal_;  // told once the saver window covers the screen
    bool cursorVisible_ = true;
    bool desktopRead_ = false;
    X11ConfigurationWindows windows_;
    std::unique_ptr<X11SaverScreen> saver_;
};

}  // namespace win16
