// The least an X client can do per clock tick, for bench/x11_figures.sh: one small window that
// is sent one image of the saver's default text box (18 x 18 pixels, 1,296 bytes) four times a
// second, each at once, and nothing else. Its CPU time per second is the floor under any
// program that shows a change at that rate.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    const int screen = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, 64, 64, 0, 0, 0);
    XMapWindow(d, w);
    GC gc = XCreateGC(d, w, 0, nullptr);
    constexpr int kSide = 18;
    auto* pixels = static_cast<char*>(std::malloc(kSide * kSide * 4));
    XImage* image = XCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)), ZPixmap, 0,
                                 pixels, kSide, kSide, 32, 0);
    for (std::uint32_t tick = 1;; ++tick) {
        for (int i = 0; i < kSide * kSide; ++i) {
            const std::uint32_t pixel = tick + std::uint32_t(i);  // a new picture every tick
            std::memcpy(pixels + 4 * i, &pixel, 4);
        }
        XPutImage(d, w, gc, image, 0, 0, 0, 0, kSide, kSide);
        XFlush(d);
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
        poll(nullptr, 0, 250);
    }
}
