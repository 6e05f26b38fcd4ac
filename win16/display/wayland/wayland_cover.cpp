// Lock surfaces or layer surfaces, one per output, each drawn once the compositor has said its
// size. The layer cover counts as covering once every output's surface has been configured.
#include "win16/display/wayland/wayland_cover.h"

#include "ext-session-lock-v1-client.h"
#include "win16/display/wayland/layer_shell_protocol.h"

namespace win16 {

WaylandCover::WaylandCover(WaylandConnection& connection, WaylandOutput* screenOutput)
    : connection_(connection), screenOutput_(screenOutput) {
    if (ext_session_lock_manager_v1* manager = connection_.globals().sessionLock) {
        static const ext_session_lock_v1_listener listener = {locked, finished};
        lock_ = ext_session_lock_manager_v1_lock(manager);
        ext_session_lock_v1_add_listener(lock_, &listener, this);
    }
    for (WaylandOutput* output : connection_.outputs()) addOutput(*output);
}

WaylandCover::~WaylandCover() {
    parts_.clear();
    if (!lock_) return;
    // A granted lock that we leave without unlocking stays: the compositor keeps the session
    // locked once the connection closes. Only our side of it goes, with no request.
    if (state_ == State::Covered) {
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(lock_));
    } else {
        ext_session_lock_v1_destroy(lock_);
    }
}

WaylandCover::Part::~Part() {
    if (lockSurface) ext_session_lock_surface_v1_destroy(lockSurface);
    if (layerSurface) zwlr_layer_surface_v1_destroy(layerSurface);
}

void WaylandCover::addOutput(WaylandOutput& output) {
    if (parts_.count(&output)) return;
    auto part = std::make_unique<Part>();
    part->cover = this;
    part->output = &output;
    part->surface = std::make_unique<WaylandSurface>(connection_.globals());
    if (lock_) {
        static const ext_session_lock_surface_v1_listener listener = {lockConfigured};
        part->lockSurface = ext_session_lock_v1_get_lock_surface(lock_, part->surface->id(), output.id());
        ext_session_lock_surface_v1_add_listener(part->lockSurface, &listener, part.get());
    } else {
        static const zwlr_layer_surface_v1_listener listener = {layerConfigured, layerClosed};
        zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
            connection_.globals().layerShell, part->surface->id(), output.id(), ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
            "screen-saver");
        zwlr_layer_surface_v1_set_anchor(layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
        zwlr_layer_surface_v1_add_listener(layer, &listener, part.get());
        part->layerSurface = layer;
        // The first commit, without a buffer, asks for the size.
        wl_surface_commit(part->surface->id());
    }
    part->surface->setOutputSize(output.modeWidth(), output.modeHeight());
    if (&output == screenOutput_ && screen_) part->surface->show(*screen_, Region(screen_->bounds()));
    parts_[&output] = std::move(part);
}

void WaylandCover::removeOutput(WaylandOutput& output) {
    parts_.erase(&output);
    if (&output == screenOutput_) screenOutput_ = nullptr;
}

void WaylandCover::moveScreen(WaylandOutput& output) {
    screenOutput_ = &output;
    auto part = parts_.find(&output);
    if (part != parts_.end() && screen_) part->second->surface->show(*screen_, Region(screen_->bounds()));
}

void WaylandCover::outputChanged(WaylandOutput& output) {
    auto part = parts_.find(&output);
    if (part != parts_.end()) part->second->surface->setOutputSize(output.modeWidth(), output.modeHeight());
}

void WaylandCover::show(const Framebuffer& screen, const Region& damaged) {
    screen_ = &screen;
    if (!screenOutput_) return;
    auto part = parts_.find(screenOutput_);
    if (part != parts_.end()) part->second->surface->show(screen, damaged);
}

void WaylandCover::adopt(std::unique_ptr<WaylandShmBuffer> buffer) {
    auto part = parts_.find(screenOutput_);
    if (part != parts_.end()) part->second->surface->adopt(std::move(buffer));
}

bool WaylandCover::flush() {
    bool committed = false;
    for (auto& [output, part] : parts_) committed = part->surface->flush() || committed;
    return committed;
}

void WaylandCover::unlock() {
    if (!lock_) {
        parts_.clear();
        return;
    }
    if (state_ == State::Covered || state_ == State::Ended) {
        ext_session_lock_v1_unlock_and_destroy(lock_);
        lock_ = nullptr;
    }
    parts_.clear();
}

// Every other output is laid over the screen at the screen's size: a move on any of them moves
// the pointer on the screen, so that it wakes the saver wherever it happens, and never runs into
// the screen's edge as a position beside it would.
std::optional<Point> WaylandCover::toScreen(wl_surface* surface, double x, double y) const {
    if (!screen_) return std::nullopt;
    for (const auto& [output, part] : parts_) {
        const WaylandSurface& s = *part->surface;
        if (s.id() == surface && s.configured()) return s.toScreen(x, y, *screen_);
    }
    return std::nullopt;
}

void WaylandCover::locked(void* data, ext_session_lock_v1*) { static_cast<WaylandCover*>(data)->state_ = State::Covered; }

void WaylandCover::finished(void* data, ext_session_lock_v1*) {
    auto* self = static_cast<WaylandCover*>(data);
    self->state_ = self->state_ == State::Covered ? State::Ended : State::Refused;
}

void WaylandCover::lockConfigured(void* data, ext_session_lock_surface_v1* surface, uint32_t serial, uint32_t width,
                                  uint32_t height) {
    ext_session_lock_surface_v1_ack_configure(surface, serial);
    auto* part = static_cast<Part*>(data);
    part->cover->configured(*part, int(width), int(height));
}

void WaylandCover::layerConfigured(void* data, zwlr_layer_surface_v1* surface, uint32_t serial, uint32_t width,
                                   uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(surface, serial);
    auto* part = static_cast<Part*>(data);
    part->cover->configured(*part, int(width), int(height));
    WaylandCover& cover = *part->cover;
    bool all = true;
    for (const auto& [output, p] : cover.parts_) all = all && p->surface->configured();
    if (all && cover.state_ == State::Covering) cover.state_ = State::Covered;
}

void WaylandCover::layerClosed(void* data, zwlr_layer_surface_v1*) {
    auto* part = static_cast<Part*>(data);
    // The compositor took the surface away (its output went, or it ended the cover): the
    // output's removal drops the rest.
    if (part->output == part->cover->screenOutput_) part->cover->state_ = State::Ended;
}

void WaylandCover::configured(Part& part, int width, int height) {
    part.surface->configure(width, height);
    part.surface->flush();
}

}  // namespace win16
