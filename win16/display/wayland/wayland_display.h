// The Wayland display: the saver over a Wayland session. The screen is one output, shown on
// that output's cover surface; the saver's window takes the session lock (or, without one, an
// overlay cover) to cover the screen. Configuration mode stays on X11.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "win16/display/cover_signal.h"
#include "win16/display/desktop_picture.h"
#include "win16/display/display.h"
#include "win16/display/event_loop.h"
#include "win16/display/guard_link.h"
#include "win16/display/wayland/wayland_connection.h"
#include "win16/display/wayland/wayland_cover.h"
#include "win16/display/wayland/wayland_reader.h"
#include "win16/display/wayland/wayland_seat.h"

namespace win16 {

// Opens the compositor that WAYLAND_DISPLAY names; `monitor` (WIN16_MONITOR) names the output
// that is the screen, empty for the first; the screen is that output's size divided by `scale`
// (WIN16_SCALE; none: the output's own scale), each of its pixels shown as a block; `desktop`
// (WIN16_DESKTOP) is what the intro starts from instead of the output's picture (none: that
// picture, or the desktop colour where the compositor gives none); `guard`: the lock's guard, when
// one runs this process. Null and one line in `error` when it cannot.
std::unique_ptr<Display> openWaylandDisplay(const std::string& monitor, std::optional<int> scale,
                                            const std::optional<DesktopSource>& desktop, GuardLink* guard,
                                            std::string& error);

class WaylandDisplay : public Display {
public:
    ~WaylandDisplay() override;

    int width() const override { return width_; }
    int height() const override { return height_; }
    // The screen's pixels are the display's: the desktop's picture goes into them before the
    // lock, the cover shows it from there, and the platform finds it there at the capture, with
    // no second copy of the frame.
    std::uint32_t* screenMemory() override { return screenPixels_.row(0); }
    // The picture taken just before the lock (after it the output shows our surfaces), already
    // in the screen's pixels and shown.
    void captureDesktop(Framebuffer& screen) override;
    // The saver covers every output: no desktop shows around its windows.
    void repaintDesktop(Framebuffer&, const Rect&) override {}
    void presentDamage(const Framebuffer& screen, const ScreenDamage& damage) override;
    // Throws RunStopped: 0 after a termination signal, 2 when the compositor went away.
    void wait(std::optional<std::uint64_t> deadline, InputEvents& events) override;
    std::uint64_t now() override { return loop_.now(); }
    std::time_t wallClock() override { return EventLoop::wallClock(); }
    void setCursorVisible(bool visible) override { seat_->setCursorVisible(visible); }
    Point pointerPosition() override;
    bool pointerKnown() override { return seat_->pointer().has_value(); }
    // Locks the session (or covers every output); false when the compositor refused.
    bool coverScreen() override;
    // After a wake, the password given: the session is the user's again.
    void uncoverScreen() override;

private:
    friend std::unique_ptr<Display> openWaylandDisplay(const std::string&, std::optional<int>,
                                                       const std::optional<DesktopSource>&, GuardLink*, std::string&);
    WaylandDisplay(std::unique_ptr<WaylandConnection> connection, WaylandOutput& screenOutput,
                   std::optional<int> scale, std::optional<DesktopSource> desktop, GuardLink* guard);
    // The platform's screen on `output`: its mode divided by `scale`, else by its own scale.
    static std::pair<int, int> screenSizeOn(const WaylandOutput& output, std::optional<int> scale);
    // A Terminate from the guard is a signal handed on.
    void takeGuardRecords(InputEvents& events);
    // Waits until the reader has read something (then dispatched), or `deadline` (none: no
    // limit); false on a termination signal.
    bool sleep(std::optional<std::uint64_t> deadline);
    // Hands what the reader has read to its listeners; stops the run when the connection broke.
    void dispatch();
    // Fills the screen's pixels, once, with the desktop of WIN16_DESKTOP, else what the screen's
    // output shows now (the desktop colour where it cannot be copied within a few frames). The
    // copy's buffer, read, is what it returns, for the cover's first frame.
    std::unique_ptr<WaylandShmBuffer> takeDesktop();
    void showScreenOn(WaylandOutput& output);
    void stopOnSignal(InputEvents& events);
    // Ends the run, the session left locked, for the guard's new drawing process of the new
    // screen size, when one is due and the lock's.
    void handOverIfDue();
    void endCover();
    [[noreturn]] void lost();

    EventLoop loop_;  // first made, last gone
    std::unique_ptr<WaylandConnection> connection_;
    std::unique_ptr<WaylandReader> reader_;  // reads the connection; dispatches the seat's events
    WaylandOutput* screenOutput_;
    std::optional<int> scale_;  // WIN16_SCALE's
    std::optional<DesktopSource> desktop_;
    int width_, height_;
    std::pair<int, int> outputGives_;  // the screen size that the screen's output gave when last told
    bool newScreenDue_ = false;        // a new mode or scale of it gives a screen of another size
    std::unique_ptr<WaylandSeat> seat_;
    std::unique_ptr<WaylandCover> cover_;
    CoverSignal coverSignal_;
    Framebuffer screenPixels_;  // lent to the platform's screen
    bool desktopTaken_ = false;
    bool wokenBySignal_ = false;  // a signal came and was handed to the saver as a key
    bool keepLocked_ = false;     // the run ends without the password: the session stays locked
    // The lock's guard, which starts a new saver should this one die: a signal then only ever
    // wakes. It is told of the cover, and its records are read, from the first picture on.
    GuardLink* guard_;
    bool guardRecords_ = false;
    std::vector<guard::InputRecord> records_;
};

}  // namespace win16
