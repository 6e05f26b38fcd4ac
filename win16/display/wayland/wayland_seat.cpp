// Seat events. A key's virtual-key code comes from its first keysym at level 1 of the active
// layout, what it types from the state's keysym, as the X11 display has it; the modifiers that
// count are those before the key, which the compositor sends after it.
#include "win16/display/wayland/wayland_seat.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "win16/base/secret_memory.h"
#include "win16/display/keysym_translation.h"

namespace win16 {
namespace {

// Turns the seat's keyboard and pointer events into the platform's InputEvents. The callbacks run
// while the connection is dispatched and queue what they translate in arrived_; take() hands the
// queue over and adds a repeat of the held key when one is due. Wayland leaves key repeat to the
// client, so nextRepeat() tells the caller when to wake for it. Pointer positions pass through
// toScreen_, and clicks and scrolls use the last one it accepted. Keys are dropped until a keymap
// has arrived.
constexpr double kWheelStep = 10;  // the scroll distance of one notch, as compositors send it

}  // namespace

WaylandSeat::WaylandSeat(wl_seat* seat, wl_event_queue* queue, const WaylandGlobals& globals, ToScreen toScreen)
    : xkb_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)), seat_(seat), globals_(globals), toScreen_(std::move(toScreen)) {
    // The room taken once, so that the reading thread allocates (and locks) nothing in a burst.
    for (Arrivals* list : {&incoming_, &arrived_, &taken_}) list->reserve(kMostWaiting);
    static const wl_seat_listener listener = {capabilities, named};
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(seat), queue);
    wl_seat_add_listener(seat, &listener, this);
}

WaylandSeat::~WaylandSeat() {
    if (keyboard_) wl_keyboard_release(keyboard_);
    if (pointerDevice_) wl_pointer_release(pointerDevice_);
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    xkb_context_unref(xkb_);
    if (cursorSurface_) wl_surface_destroy(cursorSurface_);
    if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
    // Back on the default queue before the reader's queue goes, which must have no proxy left.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(seat_), nullptr);
}

void WaylandSeat::take(std::uint64_t now, InputEvents& events) {
    // Taken out at once, so that the reading thread never waits while they are made sense of;
    // the two lists trade places and keep their room.
    std::vector<std::string> keymaps;
    {
        std::lock_guard lock(mutex_);
        taken_.swap(arrived_);
        keymaps.swap(keymaps_);
    }
    Arrivals& arrived = taken_;
    for (Arrival& a : arrived) {
        const std::uint32_t* v = a.values;
        switch (a.what) {
        case What::Keymap: useKeymap(keymaps[v[0]]); break;
        case What::Key: keyCame(v[0], v[1] != 0, now, events); break;
        case What::Modifiers:
            if (state_) xkb_state_update_mask(state_, v[0], v[1], v[2], 0, 0, v[3]);
            break;
        case What::Repeat: repeatRate_ = int(v[0]), repeatDelay_ = int(v[1]); break;
        case What::Leave: held_.reset(); break;
        case What::Pointer:
            if (a.surface) {
                std::optional<Point> p = toScreen_(a.surface, a.x, a.y);
                if (!p) continue;
                pointer_ = *p;
            }
            if (!pointer_) continue;
            a.event.pos = *pointer_;
            events.push_back(a.event);
            break;
        }
    }
    // The codes of keys typed into a password field go no further than the platform's queue.
    clearSecret(arrived.data(), arrived.size() * sizeof(Arrival));
    arrived.clear();
    if (!held_ || repeatRate_ <= 0) return;
    const std::uint64_t interval = std::max(1, 1000 / repeatRate_);
    // After a long sleep one repeat stands for those missed, as a queue of them would not help.
    if (now >= nextRepeat_) {
        if (std::optional<InputEvent> e = translate(*held_, true)) events.push_back(*e);
        nextRepeat_ = std::max(nextRepeat_ + interval, now + 1);
    }
}

void WaylandSeat::publish() {
    if (incoming_.empty()) return;
    {
        std::lock_guard lock(mutex_);
        const std::size_t first = keymaps_.size();
        for (Arrival& a : incoming_) {
            if (a.what == What::Keymap) a.values[0] += std::uint32_t(first);
            if (waits(a)) arrived_.push_back(a);
        }
        for (std::string& k : incomingKeymaps_) keymaps_.push_back(std::move(k));
    }
    clearSecret(incoming_.data(), incoming_.size() * sizeof(Arrival));
    incoming_.clear();
    incomingKeymaps_.clear();
}

bool WaylandSeat::waits(const Arrival& a) {
    const bool press = a.what == What::Key && a.values[1] != 0;
    const bool move = a.what == What::Pointer && a.event.kind == InputEvent::Kind::MouseMove;
    if (a.what == What::Key && a.values[0] < dropped_.size()) {
        // A key whose press was dropped is dropped when it comes up, too.
        if (!press && dropped_[a.values[0]]) return dropped_[a.values[0]] = false;
        if (press && arrived_.size() >= kMostWaiting) return !(dropped_[a.values[0]] = true);
    }
    // The rest (a release, the modifiers, a keymap) keeps the platform's picture of the devices true.
    return !(move && arrived_.size() >= kMostWaiting);
}

void WaylandSeat::arrive(What what, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Arrival arrival;
    arrival.what = what;
    arrival.values[0] = a, arrival.values[1] = b, arrival.values[2] = c, arrival.values[3] = d;
    incoming_.push_back(arrival);
}

void WaylandSeat::useKeymap(const std::string& text) {
    xkb_keymap* keymap = xkb_keymap_new_from_buffer(xkb_, text.data(), text.size(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return;
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = xkb_state_new(keymap);
    held_.reset();
}

void WaylandSeat::keyCame(xkb_keycode_t code, bool down, std::uint64_t now, InputEvents& events) {
    if (!state_) return;
    if (std::optional<InputEvent> e = translate(code, down)) events.push_back(*e);
    if (down && xkb_keymap_key_repeats(keymap_, code)) {
        held_ = code;
        nextRepeat_ = now + std::uint64_t(std::max(0, repeatDelay_));
    } else if (!down && held_ == code) {
        held_.reset();
    }
}

std::optional<std::uint64_t> WaylandSeat::nextRepeat() const {
    if (!held_ || repeatRate_ <= 0) return std::nullopt;
    return nextRepeat_;
}

void WaylandSeat::setCursorVisible(bool visible) {
    // The theme's files are read here, on the platform's thread: reading them takes a while,
    // and the dispatching thread must never wait that long.
    wl_cursor_theme* theme = nullptr;
    if (visible && !cursorTheme_) {
        const char* size = std::getenv("XCURSOR_SIZE");
        theme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size ? std::atoi(size) : 24, globals_.shm);
    }
    std::lock_guard lock(mutex_);
    if (theme) cursorTheme_ = theme;
    cursorVisible_ = visible;
    applyCursor();
}

void WaylandSeat::applyCursor() {
    if (!pointerDevice_ || !under_) return;
    wl_cursor_image* image = nullptr;
    if (cursorVisible_) {
        wl_cursor* arrow = cursorTheme_ ? wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr") : nullptr;
        if (arrow && arrow->image_count > 0) image = arrow->images[0];
    }
    if (!image) {
        wl_pointer_set_cursor(pointerDevice_, enterSerial_, nullptr, 0, 0);
        return;
    }
    if (!cursorSurface_) cursorSurface_ = wl_compositor_create_surface(globals_.compositor);
    wl_surface_attach(cursorSurface_, wl_cursor_image_get_buffer(image), 0, 0);
    wl_surface_damage_buffer(cursorSurface_, 0, 0, int32_t(image->width), int32_t(image->height));
    wl_surface_commit(cursorSurface_);
    wl_pointer_set_cursor(pointerDevice_, enterSerial_, cursorSurface_, int32_t(image->hotspot_x),
                          int32_t(image->hotspot_y));
}

void WaylandSeat::capabilities(void* data, wl_seat* seat, uint32_t caps) {
    auto* self = static_cast<WaylandSeat*>(data);
    std::lock_guard lock(self->mutex_);
    const bool keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD, pointer = caps & WL_SEAT_CAPABILITY_POINTER;
    if (keyboard && !self->keyboard_) {
        static const wl_keyboard_listener listener = {keymap, keyboardEnter, keyboardLeave, key, modifiers, repeatInfo};
        self->keyboard_ = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(self->keyboard_, &listener, self);
    } else if (!keyboard && self->keyboard_) {
        wl_keyboard_release(self->keyboard_);
        self->keyboard_ = nullptr;
        self->arrive(What::Leave);
    }
    if (pointer && !self->pointerDevice_) {
        // The seat is bound at version 5: the events that later versions add to the listener never
        // come, and its members for them (more in each release of the protocol) stay null.
        static const wl_pointer_listener listener = [] {
            wl_pointer_listener handlers{};
            handlers.enter = pointerEnter;
            handlers.leave = pointerLeave;
            handlers.motion = motion;
            handlers.button = button;
            handlers.axis = axis;
            handlers.frame = frame;
            handlers.axis_source = axisSource;
            handlers.axis_stop = axisStop;
            handlers.axis_discrete = axisDiscrete;
            return handlers;
        }();
        self->pointerDevice_ = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(self->pointerDevice_, &listener, self);
    } else if (!pointer && self->pointerDevice_) {
        wl_pointer_release(self->pointerDevice_);
        self->pointerDevice_ = nullptr;
        self->under_ = nullptr;
    }
}

void WaylandSeat::keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    auto* self = static_cast<WaylandSeat*>(data);
    void* text = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0
                     ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0)
                     : MAP_FAILED;
    ::close(fd);
    if (text == MAP_FAILED) return;
    // Its text ends with a zero byte, which the compilation does not take.
    self->incomingKeymaps_.emplace_back(static_cast<const char*>(text), size - 1);
    ::munmap(text, size);
    self->arrive(What::Keymap, std::uint32_t(self->incomingKeymaps_.size() - 1));
}

void WaylandSeat::keyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
    static_cast<WaylandSeat*>(data)->arrive(What::Leave);
}

void WaylandSeat::key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    // Evdev codes to XKB's.
    static_cast<WaylandSeat*>(data)->arrive(What::Key, key + 8, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}

void WaylandSeat::modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                            uint32_t group) {
    static_cast<WaylandSeat*>(data)->arrive(What::Modifiers, depressed, latched, locked, group);
}

void WaylandSeat::repeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
    static_cast<WaylandSeat*>(data)->arrive(What::Repeat, std::uint32_t(std::max(0, rate)), std::uint32_t(std::max(0, delay)));
}

// Needs state_ and keymap_. key() checks for a state first, and take() gets here only with a held
// key, which key() sets after that check.
std::optional<InputEvent> WaylandSeat::translate(xkb_keycode_t code, bool down) const {
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, code);
    const xkb_keysym_t* first = nullptr;
    // xkbcommon counts levels from 0, so this is the key without Shift; a key with no valid layout
    // is looked up in the first.
    const int n = xkb_keymap_key_get_syms_by_level(keymap_, code, layout == XKB_LAYOUT_INVALID ? 0 : layout, 0, &first);
    const std::uint32_t unshifted = n > 0 ? first[0] : 0;
    const std::uint32_t typed = xkb_state_key_get_one_sym(state_, code);
    const BYTE vk = KeysymTranslation::virtualKey(unshifted, typed);
    const bool ctrl = xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
    const BYTE ch = down ? KeysymTranslation::character(typed, vk, ctrl) : 0;
    if (!vk && !ch) return std::nullopt;
    bool alt = xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
    // The state does not yet include the Alt key now going down, and still includes the one going
    // up, so Alt's own events take the flag from `down`.
    if (vk == VK_MENU) alt = down;
    return InputEvent::key(down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, vk, ch, alt);
}

void WaylandSeat::pointAt(wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    Arrival move{What::Pointer, InputEvent::mouse(InputEvent::Kind::MouseMove, {}), surface, wl_fixed_to_double(x),
                 wl_fixed_to_double(y)};
    // Moves in a row tell no more than the last of them: a flood of moves takes one place.
    const bool followsMove = !incoming_.empty() && incoming_.back().what == What::Pointer &&
                             incoming_.back().event.kind == InputEvent::Kind::MouseMove;
    if (followsMove) {
        incoming_.back() = move;
    } else {
        incoming_.push_back(move);
    }
}

void WaylandSeat::pointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                               wl_fixed_t y) {
    auto* self = static_cast<WaylandSeat*>(data);
    std::lock_guard lock(self->mutex_);
    self->under_ = surface;
    self->enterSerial_ = serial;
    self->applyCursor();
    self->pointAt(surface, x, y);
}

void WaylandSeat::pointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) {
    auto* self = static_cast<WaylandSeat*>(data);
    std::lock_guard lock(self->mutex_);
    self->under_ = nullptr;
}

void WaylandSeat::motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    auto* self = static_cast<WaylandSeat*>(data);
    // A motion event names no surface; it belongs to the one last entered.
    if (self->under_) self->pointAt(self->under_, x, y);
}

void WaylandSeat::button(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
    auto* self = static_cast<WaylandSeat*>(data);
    MouseButton b;
    switch (button) {
    case BTN_LEFT: b = MouseButton::Left; break;
    case BTN_RIGHT: b = MouseButton::Right; break;
    case BTN_MIDDLE: b = MouseButton::Middle; break;
    default: return;
    }
    const auto kind = state == WL_POINTER_BUTTON_STATE_PRESSED ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
    self->incoming_.push_back({What::Pointer, InputEvent::mouse(kind, {}, b)});
}

void WaylandSeat::axisDiscrete(void* data, wl_pointer*, uint32_t axis, int32_t discrete) {
    auto* self = static_cast<WaylandSeat*>(data);
    if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL) return;
    self->wheelDiscrete_ = discrete;
    // Wayland scrolls down with positive values, the platform's wheel up.
    self->incoming_.push_back({What::Pointer, InputEvent::wheel({}, -discrete)});
}

void WaylandSeat::axis(void* data, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value) {
    auto* self = static_cast<WaylandSeat*>(data);
    if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL) return;
    // A wheel's notches came as such just before; a touchpad's distance is counted in notches.
    if (std::exchange(self->wheelDiscrete_, 0) != 0) return;
    self->wheelValue_ += wl_fixed_to_double(value);
    const int notches = int(self->wheelValue_ / kWheelStep);
    if (notches == 0) return;
    self->wheelValue_ -= notches * kWheelStep;
    self->incoming_.push_back({What::Pointer, InputEvent::wheel({}, -notches)});
}

}  // namespace win16
