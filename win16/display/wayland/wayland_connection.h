// The connection to a Wayland compositor and the globals the platform uses from it: the
// compositor and its subsurfaces, shared memory, the seat, the outputs as they come and go, and
// the protocols that cover the screen (session lock, layer shell) or copy it (screencopy).
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win16/display/wayland/wayland_output.h"

struct ext_session_lock_manager_v1;
struct zwlr_layer_shell_v1;
struct zwlr_screencopy_manager_v1;
struct wp_viewporter;
struct zxdg_output_manager_v1;

namespace win16 {

struct WaylandGlobals {
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;  // none: every change goes as a full picture
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;  // bound by bindSeat(), so that its first events find a listener
    ext_session_lock_manager_v1* sessionLock = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    zwlr_screencopy_manager_v1* screencopy = nullptr;
    wp_viewporter* viewporter = nullptr;
    zxdg_output_manager_v1* xdgOutputs = nullptr;
};

class WaylandConnection {
public:
    // Connects to the compositor of WAYLAND_DISPLAY and learns its globals and outputs; null and
    // one line in `error` when it cannot.
    static std::unique_ptr<WaylandConnection> open(std::string& error);
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    wl_display* display() const { return display_; }
    const WaylandGlobals& globals() const { return globals_; }
    const std::string& name() const { return name_; }
    // The outputs the compositor has described in full, in the order it announced them.
    std::vector<WaylandOutput*> outputs() const;

    // An output described in full after the start, one described anew, and one about to go.
    std::function<void(WaylandOutput&)> onOutputAdded;
    std::function<void(WaylandOutput&)> onOutputChanged;
    std::function<void(WaylandOutput&)> onOutputRemoved;

    // Sends every request and waits until the compositor has answered them; false when the
    // connection broke.
    bool roundtrip();
    // Binds the seat (once); its capabilities come with the next round trip.
    wl_seat* bindSeat();
    bool lost() const { return wl_display_get_error(display_) != 0; }

private:
    explicit WaylandConnection(wl_display* display);
    static void global(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version);
    static void globalRemoved(void* data, wl_registry*, uint32_t name);
    void addOutput(uint32_t name, uint32_t version);

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    WaylandGlobals globals_;
    std::string name_;
    std::vector<std::unique_ptr<WaylandOutput>> outputs_;
    bool announced_ = false;  // the first globals are all known
    struct Announced {
        uint32_t name, version;
    };
    std::vector<Announced> firstOutputs_;
    std::optional<Announced> seat_;
};

// Whether WAYLAND_DISPLAY names a compositor that takes a connection.
bool waylandCompositorAnswers();

}  // namespace win16
