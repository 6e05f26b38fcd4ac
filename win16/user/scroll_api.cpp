// USER's scroll bar calls, for a scroll bar control (SB_CTL) and a window's own vertical bar
// (SB_VERT), which comes and goes with its range.
#include <algorithm>

#include "win16/base/ansi.h"
#include "win16/task/platform.h"
#include "win16/user/controls/scroll_bar.h"
#include "win16/user/nonclient.h"

using namespace win16;

namespace {

WindowManager& wm() { return Platform::current().windows(); }

// The bar's range, or null when the window has no such bar.
ScrollRange* rangeOf(HWND hwnd, int bar) {
    Window* w = wm().find(hwnd);
    if (!w) return nullptr;
    bool control = ansiCompareIgnoringCase(w->cls->name, "ScrollBar") == 0;
    if (bar == SB_CTL) return control ? &w->scroll : nullptr;
    return bar == SB_VERT && !control ? &w->scroll : nullptr;
}

void redrawBar(HWND hwnd, int bar) {
    if (bar == SB_CTL)
        InvalidateRect(hwnd, nullptr, FALSE);
    else
        paintVerticalBar(hwnd, {});
}

// A window's bar shows exactly while its range is not empty; the client area changes with it.
void showVerticalBar(Window& w, bool show) {
    if (bool(w.style & WS_VSCROLL) == show) return;
    Rect before = wm().windowScreenRect(w);
    w.style = show ? w.style | WS_VSCROLL : w.style & ~WS_VSCROLL;
    w.ncPaintPending = true;
    wm().invalidate(w, Region(before), true, false);
    Rect client = wm().clientScreenRect(w);
    sendTo(w.handle, WM_SIZE, 0, MAKELPARAM(WORD(client.width()), WORD(client.height())));
}

int clamp16(int v) { return std::clamp(v, -32768, 32767); }

}  // namespace

void WINAPI SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    ApiCall call("SetScrollRange", hwnd, bar, minPos, maxPos, redraw);
    ScrollRange* range = rangeOf(hwnd, bar);
    if (!range) return;
    range->min = clamp16(minPos);
    range->max = std::max(range->min, clamp16(maxPos));
    range->pos = std::clamp(range->pos, range->min, range->max);
    if (bar == SB_VERT) showVerticalBar(*wm().find(hwnd), range->max > range->min);
    if (redraw) redrawBar(hwnd, bar);
}

void WINAPI GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    ApiCall call("GetScrollRange", hwnd, bar, (void*)minPos, (void*)maxPos);
    const ScrollRange* range = rangeOf(hwnd, bar);
    if (minPos) *minPos = range ? range->min : 0;
    if (maxPos) *maxPos = range ? range->max : 0;
}

int WINAPI SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    ApiCall call("SetScrollPos", hwnd, bar, pos, redraw);
    ScrollRange* range = rangeOf(hwnd, bar);
    if (!range) return call.result(0);
    int old = range->pos;
    range->pos = std::clamp(pos, range->min, range->max);
    if (redraw && range->pos != old) redrawBar(hwnd, bar);
    return call.result(old);
}

int WINAPI GetScrollPos(HWND hwnd, int bar) {
    ApiCall call("GetScrollPos", hwnd, bar);
    const ScrollRange* range = rangeOf(hwnd, bar);
    return call.result(range ? range->pos : 0);
}
