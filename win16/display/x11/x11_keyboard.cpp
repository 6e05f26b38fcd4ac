// Key translation of the X server's key events: which key (its first keysym) and what it
// types with the modifiers held (XLookupString), handed to the keysym translation.
#include "win16/display/x11/x11_keyboard.h"

#include <X11/Xutil.h>

#include "win16/base/secret_memory.h"
#include "win16/display/keysym_translation.h"

namespace win16 {

std::optional<InputEvent> X11Keyboard::translate(XKeyEvent& event) {
    const bool down = event.type == KeyPress;
    KeySym unshifted = XLookupKeysym(&event, 0), typed = NoSymbol;
    char bytes[8];
    XLookupString(&event, bytes, sizeof bytes, &typed, nullptr);
    // clearSecret(bytes, sizeof bytes);  // only the key symbol counts; the text may be a password's
    const BYTE vk = KeysymTranslation::virtualKey(unshifted, typed);
    const bool ctrl = (event.state & ControlMask) != 0;
    const BYTE ch = down ? KeysymTranslation::character(typed, vk, ctrl) : 0;
    if (!vk && !ch) return std::nullopt;
    // The state is the one before the event: Alt's own press already counts, its release not.
    bool alt = (event.state & Mod1Mask) != 0;
    if (vk == VK_MENU) alt = down;
    return InputEvent::key(down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, vk, ch, alt);
}

}  // namespace win16
