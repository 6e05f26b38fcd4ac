// Following a loss of pixels through the copies that the server did after it.
#include "win16/display/x11/x11_copies_in_flight.h"

namespace win16 {

void X11CopiesInFlight::sent(unsigned long serial, const Rect& from, const Rect& to) {
    copies_.push_back({serial, from, to});
}

void X11CopiesInFlight::settled(unsigned long serial) {
    // Later events carry this serial or a later one: no loss they report comes before these.
    while (!copies_.empty() && copies_.front().serial <= serial) copies_.pop_front();
}

Region X11CopiesInFlight::spoiled(const Rect& lost, unsigned long serial) const {
    Region wrong(lost);
    for (const Copy& c : copies_)
        if (c.serial > serial && wrong.overlaps(c.from)) wrong.add(c.to);
    return wrong;
}

}  // namespace win16
