// Shared-memory images and the XPutImage fallback. With the usual 24-bit layout the fallback
// sends straight from the framebuffer; otherwise the pixels are converted into an image first.
#include "win16/display/x11/x11_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

namespace win16 {

X11Image::X11Image(X11Connection& connection, int width, int height, bool sharedMemory)
    : connection_(connection) {
    if (sharedMemory && XShmQueryExtension(connection_.display()) && attachSharedMemory(width, height)) return;
    ::Display* d = connection_.display();
    const int bytesPerLine = width * 4;
    auto* data = static_cast<char*>(std::calloc(std::size_t(bytesPerLine) * height, 1));
    image_.reset(XCreateImage(d, connection_.visual(), unsigned(connection_.depth()), ZPixmap, 0, data,
                              unsigned(width), unsigned(height), 32, bytesPerLine));
    if (!image_) std::free(data);
    if (image_) format_ = std::make_unique<X11PixelFormat>(*image_);
    // The framebuffer itself serves as the image; the converted copy is not needed.
    if (format_ && format_->sameAsFramebuffer()) {
        std::free(image_->data);
        image_->data = nullptr;
    }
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
                                 unsigned(width), unsigned(height)));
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
        return true;
    }
    if (shm_.shmaddr) ::shmdt(shm_.shmaddr);
    image_->data = nullptr;
    image_.reset();
    shm_ = {};
    return false;
}

// XDestroyImage also frees the data: shared memory and the framebuffer are taken out of the
// image before it goes, only a converted copy is freed with it.
void X11Image::destroy(XImage* image) {
    if (image) XDestroyImage(image);
}

void X11Image::put(::Drawable drawable, GC gc, const Framebuffer& screen, const Rect& wanted, Point target) {
    if (!image_) return;
    const Rect area = wanted.intersect(screen.bounds()).intersect({0, 0, image_->width, image_->height});
    if (area.empty()) return;
    target = {target.x + area.left - wanted.left, target.y + area.top - wanted.top};
    ::Display* d = connection_.display();
    const unsigned w = unsigned(area.width()), h = unsigned(area.height());
    if (shared()) {
        format_->store(screen, area, *image_);
        XShmPutImage(d, drawable, gc, image_.get(), area.left, area.top, target.x, target.y, w, h, False);
        pending_ = true;
        return;
    }
    if (format_->sameAsFramebuffer()) {
        // Sent from the framebuffer as it is; Xlib copies it into the request at once.
        image_->data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(screen.data()));
        image_->width = screen.width(), image_->height = screen.height();
        image_->bytes_per_line = screen.width() * 4;
        XPutImage(d, drawable, gc, image_.get(), area.left, area.top, target.x, target.y, w, h);
        image_->data = nullptr;
        return;
    }
    format_->store(screen, area, *image_);
    XPutImage(d, drawable, gc, image_.get(), area.left, area.top, target.x, target.y, w, h);
}

void X11Image::finish() {
    if (pending_)
        XSync(connection_.display(), False);
    else
        XFlush(connection_.display());
    pending_ = false;
}

}  // namespace win16
