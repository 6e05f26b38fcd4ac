// Grabbing on the root window: it is always viewable, so the grab can be had before the cover
// window is mapped, and every key and pointer event then comes to us relative to the root.
#include "win16/display/x11/x11_input_grab.h"

#include <chrono>
#include <cstdio>

namespace win16 {
namespace {

const char* grabFailure(int status) {
    switch (status) {
    case AlreadyGrabbed: return "another program holds it";
    case GrabFrozen: return "another program has frozen it";
    case GrabNotViewable: return "the root window is not viewable";
    case GrabInvalidTime: return "the grab came too late";
    default: return "the X server refused";
    }
}

}  // namespace

bool X11InputGrab::acquire(const std::function<bool(int milliseconds)>& pause) {
    bool stopped = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    for (;;) {
        tryKeyboard();
        tryPointer();
        if ((keyboard_ && pointer_) || std::chrono::steady_clock::now() >= deadline) break;
        if (!pause(kRetryMs)) {
            stopped = true;
            break;
        }
    }
    if (!keyboard_) {
        if (!stopped) keyboardRefused();
        release();
        return false;
    }
    if (!pointer_) pointerRefused();
    return true;
}

bool X11InputGrab::tryKeyboard() {
    if (keyboard_) return true;
    keyboardStatus_ =
        XGrabKeyboard(connection_.display(), connection_.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    return keyboard_ = keyboardStatus_ == GrabSuccess;
}

bool X11InputGrab::tryPointer() {
    if (pointer_) return true;
    const unsigned events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    pointerStatus_ = XGrabPointer(connection_.display(), connection_.root(), False, events, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime);
    return pointer_ = pointerStatus_ == GrabSuccess;
}

void X11InputGrab::keyboardRefused() const {
    std::fprintf(stderr, "win16: cannot grab the keyboard for the saver: %s\n", grabFailure(keyboardStatus_));
}

void X11InputGrab::pointerRefused() const {
    std::fprintf(stderr, "win16: cannot grab the pointer for the saver (%s); going on with the keyboard\n",
                 grabFailure(pointerStatus_));
}

void X11InputGrab::release() {
    if (!keyboard_ && !pointer_) return;
    if (!connection_.lost()) {
        ::Display* d = connection_.display();
        if (keyboard_) XUngrabKeyboard(d, CurrentTime);
        if (pointer_) XUngrabPointer(d, CurrentTime);
        // Ungrab requests wait in Xlib's buffer; until they are sent, other programs stay without
        // input.
        XFlush(d);
    }
    // Cleared on a lost connection too, so the destructor's call finds nothing left to do.
    keyboard_ = pointer_ = false;
}

}  // namespace win16
