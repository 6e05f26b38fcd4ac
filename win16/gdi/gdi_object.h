// The objects behind HGDIOBJ handles: pens, brushes and fonts, each as its creator gave it.
#pragma once

#include <memory>
#include <variant>

#include "win16/windows.h"

namespace win16 {

class RealizedFont;

struct Pen {
    int style = PS_SOLID;
    int width = 0;  // logical units; 0 is one pixel whatever the mapping
    COLORREF color = 0;
};

struct Brush {
    UINT style = BS_SOLID;  // BS_SOLID or BS_NULL
    COLORREF color = 0;
};

struct Font {
    LOGFONT logFont{};
    // The face at the pixel height it was last drawn at; made on first use.
    std::shared_ptr<RealizedFont> realized;
    int realizedHeight = 0;
};

using GdiObject = std::variant<Pen, Brush, Font>;

}  // namespace win16
