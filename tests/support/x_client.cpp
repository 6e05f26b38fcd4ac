// The test's own X client, in plain Xlib.
#include "support/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <cstdlib>
#include <fstream>

#include "support/wait_until.h"

namespace tivoran::test {

namespace {
// Looks at an X server and acts on it through one Xlib connection, as an ordinary client would.
// Window searches walk the tree and keep viewable windows, and `coverWindow` builds on them
// together with `geometry` and the overlay window. Since windows can vanish between two requests,
// this handler swallows the X errors and the code relies on return values and zeroed structures
// instead. Methods that change something end with XSync, so the server has processed it before the
// test goes on.
int ignoreErrors(::Display*, XErrorEvent*) { return 0; }
}  // namespace

// Xlib has one error handler for the whole process, so the previous one is kept for the
// destructor; clients whose lifetimes overlap must end in reverse order.
XClient::XClient(const std::string& display)
    : display_(XOpenDisplay(display.c_str())), previousHandler_(XSetErrorHandler(ignoreErrors)) {}

XClient::~XClient() {
    // Closing syncs with the server, so late errors still meet the ignoring handler; it is put
    // back only afterwards.
    if (display_) XCloseDisplay(display_);
    XSetErrorHandler(previousHandler_);
}

win16::Framebuffer XClient::picture(::Window window) {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, window, &a);
    win16::Framebuffer f(a.width, a.height);
    XImage* image = XGetImage(display_, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    // XGetImage gives null on an X error, for example for a window that is not viewable; the
    // caller then gets the frame as constructed.
    if (!image) return f;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) f.at(x, y) = std::uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return f;
}

void XClient::paintWindow(::Window window, const win16::Framebuffer& picture) {
    const int screen = DefaultScreen(display_);
    const unsigned w = unsigned(picture.width()), h = unsigned(picture.height());
    Pixmap pixmap = XCreatePixmap(display_, window, w, h, unsigned(DefaultDepth(display_, screen)));
    XImage* image = XCreateImage(display_, DefaultVisual(display_, screen), unsigned(DefaultDepth(display_, screen)),
                                 ZPixmap, 0, nullptr, w, h, 32, 0);
    // XCreateImage worked out `bytes_per_line` itself, as it was passed 0. The buffer must come
    // from malloc, because XDestroyImage frees it along with the image.
    image->data = static_cast<char*>(std::malloc(std::size_t(image->bytes_per_line) * h));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) XPutPixel(image, x, y, picture.at(x, y));
    GC gc = XCreateGC(display_, pixmap, 0, nullptr);
    XPutImage(display_, pixmap, gc, image, 0, 0, 0, 0, w, h);
    XFreeGC(display_, gc);
    XDestroyImage(image);
    XSetWindowBackgroundPixmap(display_, window, pixmap);
    XClearWindow(display_, window);
    // The server keeps the pixmap's contents for as long as the window uses them as background, so
    // our handle can go at once.
    XFreePixmap(display_, pixmap);
    XSync(display_, False);
}

std::vector<::Window> XClient::shownWindows(::Window parent) {
    ::Window rootReturn, grandparent, *children = nullptr;
    unsigned count = 0;
    std::vector<::Window> shown;
    if (!XQueryTree(display_, parent, &rootReturn, &grandparent, &children, &count)) return shown;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable) shown.push_back(children[i]);
    }
    if (children) XFree(children);
    return shown;
}

::Window XClient::coverWindow() {
    const win16::Rect whole = geometry(root());
    // Each parent is searched from the bottom of its stack, so the lowest match wins. A window
    // that vanished leaves `a` zeroed and fails the override-redirect test.
    for (::Window parent : {overlayWindow(), root()}) {
        if (parent == None) continue;
        for (::Window w : shownWindows(parent)) {
            XWindowAttributes a{};
            XGetWindowAttributes(display_, w, &a);
            if (a.override_redirect && geometry(w) == whole) return w;
        }
    }
    return None;
}

// Asking for it maps it while we hold it: it is given back at once, and stays mapped only
// while another client holds it.
::Window XClient::overlayWindow() {
    int event = 0, error = 0;
    if (!XCompositeQueryExtension(display_, &event, &error)) return None;
    ::Window overlay = XCompositeGetOverlayWindow(display_, root());
    XCompositeReleaseOverlayWindow(display_, root());
    XSync(display_, False);
    return overlay;
}

::Window XClient::windowNamed(const std::string& utf8Name) {
    // A stack instead of recursion: each viewable window is compared, then queued for its own
    // children. Subtrees of unmapped windows are skipped, since nothing inside them can be
    // viewable.
    std::vector<::Window> pending{root()};
    while (!pending.empty()) {
        ::Window parent = pending.back(), rootReturn, grandparent, *children = nullptr;
        pending.pop_back();
        unsigned count = 0;
        if (!XQueryTree(display_, parent, &rootReturn, &grandparent, &children, &count)) continue;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable) continue;
            if (textProperty(children[i], "_NET_WM_NAME") == utf8Name) {
                ::Window found = children[i];
                // Leaving early bypasses the XFree below, so the list is released here, after the
                // window's id was copied out.
                XFree(children);
                return found;
            }
            pending.push_back(children[i]);
        }
        if (children) XFree(children);
    }
    return None;
}

::Window XClient::focus() {
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus;
}

::Window XClient::focusNewWindow() {
    // In the lower right corner, where it hides none of the program's windows.
    const win16::Rect screen = geometry(root());
    ::Window w = XCreateSimpleWindow(display_, root(), screen.right - 50, screen.bottom - 50, 50, 50, 0, 0, 0);
    XMapWindow(display_, w);
    XSync(display_, False);
    // XSetInputFocus fails with BadMatch on a window that is not viewable, and that error would be
    // swallowed here. A window manager may map the window some time after the request, hence the
    // wait.
    waitUntil([&] {
        XWindowAttributes a{};
        return XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable;
    });
    XSetInputFocus(display_, w, RevertToParent, CurrentTime);
    XSync(display_, False);
    return w;
}

::Window XClient::showPopup(const win16::Rect& place, std::uint32_t color) {
    XSetWindowAttributes a{};
    // Keeps a window manager from intercepting the map request, so place and stacking are exactly
    // what is asked for.
    a.override_redirect = True;
    a.background_pixel = color;
    ::Window w = XCreateWindow(display_, root(), place.left, place.top, unsigned(place.width()),
                               unsigned(place.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(display_, w);
    XSync(display_, False);
    return w;
}

// The position is relative to the parent and the size excludes the border; a vanished window gives
// an empty rectangle at 0, 0.
win16::Rect XClient::geometry(::Window window) {
    ::Window rootReturn;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    XGetGeometry(display_, window, &rootReturn, &x, &y, &w, &h, &border, &depth);
    return win16::Rect::ofSize(x, y, int(w), int(h));
}

std::string XClient::textProperty(::Window window, const char* property) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string text;
    // The length counts 32-bit units, so at most 4096 bytes are read. A missing property also
    // returns Success, but with format 0, and gives an empty text.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data && format == 8)
        text.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return text;
}

std::vector<long> XClient::longProperty(::Window window, const char* property) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const long* v = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items as longs
        values.assign(v, v + count);
    }
    if (data) XFree(data);
    return values;
}

// Probes by trying a grab and releasing it at once if it succeeds. The sync makes sure the release
// has been processed before another program tries. Only AlreadyGrabbed counts as held, not other
// refusals.
bool XClient::keyboardHeld() {
    const int status = XGrabKeyboard(display_, root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) XUngrabKeyboard(display_, CurrentTime);
    XSync(display_, False);
    return status == AlreadyGrabbed;
}

bool XClient::pointerHeld() {
    const int status = XGrabPointer(display_, root(), False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (status == GrabSuccess) XUngrabPointer(display_, CurrentTime);
    XSync(display_, False);
    return status == AlreadyGrabbed;
}

KeyCode XClient::bindKey(KeySym lower, KeySym upper) {
    int low = 0, high = 0, perKey = 0;
    XDisplayKeycodes(display_, &low, &high);
    KeySym* map = XGetKeyboardMapping(display_, KeyCode(low), high - low + 1, &perKey);
    KeyCode free = 0;
    for (int k = high; k >= low && !free; --k) {
        bool used = false;
        // The map holds `perKey` keysyms for each keycode from `low` on: with `low` 8 and `perKey`
        // 7, keycode 10 starts at index 14. A key is free only if all its entries are NoSymbol.
        for (int i = 0; i < perKey; ++i) used = used || map[(k - low) * perKey + i] != NoSymbol;
        if (!used) free = KeyCode(k);
    }
    XFree(map);
    if (!free) return 0;
    KeySym both[2] = {lower, upper};
    XChangeKeyboardMapping(display_, free, 2, both, 1);
    XSync(display_, False);
    return free;
}

bool XClient::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    // The qualifier is needed: a plain `waitUntil` would find this member and call itself forever.
    return test::waitUntil(condition, limit);
}

// Red follows the column, green the row and blue mixes both, each modulo 256. With seed 1, pixel
// (1, 2) gets red 7+1=8, green 10+3=13 and blue 3+11=14, so 0x080D0E.
win16::Framebuffer testPattern(int width, int height, std::uint32_t seed) {
    win16::Framebuffer f(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            f.at(x, y) = ((std::uint32_t(x * 7 + seed) & 0xFF) << 16) | ((std::uint32_t(y * 5 + seed * 3) & 0xFF) << 8) |
                         (std::uint32_t((x ^ y) + seed * 11) & 0xFF);
    return f;
}

// Pixels where `behind` and `front` agree prove nothing and are not counted. `front` does not
// limit the loops, so it must cover the area the other two share.
std::size_t pixelsShowingThrough(const win16::Framebuffer& shown, const win16::Framebuffer& behind,
                                 const win16::Framebuffer& front) {
    std::size_t n = 0;
    for (int y = 0; y < std::min(shown.height(), behind.height()); ++y)
        for (int x = 0; x < std::min(shown.width(), behind.width()); ++x)
            n += shown.at(x, y) == behind.at(x, y) && shown.at(x, y) != front.at(x, y);
    return n;
}

// A running total over all the process's writes, so take the difference of two calls; 0 if the
// entry can't be read.
double writtenBytes() {
    std::ifstream in("/proc/self/io");
    std::string key;
    double value = 0;
    while (in >> key >> value)
        if (key == "wchar:") return value;
    return 0;
}

}  // namespace tivoran::test
