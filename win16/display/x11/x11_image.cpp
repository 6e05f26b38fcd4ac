// Shared-memory images and the XPutImage fallback. With the usual 24-bit layout the fallback
// sends straight from the framebuffer; otherwise the pixels are converted into an image first.
#include "win16/display/x11/x11_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace win16 {

X11Image::X11Image(X11Connection& connection, int width, int height, bool sharedMemory)
    : connection_(connection), width_(width), height_(height) {
    if (sharedMemory && XShmQueryExtension(connection_.display()) && attachSharedMemory(width, height)) return;
    image_.reset(XCreateImage(connection_.display(), connection_.visual(), unsigned(connection_.depth()), ZPixmap, 0,
                              nullptr, unsigned(width), unsigned(height), 32, 0));
    if (!image_) return;
    format_ = std::make_unique<X11PixelFormat>(*image_);
    // With the usual layout the framebuffer itself is sent; another one needs a converted copy.
    if (!format_->sameAsFramebuffer())
        image_->data = static_cast<char*>(std::calloc(std::size_t(image_->bytes_per_line) * height, 1));
}

X11Image::~X11Image() {
    if (!shared()) return;
    if (!connection_.lost()) XShmDetach(connection_.display(), &shm_);
    image_->data = nullptr;
    image_.reset();
    ::shmdt(shm_.shmaddr);
}

bool X11Image::attachSharedMemory(int width, int height) {
    ::Display* d = connection_.display();
    image_.reset(XShmCreateImage(d, connection_.visual(), unsigned(connection_.depth()), ZPixmap, nullptr, &shm_,
                                 unsigned(Framebuffer::strideFor(width)), unsigned(height)));
    if (!image_) return false;
    shm_.shmid = ::shmget(IPC_PRIVATE, std::size_t(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
    void* address = shm_.shmid >= 0 ? ::shmat(shm_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    bool attached = false;
    if (address != reinterpret_cast<void*>(-1)) {
        shm_.shmaddr = image_->data = static_cast<char*>(address);
        shm_.readOnly = False;
        attached = connection_.succeeds([&] { XShmAttach(d, &shm_); });
    }
    // Marked for removal at once: the segment goes away with the last process that has it,
    // however this one ends.
    if (shm_.shmid >= 0) ::shmctl(shm_.shmid, IPC_RMID, nullptr);
    if (attached) {
        format_ = std::make_unique<X11PixelFormat>(*image_);
        lent_ = format_->sameAsFramebuffer() && image_->bytes_per_line == Framebuffer::strideFor(width) * 4;
        completionEvent_ = XShmGetEventBase(d) + ShmCompletion;
        return true;
    }
    if (shm_.shmaddr) ::shmdt(shm_.shmaddr);
    image_->data = nullptr;
    image_.reset();
    shm_ = {};
    return false;
}

void X11Image::read(::Drawable drawable, Point from, Framebuffer& screen) {
    ::Display* d = connection_.display();
    if (shared() && readShared(drawable, from, screen)) return;
    std::unique_ptr<XImage, void (*)(XImage*)> image(
        XGetImage(d, drawable, from.x, from.y, unsigned(screen.width()), unsigned(screen.height()), AllPlanes, ZPixmap), destroy);
    // Of a pixmap the server names no visual, and the image comes without its masks: its
    // pixels are in the screen's layout, as ours are.
    if (image && format_) format_->load(*image, screen);
}

// The server writes rows end to end, of the screen's width (no wider: the drawable may end
// there). In the framebuffer that lives in the segment they move to their rows from the last
// one up, each onto a place at or past its own that no row still to move lies in.
bool X11Image::readShared(::Drawable drawable, Point from, Framebuffer& screen) {
    finish();
    XImage tight = *image_;
    tight.width = std::min(screen.width(), width_), tight.height = std::min(screen.height(), height_);
    tight.bytes_per_line = (tight.width * tight.bits_per_pixel + tight.bitmap_pad - 1) / tight.bitmap_pad * (tight.bitmap_pad / 8);
    if (!XShmGetImage(connection_.display(), drawable, &tight, from.x, from.y, AllPlanes)) return false;
    if (!isSegment(screen)) {
        format_->load(tight, screen);
        return true;
    }
    const std::uint32_t* read = pixels();
    for (int y = screen.height() - 1; y >= 0; --y) {
        std::uint32_t* row = screen.row(y);
        std::memmove(row, read + std::size_t(y) * screen.width(), std::size_t(screen.width()) * 4);
        for (int x = 0; x < screen.width(); ++x) row[x] &= 0xFFFFFF;  // the pad byte is the server's
    }
    return true;
}

// XDestroyImage also frees the data: shared memory and the framebuffer are taken out of the
// image before it goes, only a converted copy is freed with it.
void X11Image::destroy(XImage* image) {
    if (image) XDestroyImage(image);
}

void X11Image::put(::Drawable drawable, GC gc, const Framebuffer& screen, const Rect& wanted, Point target) {
    if (!image_) return;
    const Rect area = wanted.intersect(screen.bounds()).intersect({0, 0, width_, height_});
    if (area.empty()) return;
    target = {target.x + area.left - wanted.left, target.y + area.top - wanted.top};
    ::Display* d = connection_.display();
    const unsigned w = unsigned(area.width()), h = unsigned(area.height());
    // A small area (a clock tick's text) is cheaper sent in the request than through shared
    // memory, whose completion event must come before the memory may be written again.
    const bool small = std::size_t(w) * h * 4 <= kSmallBytes;
    // Another framebuffer than the one in the segment goes through the socket where it can:
    // the segment is not ours to write then.
    const bool throughSegment = isSegment(screen) ? !small : shared() && !lent_ && !(small && format_->sameAsFramebuffer());
    if (throughSegment) {
        // The rectangles of one present lie apart, and each goes to its own place in the
        // segment; the display waits for the server before anything is stored there again.
        if (!isSegment(screen)) format_->store(screen, area, *image_);
        lastPut_ = NextRequest(d);
        XShmPutImage(d, drawable, gc, image_.get(), area.left, area.top, target.x, target.y, w, h, True);
        return;
    }
    if (format_->sameAsFramebuffer()) {
        // Sent from the framebuffer as it is; Xlib copies it into the request at once.
        XImage view = *image_;
        view.data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(screen.row(0)));
        view.width = screen.width(), view.height = screen.height();
        view.bytes_per_line = screen.stride() * 4;
        view.obdata = nullptr;  // not the shared segment
        XPutImage(d, drawable, gc, &view, area.left, area.top, target.x, target.y, w, h);
        return;
    }
    format_->store(screen, area, *image_);
    XPutImage(d, drawable, gc, image_.get(), area.left, area.top, target.x, target.y, w, h);
}

void X11Image::fill(::Drawable drawable, GC gc, const Rect& area, std::uint32_t color) {
    if (!format_ || area.empty()) return;
    ::Display* d = connection_.display();
    // Xlib sends the foreground only when it changes, and joins fills in a row into one request.
    XSetForeground(d, gc, format_->toServer(color));
    XFillRectangle(d, drawable, gc, area.left, area.top, unsigned(area.width()), unsigned(area.height()));
}

bool X11Image::completed(const XEvent& event) {
    if (!shared() || event.type != completionEvent_) return false;
    const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
    if (done.shmseg != shm_.shmseg) return false;
    done_ = std::max(done_, done.serial);
    return true;
}

void X11Image::finish() {
    if (done_ >= lastPut_) return;
    // Serials grow with every request, so a later one that is done covers the earlier ones.
    XSync(connection_.display(), False);
    done_ = lastPut_;
}

}  // namespace win16
