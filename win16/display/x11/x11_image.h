// The picture on its way to the X server: damaged rectangles of the framebuffer in the server's
// pixel layout, through shared memory (MIT-SHM) when the server can reach ours, else through
// plain XPutImage (a remote display).
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>
#include <memory>

#include "win16/display/framebuffer.h"
#include "win16/display/x11/x11_connection.h"
#include "win16/display/x11/x11_pixel_format.h"

namespace win16 {

class X11Image {
public:
    // `sharedMemory` false forces plain XPutImage.
    X11Image(X11Connection& connection, int width, int height, bool sharedMemory);
    ~X11Image();
    X11Image(const X11Image&) = delete;
    X11Image& operator=(const X11Image&) = delete;

    bool shared() const { return shm_.shmaddr != nullptr; }
    // Reads what `drawable` shows from `from` on into the framebuffer: through shared memory
    // when there is some, which spares the socket the whole screen's pixels.
    void read(::Drawable drawable, Point from, Framebuffer& screen);
    // Sends `area` of the screen to `target` in `drawable`.
    void put(::Drawable drawable, GC gc, const Framebuffer& screen, const Rect& area, Point target);
    // With shared memory, waits until the server has read what was put, so the next put may
    // reuse the memory; plain puts stay in Xlib's buffer until the display next waits.
    void finish();

    // Areas up to this size go through XPutImage also when shared memory is there.
    static constexpr std::size_t kSmallBytes = 256 * 1024;

private:
    bool attachSharedMemory(int width, int height);
    static void destroy(XImage* image);

    X11Connection& connection_;
    XShmSegmentInfo shm_{};
    std::unique_ptr<XImage, void (*)(XImage*)> image_{nullptr, destroy};
    std::unique_ptr<X11PixelFormat> format_;
    bool pending_ = false;
};

}  // namespace win16
