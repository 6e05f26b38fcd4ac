// The picture on its way to the X server: damaged rectangles of the framebuffer in the server's
// pixel layout, or a fill request where one colour covers a rectangle; through shared memory
// (MIT-SHM) when the server can reach ours, else through plain XPutImage (a remote display). Where the server's layout is the framebuffer's, the
// shared segment is the framebuffer's memory itself, so nothing is copied on the way.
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
    // The shared segment as a framebuffer's rows of the image's size, where the server takes
    // the framebuffer's layout; null otherwise. A framebuffer on it is sent without a copy.
    std::uint32_t* pixels() const { return lent_ ? reinterpret_cast<std::uint32_t*>(shm_.shmaddr) : nullptr; }
    // Reads what `drawable` shows from `from` on into the framebuffer: through shared memory
    // when there is some, which spares the socket the whole screen's pixels.
    void read(::Drawable drawable, Point from, Framebuffer& screen);
    // Sends `area` of the screen to `target` in `drawable`. Through shared memory the server
    // reads the pixels later, when it carries the request out: see finish().
    void put(::Drawable drawable, GC gc, const Framebuffer& screen, const Rect& area, Point target);
    // Has the server paint `area` of `drawable` in `color` (0x00RRGGBB): no pixels on the way.
    void fill(::Drawable drawable, GC gc, const Rect& area, std::uint32_t color);
    // A shared-memory put of ours is done (its completion event): true when `event` is one.
    bool completed(const XEvent& event);
    // Returns once the server has read every shared-memory put so far, so that the memory may
    // be written again: at once when their completion events have come, else after one round
    // trip. Plain puts stay in Xlib's buffer until the display next waits.
    void finish();

    // Areas up to this size go through XPutImage also when shared memory is there.
    static constexpr std::size_t kSmallBytes = 256 * 1024;

private:
    bool attachSharedMemory(int width, int height);
    static void destroy(XImage* image);
    bool isSegment(const Framebuffer& screen) const { return lent_ && screen.row(0) == pixels(); }
    bool readShared(::Drawable drawable, Point from, Framebuffer& screen);

    X11Connection& connection_;
    int width_, height_;
    XShmSegmentInfo shm_{};
    // With shared memory the image is Framebuffer::strideFor(width) pixels wide, so that its
    // rows are a framebuffer's.
    std::unique_ptr<XImage, void (*)(XImage*)> image_{nullptr, destroy};
    std::unique_ptr<X11PixelFormat> format_;
    bool lent_ = false;  // the segment holds 0x00RRGGBB rows: a framebuffer may live in it
    int completionEvent_ = 0;
    unsigned long lastPut_ = 0;  // the request serial of the last shared-memory put
    unsigned long done_ = 0;     // the serial up to which the server has read them
};

}  // namespace win16
