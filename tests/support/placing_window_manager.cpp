// The manager's thread alone uses its connection once it runs. It redirects the root's
// substructure, so map and configure requests of the other clients come to it instead.
#include "support/placing_window_manager.h"

#include <poll.h>
#include <unistd.h>

namespace tivoran::test {

// Centres the windows of an X screen from a thread of its own. The constructor opens the
// connection, selects the redirect on the root and starts manage() last, which passes each event
// to handle(). That answers map and configure requests and keeps in asked_ the geometry a window
// had at its map request, which askedFor() reads from other threads under mutex_. The destructor
// wakes the thread through the pipe and joins it before it closes the connection the thread uses.
PlacingWindowManager::PlacingWindowManager(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    if (!display_ || ::pipe(stop_) != 0) return;
    width_ = DisplayWidth(display_, DefaultScreen(display_));
    height_ = DisplayHeight(display_, DefaultScreen(display_));
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureRedirectMask);
    // Waits until the server has the redirect, so a window mapped after the constructor returns
    // already goes through handle().
    XSync(display_, False);
    thread_ = std::thread([this] { manage(); });
}

PlacingWindowManager::~PlacingWindowManager() {
    if (thread_.joinable()) {
        ::write(stop_[1], "x", 1);
        thread_.join();
    }
    for (int fd : stop_)
        if (fd >= 0) ::close(fd);
    if (display_) XCloseDisplay(display_);
}

std::optional<win16::Rect> PlacingWindowManager::askedFor(::Window window) const {
    std::lock_guard lock(mutex_);
    auto asked = asked_.find(window);
    return asked != asked_.end() ? std::optional(asked->second) : std::nullopt;
}

void PlacingWindowManager::manage() {
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
    for (;;) {
        // Xlib may already have read events into its own queue, and poll() does not report those,
        // so the queue is emptied before each wait.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            handle(event);
        }
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
    }
}

void PlacingWindowManager::handle(const XEvent& event) {
    if (event.type == MapRequest) {
        const ::Window w = event.xmaprequest.window;
        ::Window root = None;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        if (!XGetGeometry(display_, w, &root, &x, &y, &width, &height, &border, &depth)) return;
        {
            // Recorded before the window is mapped, so whoever sees it mapped finds its entry. A
            // second map request overwrites the first.
            std::lock_guard lock(mutex_);
            asked_[w] = win16::Rect::ofSize(x, y, int(width), int(height));
        }
        // On a 1024x768 screen a 640x480 window goes to (192, 144); moved first, it never shows at
        // its old place.
        XMoveWindow(display_, w, (width_ - int(width)) / 2, (height_ - int(height)) / 2);
        XMapWindow(display_, w);
    } else if (event.type == ConfigureRequest) {
        const XConfigureRequestEvent& r = event.xconfigurerequest;
        XWindowChanges changes{};
        changes.x = r.x, changes.y = r.y, changes.width = r.width, changes.height = r.height;
        changes.border_width = r.border_width, changes.sibling = r.above, changes.stack_mode = r.detail;
        XWindowAttributes a{};
        // An unmapped window gets just what it asks for, so its map request later finds that
        // position.
        if (XGetWindowAttributes(display_, r.window, &a) && a.map_state != IsUnmapped) {
            const int width = (r.value_mask & CWWidth) ? r.width : a.width;
            const int height = (r.value_mask & CWHeight) ? r.height : a.height;
            changes.x = (width_ - width) / 2, changes.y = (height_ - height) / 2;
            // CWX and CWY are added so that a request for a new size alone centres the window
            // again too.
            XConfigureWindow(display_, r.window, unsigned(r.value_mask | CWX | CWY), &changes);
        } else {
            XConfigureWindow(display_, r.window, unsigned(r.value_mask), &changes);
        }
    }
    XFlush(display_);
}

}  // namespace tivoran::test
