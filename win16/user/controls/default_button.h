// Which push button of a dialog looks like the default one: the push button with the focus,
// as long as one has it, otherwise the dialog's default button (DM_SETDEFID).
#pragma once

#include "win16/windows.h"

namespace win16 {

// Gives each push button of the dialog the default or the ordinary style accordingly.
void updateDefaultButtonLook(HWND dialog);

}  // namespace win16
