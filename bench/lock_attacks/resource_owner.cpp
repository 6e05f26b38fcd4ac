// The mask comes with the connection's setup, which only Xlib's internal header shows; it is
// kept to this file, since that header also defines min and max.
#include "bench/lock_attacks/resource_owner.h"

#include <X11/Xlibint.h>

namespace tivoran::bench {

XID resourceOwner(::Display* display, XID resource) { return resource & ~display->resource_mask; }

}  // namespace tivoran::bench
