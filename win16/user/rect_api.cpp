// USER's rectangle helpers, in 16-bit coordinates as the platform keeps them.
#include "win16/base/geometry.h"
#include "win16/task/trace.h"

using namespace win16;

// Does rectangle arithmetic directly on the caller's RECTs and keeps no state between calls. A
// null pointer changes nothing and counts as an empty rectangle in the functions that return an
// answer.
void WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    ApiCall call("SetRect", rect, left, top, right, bottom);
    if (rect) *rect = RECT{INT16(left), INT16(top), INT16(right), INT16(bottom)};
}

void WINAPI CopyRect(LPRECT dest, LPCRECT src) {
    ApiCall call("CopyRect", dest, src);
    if (dest && src) *dest = *src;
}

BOOL WINAPI PtInRect(LPCRECT rect, POINT point) {
    ApiCall call("PtInRect", rect, point.x, point.y);
    return call.result(BOOL(rect && Rect::fromRECT(*rect).contains({point.x, point.y})));
}

void WINAPI OffsetRect(LPRECT rect, int dx, int dy) {
    ApiCall call("OffsetRect", rect, dx, dy);
    if (rect) *rect = Rect::fromRECT(*rect).offset(dx, dy).toRECT();
}

void WINAPI InflateRect(LPRECT rect, int dx, int dy) {
    ApiCall call("InflateRect", rect, dx, dy);
    // Sums are made in int and then cut to 16 bits. Negative amounts shrink, and the edges may
    // cross: left 10 and right 20 with dx -6 become 16 and 14.
    if (rect) *rect = RECT{INT16(rect->left - dx), INT16(rect->top - dy), INT16(rect->right + dx), INT16(rect->bottom + dy)};
}

BOOL WINAPI IntersectRect(LPRECT dest, LPCRECT a, LPCRECT b) {
    ApiCall call("IntersectRect", dest, a, b);
    if (!dest || !a || !b) return call.result(BOOL(FALSE));
    // Worked out in full before dest is written, so dest may be the same RECT as a or b.
    Rect r = Rect::fromRECT(*a).intersect(Rect::fromRECT(*b));
    *dest = r.toRECT();
    return call.result(BOOL(!r.empty()));
}

BOOL WINAPI IsRectEmpty(LPCRECT rect) {
    ApiCall call("IsRectEmpty", rect);
    return call.result(BOOL(!rect || Rect::fromRECT(*rect).empty()));
}
