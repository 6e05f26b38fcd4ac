// A synchronized subsurface over a cover surface that shows what changed on the screen since
// the cover's last full picture, so that a small change (the clock's tick, the prompt) costs
// two buffers of its size instead of a second full one: the compositor may hold the full
// buffer it shows until another replaces it (sway's pixman renderer does). Its two buffers take
// turns, each drawn whole when shown, and take no input: the cover surface under it has it.
#pragma once

#include <wayland-client.h>

#include <array>
#include <functional>
#include <memory>

#include "win16/base/geometry.h"
#include "win16/display/wayland/wayland_connection.h"
#include "win16/display/wayland/wayland_shm_buffer.h"

namespace win16 {

class WaylandDamageSurface {
public:
    WaylandDamageSurface(const WaylandGlobals& globals, wl_surface* parent);
    ~WaylandDamageSurface();
    WaylandDamageSurface(const WaylandDamageSurface&) = delete;
    WaylandDamageSurface& operator=(const WaylandDamageSurface&) = delete;

    // Shows `area` of the parent's buffer (in its pixels, each side a multiple of `scale`, the
    // parent's buffer pixels to one of its own), drawn by `paint` into a buffer whose top-left
    // is `area`'s, from the parent's next commit on. False when both buffers are still held.
    bool show(const Rect& area, int scale, const std::function<void(WaylandShmBuffer&)>& paint);
    // Empty from the parent's next commit on; buffers the compositor has let go are freed.
    void hide();
    bool shown() const { return shown_; }

private:
    WaylandShmBuffer* freeBuffer(int width, int height);

    const WaylandGlobals& globals_;
    wl_surface* surface_;
    wl_subsurface* subsurface_;
    std::array<std::unique_ptr<WaylandShmBuffer>, 2> buffers_;
    bool shown_ = false;
};

}  // namespace win16
