// The guard's cover over the whole root window: in the Composite overlay window, above every
// window any client maps or raises, with a black window of ours on the root under it; on the
// root itself where the server has no overlay or a compositing manager paints it. It shows the
// desktop as it was when the lock began (a pixmap on the server) until the drawing process
// covers it, black after that, and holds the window the drawing process draws in.
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "win16/display/x11/x11_connection.h"
#include "win16/display/x11/x11_kept_window.h"

namespace win16::guard {

class GuardCover {
public:
    // Captures the root window into a pixmap, then covers the screen with it.
    explicit GuardCover(X11Connection& connection);
    ~GuardCover();
    GuardCover(const GuardCover&) = delete;
    GuardCover& operator=(const GuardCover&) = delete;

    // A child of the cover as large as it, with no background of its own.
    ::Window drawingWindow() const { return drawing_->id(); }
    // The desktop picture, None once dropped.
    Pixmap desktop() const { return desktop_; }
    // Black from now on, where nothing is drawn.
    void dropDesktop();
    // The drawing window shows its background again (what a dead drawing process left goes).
    void clearDrawing();

    enum class Outcome { NotMine, Handled, DrawingWindowRemade, Resized };
    // Keeps every window of it, the overlay included, as it was made, and as large as the root
    // window. DrawingWindowRemade: another client destroyed it and it has a new id; Resized:
    // the root window changed size.
    Outcome handle(const XEvent& event);

private:
    void takeOverlay();

    X11Connection& connection_;
    Rect size_;  // the root window's
    Pixmap desktop_ = None;
    ::Window overlay_ = None;
    std::unique_ptr<X11KeptWindow> backstop_;  // under the overlay; only with one
    std::unique_ptr<X11KeptWindow> picture_;
    std::unique_ptr<X11KeptWindow> drawing_;
};

}  // namespace win16::guard
