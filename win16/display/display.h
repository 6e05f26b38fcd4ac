// The one narrow interface between the platform and a screen. The platform draws into the
// framebuffer; a display shows it, reads input and keeps time. The headless display is a
// complete screen in memory with virtual time; the X11 and Wayland displays are real ones.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win16/base/run_stopped.h"
#include "win16/display/framebuffer.h"
#include "win16/base/secret_memory.h"

namespace win16 {

enum class MouseButton { Left, Right, Middle };

struct InputEvent {
    // CloseRequest: the user closed a top-level window from outside the program (a window
    // manager's close button); it acts like the system menu's Close. Wheel: the mouse wheel
    // turned by `notches` where the pointer is (positive: away from the user, up). FocusLeft,
    // FocusReturned: the keyboard focus went to another program, and came back to one of the
    // program's windows. Moved: a window manager put top-level `window` elsewhere than the
    // program asked, its corner at `pos`; the program moves it there, so that the screen has
    // the windows where they show.
    enum class Kind {
        KeyDown, KeyUp, MouseMove, ButtonDown, ButtonUp, CloseRequest, Wheel, FocusLeft, FocusReturned, Moved
    };
    Kind kind = Kind::MouseMove;
    BYTE vk = 0;         // keys: the platform's virtual-key code
    BYTE character = 0;  // keys: the ANSI character the key types with the current modifiers, 0 if none
    bool alt = false;    // keys: Alt is held (a system key)
    Point pos;           // mouse, moves: screen pixels
    MouseButton button = MouseButton::Left;
    WORD window = 0;     // close requests, moves: the top-level window
    int notches = 0;     // the wheel

    static InputEvent key(Kind k, BYTE vk, BYTE character, bool alt) {
        InputEvent e;
        e.kind = k, e.vk = vk, e.character = character, e.alt = alt;
        return e;
    }
    static InputEvent mouse(Kind k, Point p, MouseButton b = MouseButton::Left) {
        InputEvent e;
        e.kind = k, e.pos = p, e.button = b;
        return e;
    }
    static InputEvent wheel(Point p, int notches) {
        InputEvent e;
        e.kind = Kind::Wheel, e.pos = p, e.notches = notches;
        return e;
    }
    static InputEvent closeRequest(WORD window) {
        InputEvent e;
        e.kind = Kind::CloseRequest, e.window = window;
        return e;
    }
    static InputEvent moved(WORD window, Point to) {
        InputEvent e;
        e.kind = Kind::Moved, e.window = window, e.pos = to;
        return e;
    }
    static InputEvent focus(Kind k) {
        InputEvent e;
        e.kind = k;
        return e;
    }
};

// What a wait delivers. Keys typed into a password field are among it: secret memory, of which
// a growing vector leaves no old copy behind.
using InputEvents = std::vector<InputEvent, SecretAllocator<InputEvent>>;

// A key that wakes the saver and types nothing (Shift pressed and let go): what a termination
// signal becomes while the screen is locked.
inline void appendWakingKey(InputEvents& events) {
    events.push_back(InputEvent::key(InputEvent::Kind::KeyDown, VK_SHIFT, 0, false));
    events.push_back(InputEvent::key(InputEvent::Kind::KeyUp, VK_SHIFT, 0, false));
}

// A top-level window as the display needs to know it: real displays give each one its own
// native window in configuration mode.
struct TopLevelInfo {
    WORD handle = 0;
    Rect rect;            // screen pixels
    std::string title;    // ANSI
    bool visible = false;
    bool active = false;
    WORD owner = 0;
    bool popup = false;   // no caption: a menu or a dropped list, which lies where the program puts it
};

class Display {
public:
    virtual ~Display() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // Memory for the screen's pixels where the display shows them from without a copy (X11's
    // shared-memory image): Framebuffer::strideFor(width()) pixels a row, height() rows, kept
    // until the display closes. Asked once, before the capture; null: the platform keeps the
    // pixels itself. The display writes into it only until the capture (the desktop's picture),
    // present only reads it, and a present that leaves the server reading it must be done
    // before wait() returns.
    virtual std::uint32_t* screenMemory() { return nullptr; }
    // Fills the framebuffer with what the screen shows before the program draws. Called once,
    // as late as the platform can: a saver window's coverScreen() comes first. The screen's
    // damage is all of it then; a display that shows these pixels already may take it away.
    virtual void captureDesktop(Framebuffer& screen) = 0;
    // Paints `area` of the framebuffer with the desktop again (a window that covered it went
    // away). A display that shows only the program's own windows, never the desktop around them,
    // may leave the pixels as they are.
    virtual void repaintDesktop(Framebuffer& screen, const Rect& area) = 0;
    // Shows the damaged parts of the framebuffer. A display whose server carries out the steps
    // itself (fills, moves) sends pixels for damage.pixels() alone; the others show damage.all().
    virtual void presentDamage(const Framebuffer& screen, const ScreenDamage& damage) = 0;
    // Waits for input until `deadline` (in now() milliseconds; none: no timer is pending) and
    // appends what arrived. May return with nothing at or after the deadline.
    virtual void wait(std::optional<std::uint64_t> deadline, InputEvents& events) = 0;
    // Milliseconds since the display opened; virtual time on the headless display.
    virtual std::uint64_t now() = 0;
    // Seconds since the epoch of the local clock.
    virtual std::time_t wallClock() = 0;

    virtual void setCursorVisible(bool) {}
    // Where the pointer is now, in screen pixels; the platform starts from there.
    virtual Point pointerPosition() { return {width() / 2, height() / 2}; }
    // False while the display cannot tell where the pointer is (a Wayland compositor tells only
    // once the pointer is over one of our surfaces): until its first report the platform makes
    // no pointer messages of its own, so that report is where the pointer starts.
    virtual bool pointerKnown() { return true; }
    virtual void warpPointer(Point) {}
    // The top-level windows changed (created, moved, shown, destroyed, activated).
    virtual void topLevelsChanged(const std::vector<TopLevelInfo>&) {}
    // The saver window is being made: from now on the screen and the input are the program's
    // alone, until uncoverScreen(). X11 draws into the window of the lock's guard, which holds
    // the grabs, once the desktop under it has been read; Wayland locks the session; the headless
    // screen is covered at once. False when it cannot be had (one line on stderr).
    virtual bool coverScreen() { return true; }
    // The saver window is gone: the screen and the input are the desktop's again.
    virtual void uncoverScreen() {}
};

}  // namespace win16
