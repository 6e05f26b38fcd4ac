// One window of the saver's cover, kept as it was made whatever another client does to it:
// mapped again when unmapped, put back when moved, resized or reparented, raised when covered
// or restacked, its shapes reset when another client cuts them, made anew when destroyed.
#pragma once

#include <X11/Xlib.h>

#include "win16/base/geometry.h"
#include "win16/display/x11/x11_connection.h"

namespace win16 {

class X11KeptWindow {
public:
    // An override-redirect child of `parent` at `place`, mapped on top. `black`: the server
    // paints it black; otherwise it has no background and shows what we draw. `eventMask`:
    // what it asks for besides what keeping it needs. `picture`: a background shown first.
    X11KeptWindow(X11Connection& connection, ::Window parent, const Rect& place, bool black, long eventMask,
                  Cursor cursor, Pixmap picture = None);
    ~X11KeptWindow();
    X11KeptWindow(const X11KeptWindow&) = delete;
    X11KeptWindow& operator=(const X11KeptWindow&) = delete;

    // Made anew in a parent that is gone already (the overlay destroyed with it), it exists
    // only once remakeIn() has made it again.
    ::Window id() const { return window_; }
    void setCursor(Cursor cursor);
    // The server paints `picture` where the window is exposed from now on (None: back to what
    // it was made with), also in a window made anew; what shows now stays.
    void setBackground(Pixmap picture);
    void moveTo(const Rect& place);
    // Back on top of its siblings, also when no VisibilityNotify told us it is not.
    void raise();
    // Its parent was made anew (the overlay window, destroyed by another client).
    void remakeIn(::Window parent);

    // True when the event was about this window, which is then as it should be again (a
    // window made anew is exposed when the server maps it).
    bool handle(const XEvent& event);

    // For a window kept by other means (the overlay): asks for its shape events, and answers
    // one that cut its shape with the request that resets it (true when `event` was one).
    static void watchShape(::Display* d, ::Window window);
    static bool undoShape(::Display* d, ::Window window, const XEvent& event);

private:
    void make();
    void putBack();
    void raiseIfCovered();

    X11Connection& connection_;
    ::Window parent_;
    Rect place_;
    const bool black_;
    const long eventMask_;
    Cursor cursor_;
    Pixmap background_ = None;
    ::Window window_ = None;
};

}  // namespace win16
