// The least an X client and its server can do per tick of a clock whose whole text box changes
// colour on every tick, for bench/x11_lock_figures.sh: one window, and once a second a
// WIDTH x HEIGHT box in a new colour, sent at once. "fill": one fill request, which the server
// paints. "shm": the box painted in a shared-memory image and put from there, its completion
// event read before the image is painted again, as the saver's screen is shown.
//
//   box_fill_client fill|shm WIDTH HEIGHT
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// Reads what the server sent until `until`, waking for each arrival.
void sleepReading(Display* d, Clock::time_point until) {
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        ::poll(&p, 1, int(left));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const bool shm = std::strcmp(argv[1], "shm") == 0;
    const unsigned width = unsigned(std::atoi(argv[2])), height = unsigned(std::atoi(argv[3]));
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    const int screen = DefaultScreen(d);
    // A black margin around the box, so that the window shows two colours once it is drawn.
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, width + 2, height + 2, 0, 0, 0);
    XMapWindow(d, w);
    GC gc = XCreateGC(d, w, 0, nullptr);
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    if (shm) {
        image = XShmCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)), ZPixmap, nullptr,
                                &segment, width, height);
        if (!image) return 2;
        segment.shmid = ::shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * height, IPC_CREAT | 0600);
        segment.shmaddr = image->data = static_cast<char*>(::shmat(segment.shmid, nullptr, 0));
        if (!XShmAttach(d, &segment)) return 2;
        XSync(d, False);
        ::shmctl(segment.shmid, IPC_RMID, nullptr);
    }
    Clock::time_point next = Clock::now();
    for (std::uint32_t tick = 1;; ++tick) {
        const std::uint32_t color = ((tick * 0x010305u) & 0xFFFFFF) | 0x80;  // never the margin's black
        if (shm) {
            auto* pixels = reinterpret_cast<std::uint32_t*>(image->data);
            std::fill_n(pixels, std::size_t(image->bytes_per_line / 4) * height, color);
            XShmPutImage(d, w, gc, image, 0, 0, 1, 1, width, height, True);
        } else {
            XSetForeground(d, gc, color);
            XFillRectangle(d, w, gc, 1, 1, width, height);
        }
        XFlush(d);
        next += std::chrono::seconds(1);
        sleepReading(d, next);
    }
}
