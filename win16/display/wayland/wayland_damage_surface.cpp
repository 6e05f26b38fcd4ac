// The damage subsurface. Synchronized, its buffer and position take effect with the parent's
// commit, so the full picture under it and the change over it reach the screen together.
#include "win16/display/wayland/wayland_damage_surface.h"

namespace win16 {

WaylandDamageSurface::WaylandDamageSurface(const WaylandGlobals& globals, wl_surface* parent)
    : globals_(globals),
      surface_(wl_compositor_create_surface(globals.compositor)),
      subsurface_(wl_subcompositor_get_subsurface(globals.subcompositor, surface_, parent)) {
    wl_subsurface_set_sync(subsurface_);
    // Pointer events over the change go to the cover surface, which knows where the screen lies.
    wl_region* nowhere = wl_compositor_create_region(globals.compositor);
    wl_surface_set_input_region(surface_, nowhere);
    wl_region_destroy(nowhere);
}

WaylandDamageSurface::~WaylandDamageSurface() {
    wl_subsurface_destroy(subsurface_);
    wl_surface_destroy(surface_);
}

bool WaylandDamageSurface::show(const Rect& area, int scale, const std::function<void(WaylandShmBuffer&)>& paint) {
    WaylandShmBuffer* buffer = freeBuffer(area.width(), area.height());
    if (!buffer) return false;
    paint(*buffer);
    wl_subsurface_set_position(subsurface_, area.left / scale, area.top / scale);
    wl_surface_set_buffer_scale(surface_, scale);
    wl_surface_attach(surface_, buffer->id(), 0, 0);
    buffer->attached();
    wl_surface_damage_buffer(surface_, 0, 0, area.width(), area.height());
    wl_surface_commit(surface_);
    shown_ = true;
    return true;
}

void WaylandDamageSurface::hide() {
    for (auto& b : buffers_)
        if (b && !b->busy()) b.reset();
    if (!shown_) return;
    wl_surface_attach(surface_, nullptr, 0, 0);
    wl_surface_commit(surface_);
    shown_ = false;
}

// A buffer of the wanted size the compositor does not hold, else one made in place of one of
// another size (or none) that it does not hold.
WaylandShmBuffer* WaylandDamageSurface::freeBuffer(int width, int height) {
    for (auto& b : buffers_)
        if (b && !b->busy() && b->width() == width && b->height() == height) return b.get();
    for (auto& b : buffers_) {
        if (b && b->busy()) continue;
        b = WaylandShmBuffer::create(globals_.shm, width, height);
        return b.get();
    }
    return nullptr;
}

}  // namespace win16
