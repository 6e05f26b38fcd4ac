// Which client made an X resource: the server hands every client a base and a mask, and a
// resource id is the base of the client that made it with bits of the mask set.
#pragma once

#include <X11/Xlib.h>

namespace tivoran::bench {

// The base of the client that made `resource` on the server of `display`.
XID resourceOwner(::Display* display, XID resource);

}  // namespace tivoran::bench
