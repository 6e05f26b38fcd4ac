// The copies inside the server (the screen's moved blocks) that it may not have carried out yet.
// A part of the window that the server lost (an exposure, a copy's source it could not supply)
// is shown again from the framebuffer; a copy that the server carried out after the loss, out
// of what it had lost there, has spread the loss to its destination, which must be shown again
// too.
#pragma once

#include <deque>

#include "win16/base/geometry.h"

namespace win16 {

class X11CopiesInFlight {
public:
    // A copy of `from` to `to` (screen pixels) went out as the request of `serial`.
    void sent(unsigned long serial, const Rect& from, const Rect& to);
    // The server has carried out every request up to `serial`.
    void settled(unsigned long serial);
    // `lost` lost its pixels after the request of `serial`: the areas whose pixels are wrong,
    // `lost` and what the copies after it made of it.
    Region spoiled(const Rect& lost, unsigned long serial) const;

private:
    struct Copy {
        unsigned long serial;
        Rect from, to;
    };
    std::deque<Copy> copies_;  // in the order they went out
};

}  // namespace win16
