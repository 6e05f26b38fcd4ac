// Configuration mode on the X server: each top-level window of the program as an X window of its
// own, stacked as the platform stacks them, moved where a window manager puts them, deactivated
// when the X focus goes to another client.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <memory>

#include "win16/display/x11/x11_blank_cursor.h"
#include "win16/display/x11/x11_connection.h"
#include "win16/display/x11/x11_mode.h"
#include "win16/display/x11/x11_placement.h"
#include "win16/display/x11/x11_pointer.h"
#include "win16/display/x11/x11_screen_transfer.h"
#include "win16/display/x11/x11_top_level_window.h"

namespace win16 {

class X11ConfigurationWindows : public X11Mode {
public:
    X11ConfigurationWindows(X11Connection& connection, const X11Placement& placement, X11ScreenTransfer& transfer,
                            X11Pointer& pointer, const X11BlankCursor& blank, bool cursorVisible);

    // For tests: the X window that shows a top-level window.
    ::Window windowOf(WORD handle) const;

    void captureDesktop(Framebuffer& screen) override { transfer_.readMonitor(connection_.root(), screen); }
    // Each window takes the pixels of its rectangle.
    void present(const Framebuffer& screen, const ScreenDamage& damage) override;
    void topLevelsChanged(const std::vector<TopLevelInfo>& topLevels) override;
    void setCursorVisible(bool visible) override;
    std::optional<Point> pointerPosition() override { return pointer_.position(); }
    void warpPointer(Point to) override { pointer_.warp(to); }
    // A window shows the screen from its rectangle's corner, enlarged, the one it had when the
    // server sent the event.
    Point screenPoint(const XEvent& event) const override;
    void handle(const XEvent& event, InputEvents& events) override;
    // Tells the program when the focus went to another client or came back.
    void settled(unsigned long processed, InputEvents& events) override;

private:
    void show(const Region& area);
    void restack(const std::vector<::Window>& topFirst);
    X11TopLevelWindow* topLevelOf(::Window window) const;

    X11Connection& connection_;
    const X11Placement placement_;
    X11ScreenTransfer& transfer_;
    X11Pointer& pointer_;
    const X11BlankCursor& blank_;
    bool cursorVisible_;
    std::map<WORD, std::unique_ptr<X11TopLevelWindow>> windows_;
    std::vector<::Window> stacking_;  // the mapped top-level windows, top first, as last restacked
    const Framebuffer* screen_ = nullptr;
    Region exposed_;  // screen pixels the server asked for again
    bool focusEventsCame_ = false;  // the X focus came to or left one of our windows
    bool focusHere_ = true;         // what the platform was last told: the program has the input
};

}  // namespace win16
