// The pixels of one cover surface: the platform's screen, enlarged in whole pixels to its
// output's size, or black on the other outputs. A full picture goes into a shared buffer of the
// output's size; while all that changed since stays small, it goes through the damage
// subsurface over it instead, and the full buffer stays. A second full buffer is made only when
// the compositor still holds the first, so the platform never draws into one it holds; one it
// let go of goes once changes are small again. A frame callback keeps at most one frame in
// flight; what changed meanwhile goes with the next.
#pragma once

#include <wayland-client.h>

#include <array>
#include <memory>
#include <optional>

#include "win16/display/framebuffer.h"
#include "win16/display/wayland/wayland_connection.h"
#include "win16/display/wayland/wayland_damage_surface.h"
#include "win16/display/wayland/wayland_screen_placement.h"
#include "win16/display/wayland/wayland_shm_buffer.h"

struct wp_viewport;

namespace win16 {

class WaylandSurface {
public:
    explicit WaylandSurface(const WaylandGlobals& globals);
    ~WaylandSurface();
    WaylandSurface(const WaylandSurface&) = delete;
    WaylandSurface& operator=(const WaylandSurface&) = delete;

    wl_surface* id() const { return surface_; }

    // The compositor's size for the surface in logical pixels.
    void configure(int width, int height);
    bool configured() const { return width_ > 0; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The output's size in pixels, which the screen is placed in (until told: the screen's own).
    void setOutputSize(int width, int height);
    // From now on the surface shows `screen` (the platform's, which outlives every wait), the
    // parts in `damaged` anew (all of it when it had none or one of another size); a surface
    // never given one is black.
    void show(const Framebuffer& screen, const Region& damaged);
    // Where a point of the surface lies on `screen`, in its pixels: on the surface that shows
    // it, the pixel there (the nearest at the black edges); on the others, the point as far
    // across the screen as across the surface.
    Point toScreen(double x, double y, const Framebuffer& screen) const;
    // A buffer of shared memory not held by the compositor, to draw a full picture in (the
    // desktop's copy): taken when it has the size and a format without alpha that full pictures
    // need and a buffer is missing, so that the first frame costs no new memory.
    void adopt(std::unique_ptr<WaylandShmBuffer> buffer);
    // Commits what is pending once the compositor is ready for another frame; true when it did.
    bool flush();

private:
    struct Slot {
        std::unique_ptr<WaylandShmBuffer> buffer;
        Region stale;  // what changed on the screen since this buffer was last drawn
    };
    static void frameDone(void* data, wl_callback* callback, uint32_t);
    // Places the screen anew after a change of its size or the output's; buffers of another
    // size go, and everything is drawn again.
    void place();
    Rect bounds() const;  // of what is drawn: the screen, or the surface's black
    // The buffer's pixels to one of the surface's, 0 where that is no whole number.
    int surfaceScale() const;
    // What of the buffer the damage subsurface is to show, all that changed since the last full
    // picture; none when that is too large for it (or there is no subsurface, or no full picture).
    std::optional<Rect> changeArea() const;
    bool presentChange(const Rect& area);
    bool presentWhole();
    Slot* freeSlot();
    // Full buffers the compositor let go of: it shows the picture from its own copy, or from
    // the buffer it holds.
    void dropReleasedSlots();

    const WaylandGlobals& globals_;
    wl_surface* surface_;
    wp_viewport* viewport_ = nullptr;
    std::unique_ptr<WaylandDamageSurface> damage_;  // none without a subcompositor
    int width_ = 0, height_ = 0;
    int outputWidth_ = 0, outputHeight_ = 0;
    const Framebuffer* screen_ = nullptr;
    WaylandScreenPlacement placement_;
    std::array<Slot, 2> slots_;
    Region pending_;  // changed since the last commit
    // The bounds of what changed on the screen since the last full picture; none before one of
    // this placement was committed.
    std::optional<Rect> sinceWhole_;
    wl_callback* frame_ = nullptr;  // the frame in flight
};

}  // namespace win16
