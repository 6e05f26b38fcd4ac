// The memory of a shared buffer: an anonymous file the compositor maps too, sealed against
// shrinking so that it never reads past its end.
#include "win16/display/wayland/wayland_shm_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace win16 {

// Sizes a memfd, maps it here and passes the same file to the compositor, so both sides see one
// set of pixels. A failed step returns null, and the half-built object's destructor frees what it
// already holds.
std::unique_ptr<WaylandShmBuffer> WaylandShmBuffer::create(wl_shm* shm, int width, int height, std::uint32_t format,
                                                           int stride) {
    if (width <= 0 || height <= 0) return nullptr;
    // Width 640 gives rows of 2560 bytes; with height 480 the file takes 1,228,800.
    if (stride == 0) stride = width * 4;
    std::unique_ptr<WaylandShmBuffer> b(new WaylandShmBuffer(width, height, stride, format));
    b->size_ = std::size_t(stride) * height;
    const int fd = ::memfd_create("win16-screen", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return nullptr;
    if (::ftruncate(fd, off_t(b->size_)) != 0) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    b->memory_ = ::mmap(nullptr, b->size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (b->memory_ == MAP_FAILED) {
        // MAP_FAILED is not null, so without this the destructor would unmap it.
        b->memory_ = nullptr;
        ::close(fd);
        return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(b->size_));
    b->buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
    // The buffer keeps the pool's memory alive, and the mapping outlasts the descriptor.
    wl_shm_pool_destroy(pool);
    ::close(fd);
    // Static because libwayland keeps the pointer, not a copy.
    static const wl_buffer_listener listener = {released};
    wl_buffer_add_listener(b->buffer_, &listener, b.get());
    return b;
}

WaylandShmBuffer::~WaylandShmBuffer() {
    // Once the proxy is gone, no release event can reach this freed object.
    if (buffer_) wl_buffer_destroy(buffer_);
    if (memory_) ::munmap(memory_, size_);
}

}  // namespace win16
