// The saver's hold on the keyboard and the pointer, so that no key or click reaches another
// program while it runs. Another program may hold a grab for a moment (a menu, a drag), so a
// refused grab is tried again for a few seconds.
#pragma once

#include <functional>

#include "win16/display/x11/x11_connection.h"

namespace win16 {

class X11InputGrab {
public:
    explicit X11InputGrab(X11Connection& connection) : connection_(connection) {}
    ~X11InputGrab() { release(); }
    X11InputGrab(const X11InputGrab&) = delete;
    X11InputGrab& operator=(const X11InputGrab&) = delete;

    // Grabs both, trying again after `pause(kRetryMs)` while one is refused, until kDeadlineMs
    // have passed since the first try; `pause` returns false to give up at once (the run is
    // being stopped). A brief grab of another program then costs the saver a few milliseconds,
    // not a second. False, with one
    // line on stderr, when the keyboard could not be had; a pointer that stays taken is told
    // on stderr but does not stop the saver, whose wake-up needs only one of them.
    bool acquire(const std::function<bool(int milliseconds)>& pause);
    // One try at each that is not held yet: true once it is. A refusal is told by
    // keyboardRefused() and pointerRefused(), one line each.
    bool tryKeyboard();
    bool tryPointer();
    void keyboardRefused() const;
    void pointerRefused() const;
    void release();
    bool active() const { return keyboard_; }
    bool pointerHeld() const { return pointer_; }

    static constexpr int kRetryMs = 15;
    static constexpr int kDeadlineMs = 4000;

private:
    X11Connection& connection_;
    bool keyboard_ = false;
    bool pointer_ = false;
    int keyboardStatus_ = GrabSuccess;
    int pointerStatus_ = GrabSuccess;
};

}  // namespace win16
