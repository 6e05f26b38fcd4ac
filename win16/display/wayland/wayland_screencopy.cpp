// One screencopy frame: the compositor names the buffer it wants (version 3 announces every
// choice, then buffer_done), we hand it a shared buffer, and it says ready or failed.
#include "win16/display/wayland/wayland_screencopy.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "win16/display/wayland/wayland_shm_buffer.h"
#include "wlr-screencopy-unstable-v1-client.h"

namespace win16 {
namespace {

// Copies an output's picture as one blocking exchange: copyOutput asks for a frame, then
// dispatches the connection until the callbacks set done in the Copy they share. The path runs
// from offered to startCopy and then to ready or failed. Only ready sets ok, so every other end
// makes copyOutput return false. The Copy lives on copyOutput's stack, so the frame whose listener
// points to it is destroyed before the function returns.
struct Copy {
    WaylandConnection* connection = nullptr;
    zwlr_screencopy_frame_v1* frame = nullptr;
    std::unique_ptr<WaylandShmBuffer> buffer;
    bool inverted = false;
    bool done = false, ok = false;
    struct Offer {
        std::uint32_t format, width, height, stride;
    };
    std::optional<Offer> offer;
};

// These are the 32-bit layouts that the pixel loop in copyOutput can convert; offers in other
// formats are passed over.
bool usable(std::uint32_t format) {
    return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888 || format == WL_SHM_FORMAT_XBGR8888 ||
           format == WL_SHM_FORMAT_ABGR8888;
}

// Both early returns set done and leave ok false: no copy was requested, so no ready or failed
// would come to end the loop in copyOutput.
void startCopy(Copy& c) {
    if (!c.offer) {
        c.done = true;
        return;
    }
    c.buffer = WaylandShmBuffer::create(c.connection->globals().shm, int(c.offer->width), int(c.offer->height),
                                        c.offer->format, int(c.offer->stride));
    if (!c.buffer) {
        c.done = true;
        return;
    }
    zwlr_screencopy_frame_v1_copy(c.frame, c.buffer->id());
}

void offered(void* data, zwlr_screencopy_frame_v1* frame, uint32_t format, uint32_t width, uint32_t height,
             uint32_t stride) {
    auto* c = static_cast<Copy*>(data);
    // The first usable offer wins, whatever follows it.
    if (usable(format) && !c->offer) c->offer = Copy::Offer{format, width, height, stride};
    // Before version 3 the one shared-memory offer is all there is.
    if (zwlr_screencopy_frame_v1_get_version(frame) < 3) startCopy(*c);
}

void flagged(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
    static_cast<Copy*>(data)->inverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}

void ready(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
    auto* c = static_cast<Copy*>(data);
    c->done = c->ok = true;
}

void failed(void* data, zwlr_screencopy_frame_v1*) { static_cast<Copy*>(data)->done = true; }
void damaged(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void dmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}
void offersDone(void* data, zwlr_screencopy_frame_v1*) { startCopy(*static_cast<Copy*>(data)); }

}  // namespace

bool copyOutput(WaylandConnection& connection, WaylandOutput& output, Framebuffer& screen) {
    zwlr_screencopy_manager_v1* manager = connection.globals().screencopy;
    if (!manager) return false;
    static const zwlr_screencopy_frame_v1_listener listener = {offered, flagged, ready, failed,
                                                               damaged, dmabuf, offersDone};
    Copy c;
    c.connection = &connection;
    // The 0 leaves the mouse pointer out of the picture.
    c.frame = zwlr_screencopy_manager_v1_capture_output(manager, 0, output.id());
    zwlr_screencopy_frame_v1_add_listener(c.frame, &listener, &c);
    while (!c.done)
        if (wl_display_dispatch(connection.display()) < 0) break;
    zwlr_screencopy_frame_v1_destroy(c.frame);
    if (!c.ok) return false;
    WaylandShmBuffer& b = *c.buffer;
    const bool swapped = b.format() == WL_SHM_FORMAT_XBGR8888 || b.format() == WL_SHM_FORMAT_ABGR8888;
    const int w = std::min(b.width(), screen.width()), h = std::min(b.height(), screen.height());
    for (int y = 0; y < h; ++y) {
        // An inverted copy has its bottom row first. Counting from the buffer's height and not
        // from h keeps the top of the picture when it is cropped: with 1080 rows, y 0 reads row
        // 1079.
        const std::uint32_t* in = b.row(c.inverted ? b.height() - 1 - y : y);
        std::uint32_t* out = screen.row(y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = in[x];
            // The screen takes 0xRRGGBB with the top byte clear: 0xFF112233 becomes 0x332211 when
            // red and blue are swapped, otherwise 0x112233.
            out[x] = swapped ? ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF) : p & 0xFFFFFF;
        }
    }
    return true;
}

}  // namespace win16
