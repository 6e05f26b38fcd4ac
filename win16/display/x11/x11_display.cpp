// The X11 display: not there yet, so asking for it ends the run with a clear message.
#include "win16/display/x11/x11_display.h"

namespace win16 {

std::unique_ptr<Display> openX11Display(std::string& error) {
    error = "WIN16_DISPLAY=x11: the X11 display is not available in this build; use WIN16_DISPLAY=headless";
    return nullptr;
}

}  // namespace win16
