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

// A round asks only for what is still missing, so a grab won early is held through the retries.
bool X11InputGrab::acquire(const std::function<bool(int milliseconds)>& pause) {
    ::Display* d = connection_.display();
    const unsigned pointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    // Each status is overwritten by a refusal before a message below reads it.
    int keyboardStatus = GrabSuccess, pointerStatus = GrabSuccess;
    bool stopped = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    for (;;) {
        if (!keyboard_) {
            keyboardStatus = XGrabKeyboard(d, connection_.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
            keyboard_ = keyboardStatus == GrabSuccess;
        }
        if (!pointer_) {
            // Without a confining window the pointer moves freely, and without a grab cursor each
            // window under the root keeps showing its own.
            pointerStatus = XGrabPointer(d, connection_.root(), False, pointerEvents, GrabModeAsync, GrabModeAsync,
                                         None, None, CurrentTime);
            pointer_ = pointerStatus == GrabSuccess;
        }
        // The clock is read after the tries, so both devices are asked for at least once; at 15 ms
        // a pause, 4000 ms allow some 267 rounds.
        if ((keyboard_ && pointer_) || std::chrono::steady_clock::now() >= deadline) break;
        if (!pause(kRetryMs)) {
            stopped = true;
            break;
        }
    }
    // A requested stop is no failure and stays silent. The pointer may have been won alone, so
    // release() has to give it back.
    if (!keyboard_) {
        if (!stopped)
            std::fprintf(stderr, "win16: cannot grab the keyboard for the saver: %s\n", grabFailure(keyboardStatus));
        release();
        return false;
    }
    if (!pointer_)
        std::fprintf(stderr, "win16: cannot grab the pointer for the saver (%s); going on with the keyboard\n",
                     grabFailure(pointerStatus));
    return true;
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
