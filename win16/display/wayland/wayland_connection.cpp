// Binding the globals. Versions are capped at what this code speaks, so a newer compositor
// sends no event that has no handler here.
#include "win16/display/wayland/wayland_connection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ext-session-lock-v1-client.h"
#include "viewporter-client.h"
#include "win16/display/wayland/layer_shell_protocol.h"
#include "wlr-screencopy-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

namespace win16 {
namespace {

// Takes the lower of the two versions, since binding above the offered one is a protocol error:
// offered 6 and spoken 4 binds 4, offered 3 binds 3. The cast is unchecked, so T must be the type
// that belongs to the interface.
template <typename T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface& interface, uint32_t offered, uint32_t spoken) {
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, spoken)));
}

// Serves the messages only; the connection itself is made by wl_display_connect(nullptr). An unset
// and an empty variable both give "wayland-0".
std::string displayName() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name && *name ? name : "wayland-0";
}

}  // namespace

// Connects and hangs up at once, without a round trip, so it tells that a connection can be made,
// not which globals are offered.
bool waylandCompositorAnswers() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return false;
    wl_display_disconnect(display);
    return true;
}

// Returns a connection only when both round trips succeeded and the compositor, shared memory and
// a seat are there; otherwise null, with the reason in the error.
std::unique_ptr<WaylandConnection> WaylandConnection::open(std::string& error) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        error = "cannot connect to the Wayland compositor '" + displayName() + "'";
        return nullptr;
    }
    // From here the object owns the display, so each early return below disconnects through the
    // destructor.
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display));
    // The first round brings the globals, the second what the outputs say of themselves.
    bool answered = connection->roundtrip();
    // Set before the held-back outputs are added: one announced during the second round trip then
    // goes straight to addOutput() instead of into a list that is no longer read.
    connection->announced_ = true;
    for (auto [name, version] : connection->firstOutputs_) connection->addOutput(name, version);
    // A failed first round trip skips the second; both failures give the same message.
    if (!answered || !connection->roundtrip()) {
        error = "the Wayland compositor '" + connection->name() + "' closed the connection";
        return nullptr;
    }
    // Collects everything that is missing, so one message names it all, such as "shared memory,
    // seat (no keyboard or pointer)". The seat is judged by its announcement, as it is bound only
    // in bindSeat().
    std::string missing;
    for (auto [offered, what] : {std::pair{connection->globals_.compositor != nullptr, "compositor"},
                                 std::pair{connection->globals_.shm != nullptr, "shared memory"},
                                 std::pair{connection->seat_.has_value(), "seat (no keyboard or pointer)"}})
        if (!offered) missing += (missing.empty() ? "" : ", ") + std::string(what);
    if (!missing.empty()) {
        error = "the Wayland compositor '" + connection->name() + "' offers no " + missing;
        return nullptr;
    }
    return connection;
}

WaylandConnection::WaylandConnection(wl_display* display) : display_(display), name_(displayName()) {
    // Static because libwayland keeps the pointer to the listener rather than a copy. It keeps
    // `this` as well, so the object must stay at its address. No callback runs until events are
    // dispatched, first in open()'s round trip.
    static const wl_registry_listener listener = {global, globalRemoved};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
}

WaylandConnection::~WaylandConnection() {
    // The outputs go first, while the xdg-output manager they were given still exists; the
    // registry and the display go last, as every proxy must be destroyed before the disconnect.
    // Globals that were not offered, or a seat that was not asked for, are null and skipped.
    outputs_.clear();
    if (globals_.xdgOutputs) zxdg_output_manager_v1_destroy(globals_.xdgOutputs);
    if (globals_.viewporter) wp_viewporter_destroy(globals_.viewporter);
    if (globals_.screencopy) zwlr_screencopy_manager_v1_destroy(globals_.screencopy);
    if (globals_.layerShell) zwlr_layer_shell_v1_destroy(globals_.layerShell);
    if (globals_.sessionLock) ext_session_lock_manager_v1_destroy(globals_.sessionLock);
    if (globals_.seat) wl_seat_destroy(globals_.seat);
    if (globals_.shm) wl_shm_destroy(globals_.shm);
    if (globals_.subcompositor) wl_subcompositor_destroy(globals_.subcompositor);
    if (globals_.compositor) wl_compositor_destroy(globals_.compositor);
    if (registry_) wl_registry_destroy(registry_);
    // Sends what is left (an unlock among it) before the socket closes.
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

// The pointers are borrowed: each one holds until its output is removed or the connection ends.
// Outputs that are not ready yet are left out.
std::vector<WaylandOutput*> WaylandConnection::outputs() const {
    std::vector<WaylandOutput*> ready;
    for (const auto& o : outputs_)
        if (o->ready()) ready.push_back(o.get());
    return ready;
}

// Blocks until the compositor has handled all earlier requests, and dispatches events meanwhile,
// so global(), globalRemoved() and the output callbacks may run inside this call.
bool WaylandConnection::roundtrip() { return wl_display_roundtrip(display_) >= 0; }

wl_seat* WaylandConnection::bindSeat() {
    // Version 5 has the wheel's notches and the key repeat; later ones add nothing needed.
    if (!globals_.seat && seat_) globals_.seat = bind<wl_seat>(registry_, seat_->name, wl_seat_interface, seat_->version, 5);
    return globals_.seat;
}

void WaylandConnection::global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                               uint32_t version) {
    auto* self = static_cast<WaylandConnection*>(data);
    WaylandGlobals& g = self->globals_;
    // Compared as text, because the name comes from the wire and never shares its address with the
    // interface's own string.
    const std::string_view is = interface;
    if (is == wl_compositor_interface.name) {
        g.compositor = bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
    } else if (is == wl_subcompositor_interface.name) {
        g.subcompositor = bind<wl_subcompositor>(registry, name, wl_subcompositor_interface, version, 1);
    } else if (is == wl_shm_interface.name) {
        g.shm = bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    } else if (is == wl_seat_interface.name && !self->seat_) {
        // Only noted, not bound. The first seat wins: a second one fails this condition, matches
        // no later branch and is ignored.
        self->seat_ = Announced{name, version};
    } else if (is == ext_session_lock_manager_v1_interface.name) {
        g.sessionLock = bind<ext_session_lock_manager_v1>(registry, name, ext_session_lock_manager_v1_interface, version, 1);
    } else if (is == zwlr_layer_shell_v1_interface.name) {
        g.layerShell = bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, 4);
    } else if (is == zwlr_screencopy_manager_v1_interface.name) {
        g.screencopy = bind<zwlr_screencopy_manager_v1>(registry, name, zwlr_screencopy_manager_v1_interface, version, 3);
    } else if (is == wp_viewporter_interface.name) {
        g.viewporter = bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
    } else if (is == zxdg_output_manager_v1_interface.name) {
        g.xdgOutputs = bind<zxdg_output_manager_v1>(registry, name, zxdg_output_manager_v1_interface, version, 3);
    } else if (is == wl_output_interface.name) {
        // The first outputs wait until every global is known, the xdg-output manager among them.
        if (self->announced_) {
            self->addOutput(name, version);
        } else {
            self->firstOutputs_.push_back({name, version});
        }
    }
}

// The manager handed to the output is null when the compositor has none. Each output lives on the
// heap, so pointers from outputs() survive the growth of the vector.
void WaylandConnection::addOutput(uint32_t name, uint32_t version) {
    auto* output = bind<wl_output>(registry_, name, wl_output_interface, version, 4);
    auto o = std::make_unique<WaylandOutput>(output, name, globals_.xdgOutputs);
    o->onReady = [this](WaylandOutput& ready) {
        // Looked up when the event comes, so the callback may be set after open() has returned;
        // outputs that became ready before that are found through outputs().
        if (onOutputAdded) onOutputAdded(ready);
    };
    o->onChanged = [this](WaylandOutput& changed) {
        if (onOutputChanged) onOutputChanged(changed);
    };
    outputs_.push_back(std::move(o));
}

void WaylandConnection::globalRemoved(void* data, wl_registry*, uint32_t name) {
    auto* self = static_cast<WaylandConnection*>(data);
    // The name is the number the registry gave the global at its announcement. The removal of
    // anything but an output finds no match and changes nothing.
    auto it = std::find_if(self->outputs_.begin(), self->outputs_.end(),
                           [&](const auto& o) { return o->globalName() == name; });
    if (it == self->outputs_.end()) return;
    // Told before the erase, so the receiver can still use the output and must drop its pointers
    // to it now. An output that never became ready was not announced, so its end is not either.
    // The callback must not change the list, as the iterator is used again below.
    if ((*it)->ready() && self->onOutputRemoved) self->onOutputRemoved(**it);
    self->outputs_.erase(it);
}

}  // namespace win16
