// The seat's keyboard and pointer as the platform's input: keys translated with the seat's
// xkbcommon keymap, repeated at the compositor's rate; pointer positions in the screen's pixels,
// buttons and the wheel; the cursor hidden over our surfaces unless the platform shows it (then
// the arrow of the cursor theme, or libwayland-cursor's own). Its events are dispatched on the
// reading thread (wayland_reader.h), which only collects them as they came: keymaps, keys and
// positions are made sense of on the platform's thread, in take(), so that nothing slow (a
// keymap's compilation) holds the reading up.
#pragma once

#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <bitset>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "win16/base/secret_memory.h"
#include "win16/display/display.h"
#include "win16/display/wayland/wayland_connection.h"

namespace win16 {

class WaylandSeat {
public:
    // Called on the platform's thread, where the surfaces are known.
    using ToScreen = std::function<std::optional<Point>(wl_surface*, double x, double y)>;
    // The seat's events come on `queue`, its devices' too.
    WaylandSeat(wl_seat* seat, wl_event_queue* queue, const WaylandGlobals& globals, ToScreen toScreen);
    ~WaylandSeat();
    WaylandSeat(const WaylandSeat&) = delete;
    WaylandSeat& operator=(const WaylandSeat&) = delete;

    // Hands what the last dispatch brought to take(), on the thread that dispatched it: one lock
    // a dispatch, not one an event, so that the thread that reads is never held up for long.
    void publish();
    // Appends what arrived, and the repeats of a held key that are due at `now`.
    void take(std::uint64_t now, InputEvents& events);
    // When the held key repeats next; none when no key repeats.
    std::optional<std::uint64_t> nextRepeat() const;
    // Where the pointer was last seen on one of our surfaces, as far as take() has told.
    std::optional<Point> pointer() const { return pointer_; }
    void setCursorVisible(bool visible);

private:
    static void capabilities(void* data, wl_seat*, uint32_t caps);
    static void named(void*, wl_seat*, const char*) {}
    static void keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size);
    static void keyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
    static void keyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*);
    static void key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state);
    static void modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                          uint32_t group);
    static void repeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay);
    static void pointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
    static void pointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*);
    static void motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y);
    static void button(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state);
    static void axis(void* data, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value);
    static void frame(void*, wl_pointer*) {}
    static void axisSource(void*, wl_pointer*, uint32_t) {}
    static void axisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
    static void axisDiscrete(void* data, wl_pointer*, uint32_t axis, int32_t discrete);

    // An event as it came. The pointer's: a move's position is found from the point on its
    // surface, the others' from the last move. The keyboard's: a keymap (its index in the
    // keymaps taken with it), a key (XKB code, pressed), the modifiers (depressed, latched,
    // locked, group), the repeat (rate, delay), the focus gone.
    enum class What { Pointer, Keymap, Key, Modifiers, Repeat, Leave };
    struct Arrival {
        What what = What::Pointer;
        InputEvent event;
        wl_surface* surface = nullptr;
        double x = 0, y = 0;
        std::uint32_t values[4] = {};
    };
    // Whether an arrival goes to the platform's thread: while it is busy, the input that waits
    // for it is bounded, and key presses and moves beyond that are dropped.
    bool waits(const Arrival& a);
    void arrive(What what, std::uint32_t a = 0, std::uint32_t b = 0, std::uint32_t c = 0, std::uint32_t d = 0);
    void useKeymap(const std::string& text);
    void keyCame(xkb_keycode_t code, bool down, std::uint64_t now, InputEvents& events);
    std::optional<InputEvent> translate(xkb_keycode_t code, bool down) const;
    void pointAt(wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
    void applyCursor();

    // Key codes tell what was typed: they live in secret memory, as the platform's input does.
    using Arrivals = std::vector<Arrival, SecretAllocator<Arrival>>;
    // What waits for the platform's thread at most, some 700 KB: a burst's first keys, and every
    // move in a row taken as one.
    static constexpr std::size_t kMostWaiting = 8192;
    // The dispatching thread's, until publish().
    Arrivals incoming_;
    std::bitset<256 + 8> dropped_;  // keys whose press was dropped, by XKB code
    std::vector<std::string> incomingKeymaps_;
    // The platform's thread's.
    Arrivals taken_;
    std::optional<Point> pointer_;
    xkb_context* xkb_;
    wl_seat* seat_;  // the connection's, on the queue it was given while this lives
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    int repeatRate_ = 25, repeatDelay_ = 600;  // until the compositor says
    std::optional<xkb_keycode_t> held_;        // the key that repeats
    std::uint64_t nextRepeat_ = 0;
    // The rest is shared; the dispatching thread reads without it what only it changes.
    mutable std::mutex mutex_;
    const WaylandGlobals& globals_;
    ToScreen toScreen_;
    wl_cursor_theme* cursorTheme_ = nullptr;  // loaded when the cursor is first shown; changed only by the platform's thread
    wl_surface* cursorSurface_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointerDevice_ = nullptr;
    Arrivals arrived_;
    std::vector<std::string> keymaps_;
    wl_surface* under_ = nullptr;  // the surface the pointer is over
    std::uint32_t enterSerial_ = 0;
    bool cursorVisible_ = false;
    int wheelDiscrete_ = 0;  // notches told by axis_discrete in this frame
    double wheelValue_ = 0;  // scrolled distance without notches
};

}  // namespace win16
