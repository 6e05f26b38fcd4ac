// Whether a cover goes into the Composite overlay window: the server has one (Composite 0.3 and
// later) and no compositing manager paints it, which would paint it over anything inside it.
#pragma once

#include "win16/display/x11/x11_connection.h"

namespace win16 {

bool coverInOverlay(X11Connection& connection);

}  // namespace win16
