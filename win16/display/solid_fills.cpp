// Keeping the list of solid fills true to the pixels while the platform draws.
#include "win16/display/solid_fills.h"

#include <algorithm>

namespace win16 {

void SolidFills::painted(const Rect& area, std::uint32_t color) {
    if (area.empty()) return;
    // Kept in their order, a fill painted over by a later one included: a step's fills cost
    // no search. Beyond the most the earlier ones go as pixels, which keeps the later ones true.
    if (fills_.size() == kMostFills) fills_.clear();
    fills_.push_back({area, color});
}

void SolidFills::overdrawn(const Rect& area) {
    if (fills_.empty() || area.empty()) return;
    std::erase_if(fills_, [&](const SolidFill& f) { return !area.intersect(f.area).empty(); });
}

}  // namespace win16
