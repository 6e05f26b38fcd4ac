// A buffer in memory shared with the compositor (a memfd), as wl_shm hands it over: the
// platform draws into it while the compositor does not hold it.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>

namespace win16 {

class WaylandShmBuffer {
public:
    // `stride` in bytes, 0 for rows of 32-bit pixels end to end; null when the memory cannot be had.
    static std::unique_ptr<WaylandShmBuffer> create(wl_shm* shm, int width, int height,
                                                    std::uint32_t format = WL_SHM_FORMAT_XRGB8888, int stride = 0);
    ~WaylandShmBuffer();
    WaylandShmBuffer(const WaylandShmBuffer&) = delete;
    WaylandShmBuffer& operator=(const WaylandShmBuffer&) = delete;

    wl_buffer* id() const { return buffer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t format() const { return format_; }
    std::uint32_t* row(int y) { return reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(memory_) + std::size_t(y) * stride_); }
    // Between an attach and the compositor's release the compositor reads it.
    bool busy() const { return busy_; }
    void attached() { busy_ = true; }

private:
    WaylandShmBuffer(int width, int height, int stride, std::uint32_t format) : width_(width), height_(height), stride_(stride), format_(format) {}
    static void released(void* data, wl_buffer*) { static_cast<WaylandShmBuffer*>(data)->busy_ = false; }

    int width_, height_, stride_;
    std::uint32_t format_;
    void* memory_ = nullptr;
    std::size_t size_ = 0;
    wl_buffer* buffer_ = nullptr;
    bool busy_ = false;
};

}  // namespace win16
