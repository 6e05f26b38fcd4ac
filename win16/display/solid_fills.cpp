// Keeping the list of solid fills true to the pixels while the platform draws.
#include "win16/display/solid_fills.h"

#include <algorithm>

namespace win16 {

void SolidFills::painted(const Rect& area, std::uint32_t color) {
    if (area.empty()) return;
    std::erase_if(fills_, [&](const SolidFill& f) { return area.intersect(f.area) == f.area; });
    if (fills_.size() < kMostFills) {
        fills_.push_back({area, color});
        return;
    }
    // Sent as pixels, the area must not be filled over by an earlier fill afterwards.
    overdrawn(area);
}

void SolidFills::overdrawn(const Rect& area) {
    if (fills_.empty() || area.empty()) return;
    std::erase_if(fills_, [&](const SolidFill& f) { return !area.intersect(f.area).empty(); });
}

}  // namespace win16
