// Keysyms to the platform's keyboard: the virtual-key code of a key and the ANSI (code page
// 1252) character it types. X11 and xkbcommon number keysyms alike, so both displays use it.
#pragma once

#include <cstdint>

#include "win16/windows.h"

namespace win16 {

class KeysymTranslation {
public:
    // `unshifted` is the key's first keysym (which key it is), `typed` the one the modifiers
    // select (what it types); 0 when the key has no virtual-key code.
    static BYTE virtualKey(std::uint32_t unshifted, std::uint32_t typed);
    // What a key types, as the platform's keyboard has it: the ANSI byte of `typed`, control
    // characters with Ctrl, 0 for none or one outside code page 1252.
    static BYTE character(std::uint32_t typed, BYTE vk, bool ctrl);
    // The Unicode character of a keysym that types one, 0 otherwise.
    static char32_t unicode(std::uint32_t keysym);
};

}  // namespace win16
