// The & mnemonics of USER's texts, and what a dialog does when the user types one.
#pragma once

#include <string_view>

#include "win16/windows.h"

namespace win16 {

// The character after the first single & of a text, upper-cased; 0 when there is none.
char mnemonicOf(std::string_view text);

// Finds the dialog's enabled, visible control whose text has the mnemonic `c`, searching on
// from the one after `focus`: a label or group box moves the focus to the control after it,
// a push button is pressed, a check box gets the focus and is clicked. False when none has it.
bool pressMnemonic(HWND dialog, HWND focus, char c);

}  // namespace win16
