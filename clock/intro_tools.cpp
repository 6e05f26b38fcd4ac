// Making and removing the black pen and brush of one intro step.
#include "clock/intro_tools.h"

IntroTools SelectIntroTools(HDC hdc, BOOL hollow) {
    IntroTools tools;
    tools.pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    if (hollow) {
        // The hatch is not used by a hollow brush.
        LOGBRUSH hollowBrush = {BS_HOLLOW, RGB(0, 0, 0), 4};
        tools.brush = CreateBrushIndirect(&hollowBrush);
    } else {
        tools.brush = CreateSolidBrush(RGB(0, 0, 0));
    }
    tools.previousPen = SelectObject(hdc, tools.pen);
    tools.previousBrush = SelectObject(hdc, tools.brush);
    return tools;
}

void DeleteIntroTools(HDC hdc, const IntroTools& tools) {
    SelectObject(hdc, tools.previousPen);
    SelectObject(hdc, tools.previousBrush);
    DeleteObject(tools.pen);
    DeleteObject(tools.brush);
}
