// The headless screen's keyboard: turns key strokes and typed text into the key events a real
// keyboard sends, with the characters the keys type, and keeps the modifier keys that a
// 'keydown' left held until a 'keyup' lets them go.
#pragma once

#include <string_view>
#include <vector>

#include "win16/display/display.h"
#include "win16/display/headless/script.h"

namespace win16 {

class HeadlessKeyboard {
public:
    // Modifiers down (those not yet held), the key down and up, then those modifiers up again.
    void press(const KeyStroke& stroke, InputEvents& events);
    // Modifiers down (those not yet held) and the key down; they stay held.
    void down(const KeyStroke& stroke, InputEvents& events);
    // The key up, then its modifiers up in reverse order.
    void up(const KeyStroke& stroke, InputEvents& events);
    // Per ANSI character a key down with the character and a key up; held modifiers play no
    // part, the character is what it is.
    static void type(std::string_view ansi, InputEvents& events);

    // What the key types with these modifiers (ANSI), 0 when it types nothing. Digits stay
    // digits with SHIFT: the headless keyboard has no layout for the shifted row.
    static BYTE character(BYTE vk, bool shift, bool ctrl);

private:
    void modifiersDown(const KeyStroke& stroke, InputEvents& events, KeyStroke* pressed);
    void modifiersUp(const KeyStroke& which, InputEvents& events);
    void keyDown(BYTE vk, InputEvents& events) const;
    void keyUp(BYTE vk, InputEvents& events) const;

    KeyStroke held_;  // only the modifier flags are used
};

}  // namespace win16
