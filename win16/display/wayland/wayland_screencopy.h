// What an output shows, copied into the platform's screen through the compositor's screencopy
// protocol, for the intro to start from. The copy runs while its owner reads the compositor's
// events, so that the owner decides how long to wait for it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "win16/display/framebuffer.h"
#include "win16/display/wayland/wayland_connection.h"
#include "win16/display/wayland/wayland_shm_buffer.h"

struct zwlr_screencopy_frame_v1;

namespace win16 {

class WaylandScreencopy {
public:
    // Asks for the output's next frame; done() at once when the compositor offers no copy.
    WaylandScreencopy(WaylandConnection& connection, WaylandOutput& output);
    // A copy still under way is called off: its frame and buffer go.
    ~WaylandScreencopy();
    WaylandScreencopy(const WaylandScreencopy&) = delete;
    WaylandScreencopy& operator=(const WaylandScreencopy&) = delete;

    // Ready or failed: nothing more will come.
    bool done() const { return done_; }
    // Fills `screen` with the copied picture, reduced as the screen is enlarged onto the output
    // (each block of n by n taken as its top-left pixel; a screen larger than the picture gets
    // the part that fits, from the top-left); false when there is none (not done, or failed).
    bool copyInto(Framebuffer& screen);
    // The copy's buffer once read, in the compositor's own pixel format (null when there is none):
    // memory made already, which a cover surface of the output's size can draw its first frame in.
    std::unique_ptr<WaylandShmBuffer> takeBuffer() { return std::move(buffer_); }

private:
    struct Offer {
        std::uint32_t format, width, height, stride;
    };
    static void offered(void* data, zwlr_screencopy_frame_v1* frame, uint32_t format, uint32_t width, uint32_t height,
                        uint32_t stride);
    static void flagged(void* data, zwlr_screencopy_frame_v1*, uint32_t flags);
    static void ready(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t);
    static void failed(void* data, zwlr_screencopy_frame_v1*);
    static void damaged(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void dmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}
    static void offersDone(void* data, zwlr_screencopy_frame_v1*);
    void start();

    WaylandConnection& connection_;
    zwlr_screencopy_frame_v1* frame_ = nullptr;
    std::unique_ptr<WaylandShmBuffer> buffer_;
    std::optional<Offer> offer_;
    bool inverted_ = false;
    bool done_ = false, ok_ = false;
};

}  // namespace win16
