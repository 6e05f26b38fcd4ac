// A virtual pointer and a virtual keyboard that stay plugged in until they are killed, so that
// the seat of a headless compositor keeps both all along: the short-lived tools (wlrctl, wtype)
// plug in devices of their own for each move or key, and without these the seat would gain a
// pointer or a keyboard just then and lose it again, and a client that binds its wl_pointer or
// wl_keyboard only on that news sees no motion and misses keys.
//   tivoran-input-devices [keys COUNT | moves COUNT]
// It writes "ready" on stderr once the compositor has both. With a burst it then sends COUNT
// presses and releases of A, or COUNT pointer moves of a pixel to and fro, as fast as the
// compositor takes them, and ends once the compositor has handled them all.
#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// What this needs of the wlroots virtual pointer and the virtual keyboard protocols: creating
// the devices, and the keyboard's keymap, which clients are handed with the keyboard.
const wl_message pointerRequests[] = {{"motion", "uff", nullptr}, {"motion_absolute", "uuuuu", nullptr},
                                      {"button", "uuu", nullptr},  {"axis", "uuf", nullptr},
                                      {"frame", "", nullptr}};
const wl_interface virtualPointer{"zwlr_virtual_pointer_v1", 1, 5, pointerRequests, 0, nullptr};
const wl_interface* createPointerTypes[] = {&wl_seat_interface, &virtualPointer};
const wl_message pointerManagerRequests[] = {{"create_virtual_pointer", "?on", createPointerTypes}};
const wl_interface virtualPointerManager{"zwlr_virtual_pointer_manager_v1", 1, 1, pointerManagerRequests, 0, nullptr};

const wl_message keyboardRequests[] = {{"keymap", "uhu", nullptr}, {"key", "uuu", nullptr}};
const wl_interface virtualKeyboard{"zwp_virtual_keyboard_v1", 1, 2, keyboardRequests, 0, nullptr};
enum { kKeymap = 0, kKey = 1 };
enum { kMotion = 0, kFrame = 4 };
const wl_interface* createKeyboardTypes[] = {&wl_seat_interface, &virtualKeyboard};
const wl_message keyboardManagerRequests[] = {{"create_virtual_keyboard", "on", createKeyboardTypes}};
const wl_interface virtualKeyboardManager{"zwp_virtual_keyboard_manager_v1", 1, 1, keyboardManagerRequests, 0, nullptr};

struct Globals {
    wl_seat* seat = nullptr;
    wl_proxy* pointers = nullptr;
    wl_proxy* keyboards = nullptr;
};

void announced(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    auto bind = [&](const wl_interface& type) { return wl_registry_bind(registry, name, &type, 1); };
    if (!globals->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        globals->seat = static_cast<wl_seat*>(bind(wl_seat_interface));
    else if (std::strcmp(interface, virtualPointerManager.name) == 0)
        globals->pointers = static_cast<wl_proxy*>(bind(virtualPointerManager));
    else if (std::strcmp(interface, virtualKeyboardManager.name) == 0)
        globals->keyboards = static_cast<wl_proxy*>(bind(virtualKeyboardManager));
}

void withdrawn(void*, wl_registry*, uint32_t) {}

// The default keymap of this machine's XKB data, in a file to hand over; -1 when there is none.
int defaultKeymap(uint32_t& size) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    int fd = text ? memfd_create("keymap", MFD_CLOEXEC) : -1;
    if (fd >= 0) {
        size = uint32_t(std::strlen(text) + 1);
        if (write(fd, text, size) != ssize_t(size)) {
            close(fd);
            fd = -1;
        }
    }
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return fd;
}

const wl_registry_listener registryListener{announced, withdrawn};

// Hands what is queued to the compositor, waiting while its socket is full; false when it went.
bool flush(wl_display* display) {
    while (wl_display_flush(display) < 0) {
        if (errno != EAGAIN) return false;
        pollfd out{wl_display_get_fd(display), POLLOUT, 0};
        ::poll(&out, 1, -1);
    }
    return true;
}

// Sends `count` key presses or pointer moves; false when the compositor went away meanwhile.
bool burst(wl_display* display, wl_proxy* pointer, wl_proxy* keyboard, const std::string& kind, long count) {
    for (long i = 0; i < count; ++i) {
        const auto time = uint32_t(i);
        if (kind == "keys") {
            wl_proxy_marshal(keyboard, kKey, time, uint32_t(KEY_A), uint32_t(WL_KEYBOARD_KEY_STATE_PRESSED));
            wl_proxy_marshal(keyboard, kKey, time, uint32_t(KEY_A), uint32_t(WL_KEYBOARD_KEY_STATE_RELEASED));
        } else {
            wl_proxy_marshal(pointer, kMotion, time, wl_fixed_from_int(i % 2 ? -1 : 1), wl_fixed_from_int(0));
            wl_proxy_marshal(pointer, kFrame);
        }
        // A few requests at a time: the client's own buffer is small.
        if (i % 32 == 31 && !flush(display)) return false;
    }
    return flush(display) && wl_display_roundtrip(display) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[1] : "";
    if (argc != 1 && kind != "keys" && kind != "moves") {
        std::fprintf(stderr, "usage: tivoran-input-devices [keys COUNT | moves COUNT]\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.pointers || !globals.keyboards) {
        std::fprintf(stderr, "the compositor has no seat, or no virtual pointers or keyboards\n");
        return 1;
    }
    wl_proxy* pointer = wl_proxy_marshal_constructor(globals.pointers, 0, &virtualPointer, globals.seat, nullptr);
    wl_proxy* keyboard = wl_proxy_marshal_constructor(globals.keyboards, 0, &virtualKeyboard, globals.seat, nullptr);
    uint32_t keymapSize = 0;
    const int keymap = defaultKeymap(keymapSize);
    if (keymap < 0) {
        std::fprintf(stderr, "no keymap from the XKB data of this machine\n");
        return 1;
    }
    wl_proxy_marshal(keyboard, kKeymap, uint32_t(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1), keymap, keymapSize);
    if (wl_display_roundtrip(display) < 0) return 1;
    std::fprintf(stderr, "ready\n");
    if (!kind.empty()) return burst(display, pointer, keyboard, kind, std::atol(argv[2])) ? 0 : 1;
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
