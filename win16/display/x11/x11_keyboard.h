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
};

}  // namespace win16
