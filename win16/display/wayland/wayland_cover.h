// The saver's cover over every output. With the session-lock protocol it is a lock: the
// compositor shows nothing else, gives input to no other client and stays locked if we die.
// Without it, overlay-layer surfaces with the keyboard to themselves: a cover, not a lock. The
// screen's output shows the platform's screen, every other output black.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "win16/display/wayland/wayland_connection.h"
#include "win16/display/wayland/wayland_surface.h"

struct ext_session_lock_v1;
struct ext_session_lock_surface_v1;
struct zwlr_layer_surface_v1;

namespace win16 {

class WaylandCover {
public:
    enum class State {
        Covering,  // asked for, not granted yet
        Covered,   // locked (or the layer surfaces configured): the screen is ours
        Refused,   // the compositor would not lock (another locker holds the session)
        Ended,     // the compositor ended a lock it had granted
    };

    // `screenOutput` null: every output black until moveScreen().
    WaylandCover(WaylandConnection& connection, WaylandOutput* screenOutput);
    // Without unlock(), a lock outlives us: the compositor keeps the session locked.
    ~WaylandCover();
    WaylandCover(const WaylandCover&) = delete;
    WaylandCover& operator=(const WaylandCover&) = delete;

    bool locks() const { return lock_ != nullptr; }
    State state() const { return state_; }

    void addOutput(WaylandOutput& output);
    void removeOutput(WaylandOutput& output);
    // The screen goes on `output` from now on (its own went); the one it left turns black.
    void moveScreen(WaylandOutput& output);
    // The output has a new mode or scale: the screen on it is placed anew.
    void outputChanged(WaylandOutput& output);

    void show(const Framebuffer& screen, const Region& damaged);
    // A buffer for the screen's surface to draw its first full picture in (WaylandSurface::adopt).
    void adopt(std::unique_ptr<WaylandShmBuffer> buffer);
    // Commits what each surface has pending; true when one did.
    bool flush();
    // Gives the session back; the caller makes sure the compositor has it before exiting.
    void unlock();

    // Where a point of one of the cover's surfaces lies on the screen, in its pixels.
    std::optional<Point> toScreen(wl_surface* surface, double x, double y) const;

private:
    struct Part {
        WaylandCover* cover;
        WaylandOutput* output;
        std::unique_ptr<WaylandSurface> surface;
        ext_session_lock_surface_v1* lockSurface = nullptr;
        zwlr_layer_surface_v1* layerSurface = nullptr;
        ~Part();
    };
    static void locked(void* data, ext_session_lock_v1*);
    static void finished(void* data, ext_session_lock_v1*);
    static void lockConfigured(void* data, ext_session_lock_surface_v1*, uint32_t serial, uint32_t width, uint32_t height);
    static void layerConfigured(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width, uint32_t height);
    static void layerClosed(void* data, zwlr_layer_surface_v1*);
    void configured(Part& part, int width, int height);

    WaylandConnection& connection_;
    WaylandOutput* screenOutput_;
    ext_session_lock_v1* lock_ = nullptr;
    State state_ = State::Covering;
    std::map<WaylandOutput*, std::unique_ptr<Part>> parts_;
    const Framebuffer* screen_ = nullptr;
};

}  // namespace win16
