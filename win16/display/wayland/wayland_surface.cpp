// Drawing a cover surface. The screen's buffer has the screen's size and is shown at the
// surface's logical size: through the viewporter where the compositor has it, else with the
// output's integer buffer scale.
#include "win16/display/wayland/wayland_surface.h"

#include <algorithm>
#include <cstring>

#include "viewporter-client.h"

namespace win16 {

WaylandSurface::WaylandSurface(const WaylandGlobals& globals)
    : globals_(globals), surface_(wl_compositor_create_surface(globals.compositor)) {
    if (globals_.viewporter) viewport_ = wp_viewporter_get_viewport(globals_.viewporter, surface_);
}

WaylandSurface::~WaylandSurface() {
    if (frame_) wl_callback_destroy(frame_);
    if (viewport_) wp_viewport_destroy(viewport_);
    wl_surface_destroy(surface_);
}

void WaylandSurface::configure(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width, height_ = height;
    // The black of a surface without a screen follows its size; the screen keeps its own.
    if (!screen_) {
        for (Slot& s : slots_) s.buffer.reset();
    }
    pending_.assign(screen_ ? screen_->bounds() : Rect{0, 0, width_, height_});
}

void WaylandSurface::show(const Framebuffer& screen, const Region& damaged) {
    if (screen_ != &screen) {
        // Another picture of the same size (the desktop's first, then the platform's screen)
        // goes into the same buffers, whole.
        for (Slot& s : slots_) {
            if (s.buffer && (s.buffer->width() != screen.width() || s.buffer->height() != screen.height())) s.buffer.reset();
            s.stale.assign(screen.bounds());
        }
        screen_ = &screen;
        pending_.assign(screen.bounds());
    } else {
        for (const Rect& r : damaged.rects()) pending_.add(r);
    }
}

bool WaylandSurface::flush() {
    if (pending_.empty() || frame_ || !configured()) return false;
    Slot* slot = freeSlot();
    if (!slot) return false;  // both held: the next release comes as an event, and flush runs again
    draw(*slot, pending_);
    for (Slot& other : slots_)
        if (&other != slot)
            for (const Rect& r : pending_.rects()) other.stale.add(r);

    wl_surface_attach(surface_, slot->buffer->id(), 0, 0);
    slot->buffer->attached();
    const int bufferWidth = slot->buffer->width();
    if (viewport_) {
        wp_viewport_set_destination(viewport_, width_, height_);
    } else {
        wl_surface_set_buffer_scale(surface_, std::max(1, bufferWidth / std::max(1, width_)));
    }
    for (const Rect& r : pending_.rects()) wl_surface_damage_buffer(surface_, r.left, r.top, r.width(), r.height());
    static const wl_callback_listener listener = {frameDone};
    frame_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_, &listener, this);
    wl_surface_commit(surface_);
    pending_.clear();
    return true;
}

WaylandSurface::Slot* WaylandSurface::freeSlot() {
    const int w = screen_ ? screen_->width() : width_, h = screen_ ? screen_->height() : height_;
    for (Slot& s : slots_) {
        if (s.buffer && s.buffer->busy()) continue;
        if (!s.buffer) {
            s.buffer = WaylandShmBuffer::create(globals_.shm, w, h);
            if (!s.buffer) return nullptr;
            s.stale.assign(Rect{0, 0, w, h});
        }
        return &s;
    }
    return nullptr;
}

void WaylandSurface::draw(Slot& slot, const Region& damaged) {
    Region area = std::move(slot.stale);
    slot.stale = Region{};
    for (const Rect& r : damaged.rects()) area.add(r);
    WaylandShmBuffer& b = *slot.buffer;
    const Rect bounds{0, 0, b.width(), b.height()};
    for (const Rect& whole : area.rects()) {
        const Rect r = whole.intersect(bounds);
        const std::size_t bytes = std::size_t(r.width()) * 4;
        for (int y = r.top; y < r.bottom; ++y) {
            if (screen_) {
                std::memcpy(b.row(y) + r.left, screen_->row(y) + r.left, bytes);
            } else {
                std::memset(b.row(y) + r.left, 0, bytes);
            }
        }
    }
}

void WaylandSurface::frameDone(void* data, wl_callback* callback, uint32_t) {
    auto* self = static_cast<WaylandSurface*>(data);
    wl_callback_destroy(callback);
    self->frame_ = nullptr;
}

}  // namespace win16
