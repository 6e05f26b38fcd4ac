// Drawing a cover surface. The screen's buffer has the output's size and is shown at the
// surface's logical size: through the viewporter where the compositor has it, else with the
// output's integer buffer scale.
#include "win16/display/wayland/wayland_surface.h"

#include <algorithm>

#include "viewporter-client.h"
#include "win16/display/wayland/wayland_placed_screen.h"

namespace win16 {
namespace {

// Beyond this part of the buffer a change goes as a full picture: the intro's steps, not the
// clock's tick or the prompt.
constexpr int kChangeShare = 4;

}  // namespace

// The viewport and the damage subsurface exist only where the compositor offers their globals, so
// the code below tests both pointers before each use.
WaylandSurface::WaylandSurface(const WaylandGlobals& globals)
    : globals_(globals), surface_(wl_compositor_create_surface(globals.compositor)) {
    if (globals_.viewporter) viewport_ = wp_viewporter_get_viewport(globals_.viewporter, surface_);
    if (globals_.subcompositor) damage_ = std::make_unique<WaylandDamageSurface>(globals_, surface_);
}

WaylandSurface::~WaylandSurface() {
    // A frame callback still in flight carries this object as its data, so it goes first;
    // otherwise frameDone could run on a destroyed surface.
    if (frame_) wl_callback_destroy(frame_);
    // Reset by hand because members are destroyed only after this body, when the surface it was
    // built on would already be gone.
    damage_.reset();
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
    // A first screen or one of another size goes through place(), which marks everything as
    // pending, so `damaged` is not read then. Only the pointer is kept: the pixels are read when
    // flush() paints.
    const bool resized = !screen_ || screen_->width() != screen.width() || screen_->height() != screen.height();
    screen_ = &screen;
    if (resized) {
        place();
    } else {
        for (const Rect& r : damaged.rects()) pending_.add(r);
    }
}

void WaylandSurface::place() {
    // Without a screen the buffer has the surface's logical size at scale 1.
    WaylandScreenPlacement p{1, {0, 0}, width_, height_};
    if (screen_)
        p = WaylandScreenPlacement::of(screen_->width(), screen_->height(),
                                       outputWidth_ > 0 ? outputWidth_ : screen_->width(),
                                       outputHeight_ > 0 ? outputHeight_ : screen_->height());
    const bool moved = p.scale != placement_.scale || !(p.origin == placement_.origin) ||
                       p.bufferWidth != placement_.bufferWidth || p.bufferHeight != placement_.bufferHeight;
    placement_ = p;
    // Buffers drawn for the old placement are useless, and an empty sinceWhole_ makes changeArea()
    // refuse, so the next flush has to present a full picture.
    if (moved) {
        for (Slot& s : slots_) s.buffer.reset();
        sinceWhole_.reset();
    }
    // Needed even when the placement stayed the same: a new logical size reaches the compositor
    // only through presentWhole(), which sets the destination or the buffer scale.
    pending_.assign(bounds());
}

void WaylandSurface::adopt(std::unique_ptr<WaylandShmBuffer> buffer) {
    if (!buffer || buffer->busy() || buffer->format() != WL_SHM_FORMAT_XRGB8888 ||
        buffer->width() != placement_.bufferWidth || buffer->height() != placement_.bufferHeight)
        return;
    for (Slot& s : slots_) {
        if (s.buffer) continue;
        // Black around the screen, as new memory is; the screen itself is drawn with the frame.
        const Rect shown = placement_.inBuffer(bounds());
        const int w = buffer->width(), h = buffer->height();
        // Four strips that don't overlap. With a 1920x1080 buffer and the screen shown at 320,60
        // to 1600,1020, they are the rows 0-60 and 1020-1080 in full width, then the columns 0-320
        // and 1600-1920 between them.
        for (const Rect& around : {Rect{0, 0, w, shown.top}, Rect{0, shown.bottom, w, h},
                                   Rect{0, shown.top, shown.left, shown.bottom}, Rect{shown.right, shown.top, w, shown.bottom}})
            if (!around.empty()) paintPlacedScreen(nullptr, placement_, around, *buffer, {around.left, around.top});
        s.buffer = std::move(buffer);
        s.stale.assign(bounds());
        return;
    }
}

Rect WaylandSurface::bounds() const { return screen_ ? screen_->bounds() : Rect{0, 0, width_, height_}; }

Point WaylandSurface::toScreen(double x, double y, const Framebuffer& screen) const {
    const double across = x / std::max(1, width_), down = y / std::max(1, height_);
    if (screen_ != &screen) return {int(across * screen.width()), int(down * screen.height())};
    // From surface to buffer, then back through origin and scale. On a surface 960 wide with a
    // 1920 wide buffer, origin 320 and scale 2, x = 480 gives 960 in the buffer and (960 - 320) /
    // 2 = 320 on the screen; x = 50 gives -110, clamped to 0.
    const WaylandScreenPlacement& p = placement_;
    const int sx = int((across * p.bufferWidth - p.origin.x) / p.scale), sy = int((down * p.bufferHeight - p.origin.y) / p.scale);
    return {std::clamp(sx, 0, screen.width() - 1), std::clamp(sy, 0, screen.height() - 1)};
}

bool WaylandSurface::flush() {
    if (pending_.empty() || frame_ || !configured()) return false;
    const std::optional<Rect> change = changeArea();
    // On failure pending_ stays as it was and no frame is requested, so a later flush tries the
    // same changes again.
    if (!(change ? presentChange(*change) : presentWhole())) return false;
    static const wl_callback_listener listener = {frameDone};
    // The request for a frame callback belongs to the surface's pending state, so it must come
    // before the commit that it is to report on.
    frame_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_, &listener, this);
    wl_surface_commit(surface_);
    pending_.clear();
    return true;
}

int WaylandSurface::surfaceScale() const {
    // A buffer of 3840x2160 on a surface of 1920x1080 gives 2. On 2560x1440 the division gives 1,
    // but 1 * 2560 is not 3840, so the result is 0 and changes go as full pictures.
    const int k = placement_.bufferWidth / std::max(1, width_);
    return k >= 1 && placement_.bufferWidth == k * width_ && placement_.bufferHeight == k * height_ ? k : 0;
}

std::optional<Rect> WaylandSurface::changeArea() const {
    const int k = surfaceScale();
    if (!damage_ || !sinceWhole_ || !k) return std::nullopt;
    const Rect r = placement_.inBuffer(sinceWhole_->unite(pending_.bounds()));
    // Out to whole pixels of the surface, where the subsurface is placed.
    const Rect area{r.left / k * k, r.top / k * k, (r.right + k - 1) / k * k, (r.bottom + k - 1) / k * k};
    // With a 1920x1080 buffer an area of 960x540 is exactly a quarter and still goes through the
    // subsurface; anything larger becomes a full picture.
    if (std::int64_t(area.width()) * area.height() * kChangeShare >
        std::int64_t(placement_.bufferWidth) * placement_.bufferHeight)
        return std::nullopt;
    return area;
}

bool WaylandSurface::presentChange(const Rect& area) {
    // The subsurface's buffer starts at the area's own corner, hence the target 0,0, where a full
    // picture is painted at its place in the buffer.
    const auto paint = [&](WaylandShmBuffer& b) { paintPlacedScreen(screen_, placement_, area, b, {0, 0}); };
    if (!damage_->show(area, surfaceScale(), paint)) return false;
    // changeArea() has checked that sinceWhole_ holds a value. It only grows until the next full
    // picture, so the subsurface keeps covering every earlier change too.
    sinceWhole_ = sinceWhole_->unite(pending_.bounds());
    for (Slot& s : slots_)
        for (const Rect& r : pending_.rects()) s.stale.add(r);
    dropReleasedSlots();
    return true;
}

bool WaylandSurface::presentWhole() {
    Slot* slot = freeSlot();
    if (!slot) return false;  // both held: the next release comes as an event, and flush runs again
    // This buffer may have missed several frames: if the other slot showed the last one, that
    // frame's changes are in `stale` and are painted together with the pending ones.
    Region area = std::move(slot->stale);
    slot->stale = Region{};
    for (const Rect& r : pending_.rects()) area.add(r);
    for (const Rect& r : area.rects()) {
        const Rect drawn = placement_.inBuffer(r.intersect(bounds()));
        if (!drawn.empty()) paintPlacedScreen(screen_, placement_, drawn, *slot->buffer, {drawn.left, drawn.top});
    }
    for (Slot& other : slots_)
        if (&other != slot)
            for (const Rect& r : pending_.rects()) other.stale.add(r);

    // The new picture differs from the last full one wherever the subsurface showed a change.
    Region damaged = pending_;
    if (sinceWhole_) damaged.add(*sinceWhole_);
    if (damage_) damage_->hide();
    // An empty rectangle, not an empty optional: a full picture is there and nothing has changed
    // since, which lets changeArea() use the subsurface again.
    sinceWhole_ = Rect{};
    wl_surface_attach(surface_, slot->buffer->id(), 0, 0);
    slot->buffer->attached();
    if (viewport_) {
        wp_viewport_set_destination(viewport_, width_, height_);
    } else {
        // Without a viewport the scale must be a whole number, at least 1: a 3840 wide buffer on a
        // 1920 wide surface gets 2.
        wl_surface_set_buffer_scale(surface_, std::max(1, slot->buffer->width() / std::max(1, width_)));
    }
    for (const Rect& d : damaged.rects()) {
        const Rect r = placement_.inBuffer(d);
        wl_surface_damage_buffer(surface_, r.left, r.top, r.width(), r.height());
    }
    return true;
}

WaylandSurface::Slot* WaylandSurface::freeSlot() {
    // A released buffer is reused before an empty slot is filled, so a second one is created only
    // while the first is busy. A failed creation returns null like two busy buffers do, and
    // flush() then keeps its changes.
    for (Slot& s : slots_)
        if (s.buffer && !s.buffer->busy()) return &s;
    for (Slot& s : slots_) {
        if (s.buffer) continue;
        // New memory is zero, the black around a screen that does not fill its output.
        s.buffer = WaylandShmBuffer::create(globals_.shm, placement_.bufferWidth, placement_.bufferHeight);
        if (!s.buffer) return nullptr;
        s.stale.assign(bounds());
        return &s;
    }
    return nullptr;
}

void WaylandSurface::dropReleasedSlots() {
    for (Slot& s : slots_)
        if (s.buffer && !s.buffer->busy()) {
            s.buffer.reset();
            s.stale.clear();
        }
}

void WaylandSurface::frameDone(void* data, wl_callback* callback, uint32_t) {
    auto* self = static_cast<WaylandSurface*>(data);
    wl_callback_destroy(callback);
    // Only opens the way for the next frame; what became pending meanwhile is presented when
    // flush() is called again.
    self->frame_ = nullptr;
}

}  // namespace win16
