// The X server's key events as the platform's keyboard driver reports them: the virtual-key
// code of the key, the ANSI (code page 1252) character it types with the modifiers held, and
// whether Alt is held. Layouts come from the server, so a German keyboard's ä, ö, ü and ß arrive
// as 0xE4, 0xF6, 0xFC and 0xDF.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "win16/display/display.h"

namespace win16 {

class X11Keyboard {
public:
    // Nothing for a key the platform has no code and no character for (AltGr, say).
    static std::optional<InputEvent> translate(XKeyEvent& event);

    // `unshifted` is the key's first keysym (which key it is), `typed` the one the modifiers
    // select (what it types); 0 when the key has no virtual-key code.
    static BYTE virtualKey(KeySym unshifted, KeySym typed);
    // What a key types, as the platform's keyboard has it: the ANSI byte of `typed`, control
    // characters with Ctrl, 0 for none or one outside code page 1252.
    static BYTE character(KeySym typed, BYTE vk, bool ctrl);
    // The Unicode character of a keysym that types one, 0 otherwise.
    static char32_t unicode(KeySym keysym);
};

}  // namespace win16
