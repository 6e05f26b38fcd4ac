// Frames and captions, drawn into the window's own DC outside its client area, and the system
// commands behind them: close, move, and the system menu.
#include "win16/user/nonclient.h"

#include "win16/gdi/gdi.h"
#include "win16/task/platform.h"
#include "win16/user/controls/scroll_bar.h"
#include "win16/user/system_menu_popup.h"
#include "win16/user/user_drawing.h"
#include "win16/user/window_manager.h"
#include "win16/user/window_mover.h"

namespace win16 {

namespace {

WindowManager& wm() { return Platform::current().windows(); }

// A dialog frame shows the caption's colour; a sizing frame the border's.
COLORREF frameColor(const Window& w, bool active) {
    // The style alone decides, so a window with both kinds of frame style counts as a sizing one.
    if (w.style & WS_THICKFRAME) return GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
    return GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
}

// The caption bar without the line under it, in window coordinates.
Rect captionBar(const Window& w, const NonClientInsets& n) {
    // The top inset includes the caption, whose last row is left for the line. With insets of 4
    // left and right, 24 on top, a caption of 20 and a window 200 wide, the bar is {4, 4, 196, 23}
    // and the line is row 23. Callers check first that there is a caption.
    Rect outer = wm().windowScreenRect(w);
    return {n.left, n.top - n.caption, outer.width() - n.right, n.top - 1};
}

// The bar of the space key, the sign of a top-level window's system menu.
void paintSystemMenuBox(HDC hdc, const Rect& box, bool open) {
    fillSolid(hdc, box, GetSysColor(COLOR_BTNFACE));
    // The 5 is a margin of 2 on each side plus 1 for the shadow. In a box of 19 by 19 the bar is
    // 14 wide, covers columns 2 to 15, and starts 7 rows down.
    int width = box.width() - 5, height = 5;
    Rect bar = Rect::ofSize(box.left + 2, box.top + (box.height() - height) / 2, width, height);
    // The shadow goes first and the bar covers most of it, leaving a line on the right and below.
    // The highlight then fills all but a one-pixel outline.
    fillSolid(hdc, bar.offset(1, 1), GetSysColor(COLOR_BTNSHADOW));
    fillSolid(hdc, bar, GetSysColor(COLOR_WINDOWFRAME));
    fillSolid(hdc, {bar.left + 1, bar.top + 1, bar.right - 1, bar.bottom - 1}, GetSysColor(COLOR_BTNHIGHLIGHT));
    // Inverting comes last, as it has to turn round everything drawn so far.
    if (open) {
        RECT all = box.toRECT();
        InvertRect(hdc, &all);
    }
}

// The window's vertical bar; `origin`: where the coordinates start, in screen pixels.
ScrollBarLayout verticalBar(const Window& w, Point origin) {
    // Painting passes the window's corner to get window coordinates; mouse tracking passes (0, 0)
    // and stays in screen coordinates.
    return ScrollBarLayout(wm().verticalBarRect(w).offset(-origin.x, -origin.y), true, w.scroll);
}

// A DC of the whole window that leaves its client area alone.
HDC openFrameDc(const Window& w) {
    DcGeometry geometry = wm().dcGeometry(w.handle, false);
    // Both regions are in screen pixels. The caller has to check the DC for null and give it back
    // with closeDc.
    geometry.clip.subtract(wm().clientScreenRect(w));
    return Platform::current().gdi().openDc(w.handle, geometry);
}

}  // namespace

void paintVerticalBar(HWND hwnd, const ScrollBarLook& look) {
    const Window* w = wm().find(hwnd);
    // The tracker calls this while the mouse is held, when the window may have been hidden or
    // destroyed; then nothing is drawn.
    if (!w || !wm().isVisible(*w) || !(w->style & WS_VSCROLL)) return;
    HDC hdc = openFrameDc(*w);
    if (!hdc) return;
    Rect outer = wm().windowScreenRect(*w);
    paintScrollBar(hdc, verticalBar(*w, {outer.left, outer.top}), look);
    Platform::current().gdi().closeDc(hdc);
}

Rect systemMenuBox(HWND hwnd) {
    const Window* w = wm().find(hwnd);
    if (!w || !(w->style & WS_SYSMENU)) return {};
    NonClientInsets n = wm().insets(*w);
    if (!n.caption) return {};
    Rect bar = captionBar(*w, n);
    Rect outer = wm().windowScreenRect(*w);
    // This must stay the same box that paintNonClient draws, only moved to screen pixels. Its
    // width is the caption less 1, equal to the bar's height, so it is square.
    return Rect{bar.left, bar.top, bar.left + n.caption - 1, bar.bottom}.offset(outer.left, outer.top);
}

void paintNonClient(HWND hwnd, bool active) {
    Window* w = wm().find(hwnd);
    if (!w || !wm().isVisible(*w)) return;
    NonClientInsets n = wm().insets(*w);
    // A right inset alone is enough to go on; the frame is then skipped because the left inset is
    // 0.
    if (!n.left && !n.top && !n.right) return;
    Rect outer = wm().windowScreenRect(*w);
    Gdi& gdi = Platform::current().gdi();
    HDC hdc = openFrameDc(*w);
    if (!hdc) return;
    COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
    Rect r{0, 0, outer.width(), outer.height()};
    if (n.left) frameSolid(hdc, r, black);
    // A wider frame: its colour, and a black line on its inside.
    for (int i = 1; i < n.left; ++i) {
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        frameSolid(hdc, r, i == n.left - 1 ? black : frameColor(*w, active));
    }
    if (n.caption) {
        Rect bar = captionBar(*w, n);
        fillSolid(hdc, bar, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        fillSolid(hdc, {bar.left, bar.bottom, bar.right, bar.bottom + 1}, black);
        Rect text = bar;
        if (w->style & WS_SYSMENU) {
            Rect box{bar.left, bar.top, bar.left + n.caption - 1, bar.bottom};
            paintSystemMenuBox(hdc, box, systemMenuShownFor(hwnd));
            fillSolid(hdc, {box.right, bar.top, box.right + 1, bar.bottom}, black);
            // The title is centred in what is left beside the box and its dividing line, not in
            // the whole bar.
            text.left = box.right + 1;
        }
        // Without this the letters would stand on blocks of the DC's background colour.
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT rc = text.toRECT();
        // DT_NOPREFIX shows an & in a title as it is instead of underlining the next letter.
        DrawText(hdc, w->text.c_str(), -1, &rc, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }
    if (w->style & WS_VSCROLL) paintScrollBar(hdc, verticalBar(*w, {outer.left, outer.top}));
    gdi.closeDc(hdc);
}

LRESULT systemCommand(HWND hwnd, WPARAM command, LPARAM lParam) {
    const Window* w = wm().find(hwnd);
    if (!w) return 0;
    // Child windows are left out even if they have a caption, so moving and the system menu work
    // for top-level windows only.
    bool hasCaption = !w->isChild() && wm().insets(*w).caption;
    // The words are sign-extended, since a point left of or above the screen's origin is negative.
    Point at{INT16(LOWORD(DWORD(lParam))), INT16(HIWORD(DWORD(lParam)))};
    // The low four bits carry the hit code of a mouse start: 0xF012 is SC_MOVE (0xF010) with
    // HTCAPTION (2).
    switch (command & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MOVE:
            // The low bits tell a drag of the caption from a move chosen without the mouse.
            if (hasCaption) WindowMover(hwnd, (command & 0x0F) == HTCAPTION, at).run();
            break;
        case SC_MOUSEMENU:
            if (hasCaption) SystemMenuPopup(hwnd, true).run();
            break;
        case SC_KEYMENU:
            // Only the space key, as in Alt+Space, opens this menu; other characters are ignored
            // here.
            if (hasCaption && lParam == ' ') SystemMenuPopup(hwnd, false).run();
            break;
        default: break;
    }
    return 0;
}

LRESULT nonClientButtonDown(HWND hwnd, int hit, LPARAM screenPoint) {
    // Sent as a message rather than called directly, so that the window's own procedure sees the
    // command first and can change or refuse it.
    if (hit == HTCAPTION) SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, screenPoint);
    if (hit == HTSYSMENU) SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, screenPoint);
    if (hit == HTVSCROLL) {
        ScrollTracker::Target target{hwnd, hwnd, HWND{},
                                     [hwnd] { return verticalBar(*wm().find(hwnd), {0, 0}); },
                                     [hwnd](const ScrollBarLook& look) { paintVerticalBar(hwnd, look); }};
        ScrollTracker(std::move(target)).run({INT16(LOWORD(DWORD(screenPoint))), INT16(HIWORD(DWORD(screenPoint)))});
    }
    return 0;
}

HBRUSH defaultControlColor(HDC hdc, UINT type) {
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    // The background colour and the brush have to match, or text would stand on patches of another
    // shade: white with WHITE_BRUSH here, the grey of 192 with LTGRAY_BRUSH below. Both are stock
    // brushes, so the caller need not delete them.
    if (type == CTLCOLOR_EDIT || type == CTLCOLOR_LISTBOX) {
        SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
        return HBRUSH(GetStockObject(WHITE_BRUSH));
    }
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    return HBRUSH(GetStockObject(LTGRAY_BRUSH));
}

}  // namespace win16
