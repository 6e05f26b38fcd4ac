// USER's system metrics and the Windows 3.1 default colours.
#include "win16/kernel/kernel.h"
#include "win16/task/platform.h"

using namespace win16;

// Sizes are fixed pixel counts for the classic look, while the screen's width and height are read
// from the platform at each call. Programs lay out windows with these numbers, so they need to
// agree with what is really drawn.
int WINAPI GetSystemMetrics(int index) {
    ApiCall call("GetSystemMetrics", index);
    Platform& p = Platform::current();
    switch (index) {
        case SM_CXSCREEN: return call.result(p.screen().width());
        case SM_CYSCREEN: return call.result(p.screen().height());
        case SM_CXVSCROLL: case SM_CYHSCROLL: return call.result(17);
        case SM_CYCAPTION: return call.result(20);
        case SM_CXBORDER: case SM_CYBORDER: return call.result(1);
        case SM_CXDLGFRAME: case SM_CYDLGFRAME: return call.result(4);
        case SM_CXFRAME: case SM_CYFRAME: return call.result(4);
        case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return call.result(32);
        case SM_CYMENU: return call.result(18);
        case SM_CXSIZE: case SM_CYSIZE: return call.result(18);
        case SM_MOUSEPRESENT: return call.result(1);
        // The value is the pen module's handle turned into an int, not a plain yes or no.
        case SM_PENWINDOWS: return call.result(int(p.kernel().penModule().value));
        // An index without a case gives 0, which a caller cannot tell from a real metric of 0.
        default: return call.result(0);
    }
}

DWORD WINAPI GetSysColor(int index) {
    ApiCall call("GetSysColor", index);
    // The COLOR_ constant is the index, so the order is fixed and a new colour goes at its own
    // number. A COLORREF keeps red in the lowest byte: RGB(0, 0, 128) is 0x00800000.
    static constexpr COLORREF colors[] = {
        RGB(192, 192, 192),  // COLOR_SCROLLBAR
        RGB(192, 192, 192),  // COLOR_BACKGROUND
        RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
        RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
        RGB(255, 255, 255),  // COLOR_MENU
        RGB(255, 255, 255),  // COLOR_WINDOW
        RGB(0, 0, 0),        // COLOR_WINDOWFRAME
        RGB(0, 0, 0),        // COLOR_MENUTEXT
        RGB(0, 0, 0),        // COLOR_WINDOWTEXT
        RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
        RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
        RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
        RGB(255, 255, 255),  // COLOR_APPWORKSPACE
        RGB(0, 0, 128),      // COLOR_HIGHLIGHT
        RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
        RGB(192, 192, 192),  // COLOR_BTNFACE
        RGB(128, 128, 128),  // COLOR_BTNSHADOW
        RGB(128, 128, 128),  // COLOR_GRAYTEXT
        RGB(0, 0, 0),        // COLOR_BTNTEXT
        RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
        RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    };
    // The table has 21 entries, so 20 is the last valid index. Both 21 and -1 give 0, the same
    // value as black.
    if (index < 0 || index >= int(std::size(colors))) return call.result(DWORD(0));
    return call.result(DWORD(colors[index]));
}
