// The X11 display: the screen of a real X server. In saver mode the full-screen window is a
// cover that no other client can take away (in the Composite overlay window where it can be)
// with the keyboard and pointer grabbed, or a window that XScreenSaver gives us; in
// configuration mode each top-level window is an X window of its own.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "win16/display/cover_signal.h"
#include "win16/display/display.h"
#include "win16/display/termination_signals.h"
#include "win16/display/x11/x11_blank_cursor.h"
#include "win16/display/x11/x11_connection.h"
#include "win16/display/x11/x11_copies_in_flight.h"
#include "win16/display/x11/x11_cover_window.h"
#include "win16/display/x11/x11_host_window.h"
#include "win16/display/x11/x11_image.h"
#include "win16/display/x11/x11_input_grab.h"
#include "win16/display/x11/x11_poller.h"
#include "win16/display/x11/x11_scaled_screen.h"
#include "win16/display/x11/x11_top_level_window.h"

namespace win16 {

// Opens the display that DISPLAY names, with the window of XSCREENSAVER_WINDOW as the saver's
// when it names one; null and a message in `error` when it cannot.
std::unique_ptr<Display> openX11Display(const std::string& monitor, std::optional<int> scale, std::string& error);

class X11Display : public Display {
public:
    struct Options {
        bool sharedMemory = true;  // false: plain XPutImage, as for a remote server
        std::string monitor;       // WIN16_MONITOR: a monitor's name, "all", empty for the primary one
        std::optional<int> scale;  // WIN16_SCALE; none: from Xft.dpi
        // Another program's window to show the saver window in, without grabs: the screen
        // then has its size and shows what it showed. None: a cover window of our own.
        ::Window hostWindow = None;
    };
    static std::unique_ptr<X11Display> open(const std::string& name, const Options& options, std::string& error);
    ~X11Display() override;

    int width() const override { return width_; }
    int height() const override { return height_; }
    // The shared-memory image, where the server's pixels are the framebuffer's.
    std::uint32_t* screenMemory() override { return image_.pixels(); }
    void captureDesktop(Framebuffer& screen) override;
    // The desktop around the program's windows is the server's to show, not ours.
    void repaintDesktop(Framebuffer&, const Rect&) override {}
    // Keeps `screen` to repaint what the server asks for again (Expose): it must be the
    // platform's screen, which outlives every wait.
    void present(const Framebuffer& screen, const Region& damaged) override;
    // The saver window's fills go as fill requests and, in a cover of our own, its moves as
    // copies inside the server; the configuration-mode windows take pixels.
    void presentDamage(const Framebuffer& screen, const ScreenDamage& damage) override;
    // Throws RunStopped: 0 after SIGTERM or SIGINT, 2 when the server went away. Returns once
    // the server has read what was presented from the screen's memory.
    void wait(std::optional<std::uint64_t> deadline, InputEvents& events) override;
    std::uint64_t now() override;
    std::time_t wallClock() override { return std::time(nullptr); }
    void setCursorVisible(bool visible) override;
    Point pointerPosition() override;
    void warpPointer(Point p) override;
    void topLevelsChanged(const std::vector<TopLevelInfo>& topLevels) override;
    bool grabInput() override;

    // For tests: the X windows that show the program, and a wait until the server has carried
    // out every request made so far (another client sees the result only then).
    ::Window coverWindow() const { return cover_ ? cover_->id() : None; }
    void sync() { if (!connection_->lost()) XSync(connection_->display(), False); }
    ::Window windowOf(WORD handle) const;
    bool sharedMemory() const { return image_.shared(); }

private:
    X11Display(std::unique_ptr<X11Connection> connection, const Options& options, const X11Placement& placement);
    void waitForInput(std::optional<std::uint64_t> deadline, InputEvents& events);
    void handle(XEvent& event, InputEvents& events);
    void pointerEvent(const XEvent& event, InputEvents& events);
    Point screenPoint(::Window window, unsigned long serial, int x, int y, int xRoot, int yRoot) const;
    Point rootToScreen(int xRoot, int yRoot) const;
    void exposed(const XExposeEvent& event);
    void lostInCopy(const XGraphicsExposeEvent& event);
    void copy(const ServerStep& move);
    void followFocus(InputEvents& events);
    // The steps in their order on the saver window, then the pixels.
    void show(const Framebuffer& screen, std::span<const ServerStep> steps, const Region& pixels);
    void showOnServer(const Framebuffer& screen, const Region& area);
    void showTopLevels(const std::vector<TopLevelInfo>& topLevels);
    void restack(const std::vector<::Window>& topFirst);
    void coverScreen();
    void exposeWholeSaverWindow();
    X11TopLevelWindow* topLevelOf(::Window window) const;

    // First made, last gone: SIGPIPE stays ignored until the connection is closed.
    TerminationSignals signals_;
    std::unique_ptr<X11Connection> connection_;
    // The screen is the monitor divided by the scale, shown enlarged: in saver mode all of it,
    // in configuration mode each window.
    X11Placement placement_;
    int width_, height_;
    std::chrono::steady_clock::time_point opened_;
    X11Poller poller_;
    X11BlankCursor blank_;
    X11Image image_;
    std::unique_ptr<X11ScaledScreen> scaled_;  // what enlarges the screen onto our windows, at a scale above 1
    GC gc_;
    X11InputGrab grab_;
    ::Window hostWindow_;
    std::unique_ptr<X11SaverWindow> cover_;  // the saver window's X window while it is shown
    std::map<WORD, std::unique_ptr<X11TopLevelWindow>> windows_;
    std::vector<::Window> stacking_;  // the mapped top-level windows, top first, as last restacked
    const Framebuffer* screen_ = nullptr;
    Region exposed_;  // screen pixels the server asked for again
    X11CopiesInFlight copies_;
    bool cursorVisible_ = true;
    CoverSignal coverSignal_;  // told once the saver window covers the screen
    bool covered_ = false;
    struct Warp {
        unsigned long serial;
        Point to;
    };
    std::optional<Warp> warp_;  // a warp whose own MotionNotify has not come yet
    bool focusEventsCame_ = false;  // the X focus came to or left one of our windows
    bool focusHere_ = true;         // what the platform was last told: the program has the input
};

}  // namespace win16
