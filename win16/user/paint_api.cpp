// USER's painting calls: update regions, the paint DC and a window's own DC.
#include "win16/gdi/gdi.h"
#include "win16/task/platform.h"
#include "win16/user/window_manager.h"

using namespace win16;

namespace {

// Links a window's stored update region to the device contexts programs draw with. InvalidateRect
// and ValidateRect grow and shrink the region in screen coordinates, UpdateWindow sends WM_PAINT
// while something is left in it, and BeginPaint takes it over as the clip of a new DC. A DC from
// BeginPaint is closed by EndPaint, one from GetDC by ReleaseDC.
WindowManager& wm() { return Platform::current().windows(); }

// Moves a client rectangle to screen coordinates and cuts it to the client area; null stands for
// the whole area. With the client area at (100, 50, 300, 200), (10, 10, 500, 20) becomes (110, 60,
// 300, 70).
Region clientArea(const Window& w, LPCRECT rect) {
    Rect client = wm().clientScreenRect(w);
    if (!rect) return Region(client);
    return Region(Rect::fromRECT(*rect).offset(client.left, client.top).intersect(client));
}

}  // namespace

void WINAPI InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
    ApiCall call("InvalidateRect", hwnd, rect, erase);
    if (Window* w = wm().find(hwnd)) wm().invalidate(*w, clientArea(*w, rect), erase != FALSE, true);
}

void WINAPI ValidateRect(HWND hwnd, LPCRECT rect) {
    ApiCall call("ValidateRect", hwnd, rect);
    Window* w = wm().find(hwnd);
    if (!w) return;
    Region valid = clientArea(*w, rect);
    for (const Rect& r : valid.rects()) w->update.subtract(r);
    // A pending erase lapses only with the last invalid pixel; a partial validation keeps it.
    if (w->update.empty()) w->erasePending = false;
}

void WINAPI UpdateWindow(HWND hwnd) {
    ApiCall call("UpdateWindow", hwnd);
    Window* w = wm().find(hwnd);
    if (!w || !wm().isVisible(*w)) return;
    if (w->ncPaintPending) {
        // Cleared before the send, so that a BeginPaint inside the handler does not send
        // WM_NCPAINT again.
        w->ncPaintPending = false;
        sendTo(hwnd, WM_NCPAINT, 1, 0);
    }
    // Looked up again because the WM_NCPAINT handler may have destroyed the window.
    if ((w = wm().find(hwnd)) && !w->update.empty()) sendTo(hwnd, WM_PAINT, 0, 0);
}

HDC WINAPI BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    ApiCall call("BeginPaint", hwnd, (void*)ps);
    Window* w = wm().find(hwnd);
    if (call.failed() || !w || !ps) return call.result(HDC{});
    if (w->ncPaintPending) {
        w->ncPaintPending = false;
        sendTo(hwnd, WM_NCPAINT, 1, 0);
        if (!(w = wm().find(hwnd))) return call.result(HDC{});
    }
    // Taken out before any drawing, so that what is invalidated from here on, even by the
    // WM_ERASEBKGND handler, is kept for the next paint.
    Region update = std::move(w->update);
    w->update.clear();
    bool erase = w->erasePending;
    w->erasePending = false;
    DcGeometry geometry = wm().dcGeometry(hwnd, true);
    geometry.clip.intersect(update);
    HDC hdc = Platform::current().gdi().openDc(hwnd, geometry);
    *ps = PAINTSTRUCT{};
    ps->hdc = hdc;
    // The region is in screen coordinates, while rcPaint counts from the DC's origin.
    Rect bounds = update.bounds().offset(-geometry.origin.x, -geometry.origin.y);
    ps->rcPaint = bounds.toRECT();
    // TRUE only if an erase was pending and the handler returned 0, which leaves the erasing to
    // the caller.
    ps->fErase = erase ? !BOOL(sendTo(hwnd, WM_ERASEBKGND, hdc.value, 0)) : FALSE;
    return call.result(hdc);
}

void WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    ApiCall call("EndPaint", hwnd, (const void*)ps);
    if (ps && ps->hdc) Platform::current().gdi().closeDc(ps->hdc);
}

HDC WINAPI GetDC(HWND hwnd) {
    ApiCall call("GetDC", hwnd);
    if (call.failed()) return call.result(HDC{});
    Platform& platform = Platform::current();
    if (hwnd && !platform.windows().find(hwnd)) return call.result(HDC{});
    if (!hwnd) platform.captureDesktop();
    return call.result(platform.gdi().openDc(hwnd, platform.windows().dcGeometry(hwnd, true)));
}

int WINAPI ReleaseDC(HWND hwnd, HDC hdc) {
    ApiCall call("ReleaseDC", hwnd, hdc);
    Gdi& gdi = Platform::current().gdi();
    DeviceContext* dc = gdi.dc(hdc);
    // A DC is released only under the window it was opened for, so one from GetDC with a null
    // window needs a null window here too.
    if (!dc || dc->window != hwnd) return call.result(0);
    gdi.closeDc(hdc);
    return call.result(1);
}
