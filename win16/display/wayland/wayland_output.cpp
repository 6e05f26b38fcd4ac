// The output's events. wl_output version 4 names the output itself; before that only
// xdg-output does.
#include "win16/display/wayland/wayland_output.h"

#include <algorithm>

#include "xdg-output-unstable-v1-client.h"

namespace win16 {

// Gathers what the compositor tells of one output and passes it on in whole batches. The mode,
// scale and name handlers only store values; the wl_output done handler then calls onReady the
// first time and onChanged later, so those callbacks see a complete state. Listeners hold a plain
// pointer to the object, which is why it cannot be copied.
const wl_output_listener WaylandOutput::kListener = {geometry, mode, done, scaleChanged, named, described};

WaylandOutput::WaylandOutput(wl_output* output, std::uint32_t globalName, zxdg_output_manager_v1* xdgOutputs)
    : output_(output), globalName_(globalName) {
    wl_output_add_listener(output_, &kListener, this);
    if (xdgOutputs) {
        static const zxdg_output_v1_listener xdgListener = {xdgPosition, xdgSize, xdgDone, xdgName, xdgDescription};
        xdgOutput_ = zxdg_output_manager_v1_get_xdg_output(xdgOutputs, output_);
        zxdg_output_v1_add_listener(xdgOutput_, &xdgListener, this);
    }
}

WaylandOutput::~WaylandOutput() {
    if (xdgOutput_) zxdg_output_v1_destroy(xdgOutput_);
    // The release request exists only from a certain wl_output version on; with an older one the
    // proxy is merely dropped on our side.
    if (wl_output_get_version(output_) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
        wl_output_release(output_);
    } else {
        wl_output_destroy(output_);
    }
}

void WaylandOutput::mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* self = static_cast<WaylandOutput*>(data);
    // A compositor may also list modes that are not in use; their sizes must not replace the
    // current one.
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    self->modeWidth_ = width;
    self->modeHeight_ = height;
}

void WaylandOutput::scaleChanged(void* data, wl_output*, int32_t factor) {
    // Zero or a negative factor becomes 1, which keeps scale() fit to divide by.
    static_cast<WaylandOutput*>(data)->scale_ = std::max(1, int(factor));
}

void WaylandOutput::done(void* data, wl_output*) {
    auto* self = static_cast<WaylandOutput*>(data);
    if (self->ready_) {
        if (self->onChanged) self->onChanged(*self);
        return;
    }
    // Set before the callback, so that ready() already holds inside onReady.
    self->ready_ = true;
    if (self->onReady) self->onReady(*self);
}

void WaylandOutput::named(void* data, wl_output*, const char* name) { static_cast<WaylandOutput*>(data)->name_ = name; }

void WaylandOutput::xdgName(void* data, zxdg_output_v1*, const char* name) {
    auto* self = static_cast<WaylandOutput*>(data);
    // wl_output's own name, where it has one, is the same.
    if (self->name_.empty()) self->name_ = name;
}

}  // namespace win16
