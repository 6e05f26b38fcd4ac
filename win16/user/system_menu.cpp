// The system menu of a window: which of its items are enabled. The menu's pop-up itself
// belongs to the non-client area.
#include "win16/task/platform.h"
#include "win16/user/window_manager.h"

using namespace win16;

HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL revert) {
    ApiCall call("GetSystemMenu", hwnd, revert);
    Window* w = Platform::current().windows().find(hwnd);
    if (!w || !(w->style & WS_SYSMENU)) return call.result(HMENU{});
    if (revert) {
        // Back to the standard menu; the call then has no menu to give.
        w->systemMenuReverted = true;
        w->systemMenuCloseFlags = MF_ENABLED;
        return call.result(HMENU{});
    }
    w->systemMenuReverted = false;
    return call.result(HMENU(hwnd.value));
}

BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    ApiCall call("EnableMenuItem", menu, item, flags);
    Window* w = Platform::current().windows().find(HWND(menu.value));
    if (!w || (flags & MF_BYPOSITION) || item != SC_CLOSE) return call.result(BOOL(-1));
    UINT previous = w->systemMenuCloseFlags;
    w->systemMenuCloseFlags = flags & (MF_GRAYED | MF_DISABLED);
    return call.result(BOOL(previous));
}
