// The stock objects of GetStockObject: brushes, pens and fonts that always exist, at fixed
// handles below those of created objects, and that DeleteObject leaves alone.
#pragma once

#include <array>
#include <optional>

#include "win16/gdi/gdi_object.h"

namespace win16 {

class StockObjects {
public:
    StockObjects();

    // The handle of stock object `index` (WHITE_BRUSH ... SYSTEM_FIXED_FONT), 0 for none.
    WORD handle(int index) const;
    static bool isStock(WORD handle) { return handle >= kFirst && handle < kFirst + 2 * kCount; }
    GdiObject* find(WORD handle);

private:
    static constexpr WORD kFirst = 0x0100;
    static constexpr int kCount = SYSTEM_FIXED_FONT + 1;
    std::array<std::optional<GdiObject>, kCount> objects_;
};

}  // namespace win16
