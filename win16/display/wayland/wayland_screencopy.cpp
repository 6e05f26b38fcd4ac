// One screencopy frame: the compositor names the buffer it wants (version 3 announces every
// choice, then buffer_done), we hand it a shared buffer, and it says ready or failed.
#include "win16/display/wayland/wayland_screencopy.h"

#include <algorithm>

#include "win16/display/wayland/wayland_screen_placement.h"
#include "wlr-screencopy-unstable-v1-client.h"

namespace win16 {
namespace {

// Takes one picture of an output through the frame's events, then converts it for the screen. The
// constructor requests the frame, an offer fixes the buffer's format and size, start() makes that
// buffer and asks for the copy, and ready or failed ends it. Only formats that copyInto() can
// convert are accepted. The buffer must still be here when copyInto() runs, so takeBuffer() comes
// after it.
bool usable(std::uint32_t format) {
    return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888 || format == WL_SHM_FORMAT_XBGR8888 ||
           format == WL_SHM_FORMAT_ABGR8888;
}

}  // namespace

WaylandScreencopy::WaylandScreencopy(WaylandConnection& connection, WaylandOutput& output) : connection_(connection) {
    zwlr_screencopy_manager_v1* manager = connection_.globals().screencopy;
    if (!manager) {
        done_ = true;
        return;
    }
    static const zwlr_screencopy_frame_v1_listener listener = {offered, flagged, ready, failed,
                                                               damaged, dmabuf, offersDone};
    // The 0 leaves the mouse cursor out of the picture.
    frame_ = zwlr_screencopy_manager_v1_capture_output(manager, 0, output.id());
    zwlr_screencopy_frame_v1_add_listener(frame_, &listener, this);
}

WaylandScreencopy::~WaylandScreencopy() {
    if (frame_) zwlr_screencopy_frame_v1_destroy(frame_);
}

void WaylandScreencopy::start() {
    // The compositor takes only a buffer that matches its offer, stride included. With no usable
    // offer, or no buffer to be had, the capture ends as done but not ok.
    if (offer_) buffer_ = WaylandShmBuffer::create(connection_.globals().shm, int(offer_->width), int(offer_->height),
                                                   offer_->format, int(offer_->stride));
    if (!buffer_) {
        done_ = true;
        return;
    }
    zwlr_screencopy_frame_v1_copy(frame_, buffer_->id());
}

void WaylandScreencopy::offered(void* data, zwlr_screencopy_frame_v1* frame, uint32_t format, uint32_t width,
                                uint32_t height, uint32_t stride) {
    auto* self = static_cast<WaylandScreencopy*>(data);
    // The first usable offer wins; later ones are ignored.
    if (usable(format) && !self->offer_) self->offer_ = Offer{format, width, height, stride};
    // Before version 3 the one shared-memory offer is all there is.
    if (zwlr_screencopy_frame_v1_get_version(frame) < 3) self->start();
}

void WaylandScreencopy::flagged(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
    static_cast<WaylandScreencopy*>(data)->inverted_ = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}

void WaylandScreencopy::ready(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
    auto* self = static_cast<WaylandScreencopy*>(data);
    // failed() sets done_ alone, which is how copyInto() tells the two endings apart.
    self->done_ = self->ok_ = true;
}

void WaylandScreencopy::failed(void* data, zwlr_screencopy_frame_v1*) { static_cast<WaylandScreencopy*>(data)->done_ = true; }

void WaylandScreencopy::offersDone(void* data, zwlr_screencopy_frame_v1*) { static_cast<WaylandScreencopy*>(data)->start(); }

bool WaylandScreencopy::copyInto(Framebuffer& screen) {
    if (!ok_) return false;
    WaylandShmBuffer& b = *buffer_;
    const bool swapped = b.format() == WL_SHM_FORMAT_XBGR8888 || b.format() == WL_SHM_FORMAT_ABGR8888;
    // The reverse of enlarging: a 640 by 480 screen and a 1920 by 1080 picture give scale 2 and
    // origin (320, 60), so screen row 10 is read from picture row 80, or from row 999 when
    // inverted.
    const WaylandScreenPlacement at = WaylandScreenPlacement::of(screen.width(), screen.height(), b.width(), b.height());
    // Where the screen is larger than the picture, its pixels beyond the picture keep what they
    // held.
    const int w = std::min(b.width(), screen.width()), h = std::min(b.height(), screen.height());
    for (int y = 0; y < h; ++y) {
        const int row = at.origin.y + y * at.scale;
        const std::uint32_t* in = b.row(inverted_ ? b.height() - 1 - row : row) + at.origin.x;
        std::uint32_t* out = screen.row(y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = in[x * at.scale];
            // Both ways clear the top byte; swapped also exchanges the outer colour bytes, so
            // 0xFF112233 becomes 0x332211 instead of 0x112233.
            out[x] = swapped ? ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF) : p & 0xFFFFFF;
        }
    }
    return true;
}

}  // namespace win16
