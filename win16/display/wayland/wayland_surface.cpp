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
    place();
}

void WaylandSurface::setOutputSize(int width, int height) {
    if (width == outputWidth_ && height == outputHeight_) return;
    outputWidth_ = width, outputHeight_ = height;
    place();
}

void WaylandSurface::show(const Framebuffer& screen, const Region& damaged) {
    if (screen_ != &screen) {
        // Another picture of the same size (the desktop's first, then the platform's screen)
        // goes into the same buffers, whole.
        screen_ = &screen;
        place();
        for (Slot& s : slots_) s.stale.assign(bounds());
    } else {
        for (const Rect& r : damaged.rects()) pending_.add(r);
    }
}

void WaylandSurface::place() {
    WaylandScreenPlacement p{1, {0, 0}, width_, height_};
    if (screen_)
        p = WaylandScreenPlacement::of(screen_->width(), screen_->height(),
                                       outputWidth_ > 0 ? outputWidth_ : screen_->width(),
                                       outputHeight_ > 0 ? outputHeight_ : screen_->height());
    const bool moved = p.scale != placement_.scale || !(p.origin == placement_.origin) ||
                       p.bufferWidth != placement_.bufferWidth || p.bufferHeight != placement_.bufferHeight;
    placement_ = p;
    if (moved)
        for (Slot& s : slots_) s.buffer.reset();
    pending_.assign(bounds());
}

Rect WaylandSurface::bounds() const { return screen_ ? screen_->bounds() : Rect{0, 0, width_, height_}; }

Point WaylandSurface::toScreen(double x, double y, const Framebuffer& screen) const {
    const double across = x / std::max(1, width_), down = y / std::max(1, height_);
    if (screen_ != &screen) return {int(across * screen.width()), int(down * screen.height())};
    const WaylandScreenPlacement& p = placement_;
    const int sx = int((across * p.bufferWidth - p.origin.x) / p.scale), sy = int((down * p.bufferHeight - p.origin.y) / p.scale);
    return {std::clamp(sx, 0, screen.width() - 1), std::clamp(sy, 0, screen.height() - 1)};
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
    for (const Rect& pending : pending_.rects()) {
        const Rect r = placement_.inBuffer(pending);
        wl_surface_damage_buffer(surface_, r.left, r.top, r.width(), r.height());
    }
    static const wl_callback_listener listener = {frameDone};
    frame_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_, &listener, this);
    wl_surface_commit(surface_);
    pending_.clear();
    return true;
}

WaylandSurface::Slot* WaylandSurface::freeSlot() {
    for (Slot& s : slots_) {
        if (s.buffer && s.buffer->busy()) continue;
        if (!s.buffer) {
            // New memory is zero, the black around a screen that does not fill its output.
            s.buffer = WaylandShmBuffer::create(globals_.shm, placement_.bufferWidth, placement_.bufferHeight);
            if (!s.buffer) return nullptr;
            s.stale.assign(bounds());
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
    const int n = placement_.scale;
    const Point at = placement_.origin;
    for (const Rect& whole : area.rects()) {
        const Rect r = whole.intersect(bounds());
        if (r.empty()) continue;
        const std::size_t bytes = std::size_t(r.width()) * n * 4;
        for (int y = r.top; y < r.bottom; ++y) {
            std::uint32_t* out = b.row(at.y + y * n) + at.x + r.left * n;
            if (!screen_) {
                std::memset(out, 0, bytes);
                continue;
            }
            const std::uint32_t* in = screen_->row(y) + r.left;
            if (n == 1) {
                std::memcpy(out, in, bytes);
                continue;
            }
            for (int x = 0; x < r.width(); ++x) std::fill_n(out + x * n, n, in[x]);
            for (int i = 1; i < n; ++i) std::memcpy(b.row(at.y + y * n + i) + at.x + r.left * n, out, bytes);
        }
    }
}

void WaylandSurface::frameDone(void* data, wl_callback* callback, uint32_t) {
    auto* self = static_cast<WaylandSurface*>(data);
    wl_callback_destroy(callback);
    self->frame_ = nullptr;
}

}  // namespace win16
