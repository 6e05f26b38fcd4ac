// A compositing manager owns the _NET_WM_CM_Sn selection, as the window-manager conventions name it.
#include "win16/display/x11/x11_overlay.h"

#include <X11/extensions/Xcomposite.h>

#include <string>

namespace win16 {

bool coverInOverlay(X11Connection& connection) {
    ::Display* d = connection.display();
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XCompositeQueryExtension(d, &event, &error) || !XCompositeQueryVersion(d, &major, &minor) ||
        major * 100 + minor < 3)
        return false;
    const std::string selection = "_NET_WM_CM_S" + std::to_string(connection.screen());
    return XGetSelectionOwner(d, connection.atom(selection.c_str())) == None;
}

}  // namespace win16
