// Saver mode on the X server: the whole screen in one saver window, whichever way it is shown
// (X11SaverWindow). Its steps go to the server as fills and, where the window allows, copies;
// what the server lost (an exposure, a copy's source it could not supply) is shown again.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <span>

#include "win16/display/cover_signal.h"
#include "win16/display/x11/x11_connection.h"
#include "win16/display/x11/x11_copies_in_flight.h"
#include "win16/display/x11/x11_mode.h"
#include "win16/display/x11/x11_saver_window.h"
#include "win16/display/x11/x11_screen_transfer.h"

namespace win16 {

class X11SaverScreen : public X11Mode {
public:
    // `width` and `height`: the screen's; `coverSignal` is told once the first picture is on
    // the screen.
    X11SaverScreen(X11Connection& connection, X11ScreenTransfer& transfer, std::unique_ptr<X11SaverWindow> window,
                   int width, int height, CoverSignal& coverSignal);

    bool takeInput(const std::function<bool(int milliseconds)>& pause) { return window_->takeInput(pause); }
    // The desktop has been read: the window goes up over it.
    void putUp();
    ::Window windowId() const { return window_->id(); }

    // Reads the desktop, then puts the window up.
    void captureDesktop(Framebuffer& screen) override;
    // The steps in their order, where the window takes them, then the pixels.
    void present(const Framebuffer& screen, const ScreenDamage& damage) override;
    // The program's dialogs are drawn into the saver window too.
    void topLevelsChanged(const std::vector<TopLevelInfo>&) override {}
    void setCursorVisible(bool visible) override { window_->setCursorVisible(visible); }
    std::optional<Point> pointerPosition() override { return window_->pointerPosition(); }
    void warpPointer(Point to) override { window_->warpPointer(to); }
    bool takesInput(const XEvent& event) const override { return !event.xany.send_event || window_->takesSentInput(); }
    Point screenPoint(const XEvent& event) const override;
    // Throws RunStopped with 0 when the window was destroyed under us.
    void handle(const XEvent& event, InputEvents& events) override;
    void settled(unsigned long processed, InputEvents& events) override;

private:
    void show(std::span<const ServerStep> steps, const Region& pixels);
    void copy(const ServerStep& move);
    void exposed(const Rect& area, unsigned long serial);
    void lostInCopy(const Rect& area, unsigned long serial);
    void exposeWhole();

    X11Connection& connection_;
    X11ScreenTransfer& transfer_;
    std::unique_ptr<X11SaverWindow> window_;
    int width_, height_;
    CoverSignal& coverSignal_;
    bool up_ = false;
    bool toldCovered_ = false;
    const Framebuffer* screen_ = nullptr;
    Region exposed_;  // screen pixels the server asked for again
    X11CopiesInFlight copies_;
};

}  // namespace win16
