// The stock brushes, pens and fonts. The fonts are generic fontconfig families at the sizes of
// the platform's own: a bold sans serif system font of 16 pixels, 13-pixel ANSI fonts.
#include "win16/gdi/stock_objects.h"

#include <cstring>

namespace win16 {

namespace {

// Fills a fixed table with the stock brushes, pens and fonts and translates between table index
// and handle. The constructor fills the slots once; handle() and find() are inverse mappings over
// them, and both answer with nothing for an unfilled slot.
Font stockFont(int cellHeight, int weight, BYTE pitchAndFamily, const char* family) {
    Font f;
    // Positive, so RealizedFont reads it as the cell height.
    f.logFont.lfHeight = INT16(cellHeight);
    f.logFont.lfWeight = INT16(weight);
    f.logFont.lfCharSet = ANSI_CHARSET;
    f.logFont.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(f.logFont.lfFaceName, family, LF_FACESIZE - 1);
    return f;
}

}  // namespace

StockObjects::StockObjects() {
    objects_[WHITE_BRUSH] = Brush{BS_SOLID, RGB(255, 255, 255)};
    objects_[LTGRAY_BRUSH] = Brush{BS_SOLID, RGB(192, 192, 192)};
    objects_[GRAY_BRUSH] = Brush{BS_SOLID, RGB(128, 128, 128)};
    objects_[DKGRAY_BRUSH] = Brush{BS_SOLID, RGB(64, 64, 64)};
    objects_[BLACK_BRUSH] = Brush{BS_SOLID, RGB(0, 0, 0)};
    objects_[NULL_BRUSH] = Brush{BS_NULL, 0};
    // Width 0 draws one pixel wide under any mapping.
    objects_[WHITE_PEN] = Pen{PS_SOLID, 0, RGB(255, 255, 255)};
    objects_[BLACK_PEN] = Pen{PS_SOLID, 0, RGB(0, 0, 0)};
    objects_[NULL_PEN] = Pen{PS_NULL, 0, 0};
    objects_[OEM_FIXED_FONT] = stockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "monospace");
    objects_[ANSI_FIXED_FONT] = stockFont(13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "monospace");
    objects_[ANSI_VAR_FONT] = stockFont(13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "sans-serif");
    objects_[SYSTEM_FONT] = stockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "sans-serif");
    // A copy, so SYSTEM_FONT must be filled first.
    objects_[DEVICE_DEFAULT_FONT] = objects_[SYSTEM_FONT];
    objects_[SYSTEM_FIXED_FONT] = stockFont(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "monospace");
}

// Handles go up in twos: index 3 is 0x0106.
WORD StockObjects::handle(int index) const {
    if (index < 0 || index >= kCount || !objects_[index]) return 0;
    return WORD(kFirst + 2 * index);
}

// Odd values are no handles. The pointer leads into the table itself, so changes through it alter
// the stock object.
GdiObject* StockObjects::find(WORD h) {
    if (!isStock(h) || (h - kFirst) % 2) return nullptr;
    auto& slot = objects_[(h - kFirst) / 2];
    return slot ? &*slot : nullptr;
}

}  // namespace win16
