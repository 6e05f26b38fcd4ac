// Another program on the test's X server: it paints the root window, looks at the screen and
// at the windows there, and reads their properties, as a user's other programs would see them.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "win16/display/framebuffer.h"

namespace tivoran::test {

// Windows may vanish while it looks at them: its X errors are ignored while it exists (Xlib's
// default handler would end the test).
class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    ::Display* display() const { return display_; }
    ::Window root() const { return DefaultRootWindow(display_); }
    bool connected() const { return display_ != nullptr; }

    // What the window (the screen, for the root) shows, as 0x00RRGGBB pixels.
    win16::Framebuffer picture(::Window window);
    win16::Framebuffer screen() { return picture(root()); }
    // Makes `picture` the window's background (the root window's), from the top-left corner.
    void paintWindow(::Window window, const win16::Framebuffer& picture);
    void paintRoot(const win16::Framebuffer& picture) { paintWindow(root(), picture); }

    // The viewable children of the root window (or of `parent`), from the bottom of the stack
    // to the top.
    std::vector<::Window> shownWindows() { return shownWindows(root()); }
    std::vector<::Window> shownWindows(::Window parent);
    // The viewable override-redirect window as large as the root window, None without one:
    // inside the Composite overlay window first, where a saver's cover lies above all others.
    ::Window coverWindow();
    // The Composite overlay window, which any client can ask for; None on a server without it.
    ::Window overlayWindow();
    // The viewable window whose _NET_WM_NAME is `utf8Name`, None without one; also inside a
    // window manager's frame.
    ::Window windowNamed(const std::string& utf8Name);
    win16::Rect geometry(::Window window);
    // The window that has the keyboard focus.
    ::Window focus();
    // Shows a window of its own and gives it the focus, as a user switching programs does.
    ::Window focusNewWindow();
    // Maps an override-redirect window of its own on top, all in `color`, as a notification
    // comes up; raising it again is the caller's.
    ::Window showPopup(const win16::Rect& place, std::uint32_t color);
    std::string textProperty(::Window window, const char* property);
    std::vector<long> longProperty(::Window window, const char* property);

    // Whether another client holds the keyboard (the pointer): a grab of this one's is refused.
    bool keyboardHeld();
    bool pointerHeld();

    // Puts the keysyms on a key the keyboard does not use yet, as a layout that has them does
    // (a German one for ä, say); 0 when no key is free.
    KeyCode bindKey(KeySym lower, KeySym upper);

    // Asks again every few milliseconds until `condition` holds or `limit` has passed.
    static bool waitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    ::Display* display_;
    XErrorHandler previousHandler_;
};

// A picture with a different colour in every pixel of a small area, so any shift shows.
win16::Framebuffer testPattern(int width, int height, std::uint32_t seed);

// How many pixels of `shown` have the colour of `behind` there, where `front` has another one:
// what a desktop painted behind a cover shows of itself.
std::size_t pixelsShowingThrough(const win16::Framebuffer& shown, const win16::Framebuffer& behind,
                                 const win16::Framebuffer& front);

// Bytes this process has written through system calls: to its X server's socket, in a test
// whose display runs in the test itself.
double writtenBytes();

}  // namespace tivoran::test
