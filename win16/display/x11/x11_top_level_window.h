// One top-level window of the program in configuration mode, as an ordinary X window at its
// place, or where a window manager puts it: no window-manager decorations (the platform draws its caption), transient for its
// owner, named after its caption, and a close button that asks the program to close it.
#pragma once

#include <X11/Xlib.h>

#include <deque>
#include <optional>
#include <string>

#include "win16/display/display.h"
#include "win16/display/x11/x11_connection.h"
#include "win16/display/x11/x11_placement.h"

namespace win16 {

class X11TopLevelWindow {
public:
    // Created unmapped; `update` gives it its place, name and visibility. A popup (a menu, a
    // dropped list) is override-redirect, as X programs' menus are: a window manager would
    // place it on its own, and one that places windows itself would put it far from what
    // opened it.
    X11TopLevelWindow(X11Connection& connection, const X11Placement& placement, bool popup);
    ~X11TopLevelWindow();
    X11TopLevelWindow(const X11TopLevelWindow&) = delete;
    X11TopLevelWindow& operator=(const X11TopLevelWindow&) = delete;

    ::Window id() const { return window_; }
    // `owner` is the owner's X window, None without one.
    void update(const TopLevelInfo& info, ::Window owner);
    const Rect& rect() const { return places_.back().rect; }
    int scale() const { return placement_.scale; }
    // The screen pixels that a rectangle of the window shows.
    Rect toScreen(const Rect& windowArea) const;
    // Where a pointer at `inWindow` was on the screen when the server sent an event with this
    // serial: a pointer event made before our latest move reached the server still belongs to
    // the old place, or a dragged window would run away from the pointer.
    Point toScreen(unsigned long serial, Point inWindow) const;
    // The window manager (or the server) has shown it: only now can it take the focus, which
    // it takes when it becomes the active window.
    void mapped();
    // Where the screen has to have the window after a ConfigureNotify or ReparentNotify of its
    // own: a window manager put it elsewhere than the program last asked (one that places
    // windows itself, as XWayland's compositors do). The window shows that place of the screen
    // from now on; nothing when the event says the window is where it was asked.
    std::optional<Rect> placedElsewhere(const XEvent& event);
    void setCursor(Cursor cursor);
    bool isCloseRequest(const XEvent& event) const;

private:
    void setNames(const std::string& ansiTitle);
    void setFixedSize(const Rect& onServer);
    Rect onServer(const Rect& r) const;
    Rect shownAt(Point onRoot) const;
    void takeFocusIfWanted();

    struct Place {
        unsigned long serial;  // the first request made with the window there
        Rect rect;
        Point onRoot;  // the X window's corner there
    };
    // The newest place, with the few before it that events may still answer.
    void remember(const Place& place);

    X11Connection& connection_;
    const X11Placement placement_;
    ::Window window_;
    std::deque<Place> places_;
    std::optional<std::string> title_;
    ::Window owner_ = None;
    ::Window parent_;  // the root, or a window manager's frame
    bool visible_ = false;
    bool active_ = false;
    bool mapped_ = false;
    bool focusWanted_ = false;
};

}  // namespace win16
