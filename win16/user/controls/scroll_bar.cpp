// The scroll bar's parts, its 3.1 drawing (framed arrow buttons, a square thumb, the page
// areas inverted while held) and the tracking loop with its repeat timer.
#include "win16/user/controls/scroll_bar.h"

#include <algorithm>

#include "win16/task/platform.h"
#include "win16/user/user_drawing.h"

namespace win16 {

namespace {

// Turns a bar's rectangle and range into pixel spans, paints from them, and runs its own message
// loop while a part is held. Painting and hit testing share ScrollBarLayout, so what is drawn and
// what the mouse hits agree. ScrollTracker::run() fixes the held part and feeds mouse moves and
// timer ticks to step(), which asks for the layout afresh because the receiver of a scroll message
// may have moved the thumb. That receiver may also destroy the window, so the loop looks it up
// again after sending.
constexpr UINT kRepeatTimer = 0xFFF1;
constexpr UINT kFirstRepeatMs = 400;  // holding a part repeats it after this, then every kRepeatMs
constexpr UINT kRepeatMs = 50;

int codeFor(ScrollPart part) {
    switch (part) {
        case ScrollPart::LineUp: return SB_LINEUP;
        case ScrollPart::LineDown: return SB_LINEDOWN;
        case ScrollPart::PageUp: return SB_PAGEUP;
        case ScrollPart::PageDown: return SB_PAGEDOWN;
        default: return SB_ENDSCROLL;
    }
}

bool isMouseMessage(UINT m) { return m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK; }

// A raised button inside a black outline; pressed, only a shadow line at its top and left.
void paintButton(HDC hdc, const Rect& r, bool pressed) {
    frameSolid(hdc, r, GetSysColor(COLOR_WINDOWFRAME));
    Rect in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    fillSolid(hdc, in, GetSysColor(COLOR_BTNFACE));
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    if (pressed) {
        fillSolid(hdc, {in.left, in.top, in.right, in.top + 1}, shadow);
        fillSolid(hdc, {in.left, in.top, in.left + 1, in.bottom}, shadow);
        return;
    }
    fillSolid(hdc, {in.left, in.top, in.right - 1, in.top + 1}, light);
    fillSolid(hdc, {in.left, in.top, in.left + 1, in.bottom - 1}, light);
    for (int i = 0; i < 2; ++i) {
        fillSolid(hdc, {in.left + 1 + i, in.bottom - 1 - i, in.right, in.bottom - i}, shadow);
        fillSolid(hdc, {in.right - 1 - i, in.top + 1 + i, in.right - i, in.bottom}, shadow);
    }
}

// A short arrow, a triangle on a stem, pointing to the bar's start (toStart) or its end.
void paintArrow(HDC hdc, const Rect& r, bool vertical, bool toStart, bool pressed) {
    int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0), cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
    COLORREF black = GetSysColor(COLOR_BTNTEXT);
    for (int k = 0; k < 7; ++k) {
        // k = 0 is the tip: half-widths 0, 1, 2, 3 give lines of 1, 3, 5 and 7 pixels, then three
        // lines of 3 pixels form the stem. For the end arrow the count runs backwards, putting the
        // tip at +3 instead of -3.
        int along = (toStart ? k : 6 - k) - 3;
        int half = k < 4 ? k : 1;
        Rect line = vertical ? Rect{cx - half, cy + along, cx + half + 1, cy + along + 1}
                             : Rect{cx + along, cy - half, cx + along + 1, cy + half + 1};
        fillSolid(hdc, line, black);
    }
}

}  // namespace

void paintArrowButton(HDC hdc, const Rect& r, bool vertical, bool toStart, bool pressed) {
    paintButton(hdc, r, pressed);
    paintArrow(hdc, r, vertical, toStart, pressed);
}

ScrollBarLayout::ScrollBarLayout(const Rect& bar, bool vertical, const ScrollRange& range)
    : bar_(bar), vertical_(vertical), range_(range) {
    int length = vertical ? bar.height() : bar.width(), width = vertical ? bar.width() : bar.height();
    // Half the length caps the arrows. A bar 100 long and 16 wide gets arrows of 16, a track from
    // 15 to 85 and a thumb of 16; one 20 long gets arrows of 10, a track of 2 pixels and no thumb.
    arrow_ = std::max(0, std::min(width, length / 2));
    // The thumb and the arrows share their outlines, one pixel each.
    trackStart_ = arrow_ - 1;
    trackEnd_ = length - arrow_ + 1;
    thumbSize_ = range.max > range.min && trackEnd_ - trackStart_ >= width + 2 ? width : 0;
}

Rect ScrollBarLayout::span(int from, int to) const {
    if (to <= from) return {};
    return vertical_ ? Rect{bar_.left, bar_.top + from, bar_.right, bar_.top + to}
                     : Rect{bar_.left + from, bar_.top, bar_.left + to, bar_.bottom};
}

int ScrollBarLayout::thumbStartFor(int pos) const {
    int room = trackEnd_ - trackStart_ - thumbSize_, span = range_.max - range_.min;
    // Leaving here for an empty range avoids a division by zero and a std::clamp with its bounds
    // reversed.
    if (span <= 0) return trackStart_;
    // Half the span is added to round to the nearest pixel. With 54 pixels of room and a range of
    // 0 to 100, position 50 gives (2700 + 50) / 100 = 27 pixels past trackStart_.
    long offset = long(std::clamp(pos, range_.min, range_.max) - range_.min) * room;
    return trackStart_ + int((offset + span / 2) / span);
}

// The inverse of thumbStartFor(), but inexact when there are more positions than pixels: with 54
// pixels for 0 to 100, position 51 rounds to pixel 28, which reads back as 52.
int ScrollBarLayout::positionAt(int thumbStart) const {
    int room = trackEnd_ - trackStart_ - thumbSize_, span = range_.max - range_.min;
    if (room <= 0) return range_.min;
    long offset = long(std::clamp(thumbStart - trackStart_, 0, room)) * span;
    return range_.min + int((offset + room / 2) / room);
}

Rect ScrollBarLayout::part(ScrollPart part) const {
    int length = vertical_ ? bar_.height() : bar_.width();
    int thumb = thumbStartFor(range_.pos);
    switch (part) {
        case ScrollPart::LineUp: return span(0, arrow_);
        case ScrollPart::LineDown: return span(length - arrow_, length);
        case ScrollPart::Thumb: return hasThumb() ? span(thumb, thumb + thumbSize_) : Rect{};
        // At the minimum the thumb starts one pixel inside the arrow, before this area's start;
        // span() turns such reversed bounds into an empty rectangle.
        case ScrollPart::PageUp: return hasThumb() ? span(arrow_, thumb) : Rect{};
        case ScrollPart::PageDown: return hasThumb() ? span(thumb + thumbSize_, length - arrow_) : Rect{};
        default: return {};
    }
}

ScrollPart ScrollBarLayout::partAt(Point p) const {
    // The arrows are tried before the thumb, so the outline pixel they share counts as the
    // arrow's.
    for (ScrollPart k : {ScrollPart::LineUp, ScrollPart::LineDown, ScrollPart::Thumb, ScrollPart::PageUp,
                         ScrollPart::PageDown})
        if (part(k).contains(p)) return k;
    return ScrollPart::None;
}

void paintScrollBar(HDC hdc, const ScrollBarLayout& layout, const ScrollBarLook& look) {
    const Rect& bar = layout.bar();
    if (bar.empty()) return;
    fillSolid(hdc, bar, GetSysColor(COLOR_SCROLLBAR));
    frameSolid(hdc, bar, GetSysColor(COLOR_WINDOWFRAME));
    bool vertical = layout.vertical();
    for (ScrollPart arrow : {ScrollPart::LineUp, ScrollPart::LineDown}) {
        paintArrowButton(hdc, layout.part(arrow), vertical, arrow == ScrollPart::LineUp, look.pressed == arrow);
    }
    if (!layout.hasThumb()) return;
    if (look.pressed == ScrollPart::PageUp || look.pressed == ScrollPart::PageDown) {
        Rect page = layout.part(look.pressed);
        // Inverting needs the background filled first, and leaves out one pixel on each long side
        // to keep the bar's outline.
        Rect inside = vertical ? Rect{page.left + 1, page.top, page.right - 1, page.bottom}
                               : Rect{page.left, page.top + 1, page.right, page.bottom - 1};
        RECT rc = inside.toRECT();
        InvertRect(hdc, &rc);
    }
    Rect thumb = layout.part(ScrollPart::Thumb);
    if (look.thumbStart) {
        int shift = *look.thumbStart - layout.thumbStartFor(layout.range().pos);
        thumb = vertical ? thumb.offset(0, shift) : thumb.offset(shift, 0);
    }
    paintButton(hdc, thumb, false);
}

void ScrollTracker::send(int code, int pos) {
    UINT message = vertical_ ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(target_.notify, message, WPARAM(code), MAKELPARAM(WORD(pos), target_.control.value));
}

void ScrollTracker::step(Point pointer) {
    ScrollBarLayout layout = target_.layout();
    if (held_ == ScrollPart::Thumb) {
        int first = layout.thumbStartFor(layout.range().min), last = layout.thumbStartFor(layout.range().max);
        int start = std::clamp(layout.along(pointer) - grabOffset_, first, last);
        int pos = layout.positionAt(start);
        // The thumb follows the pointer pixel by pixel, but a message goes out only when the
        // rounded position changes.
        dragStart_ = start;
        if (pos != dragPos_) {
            dragPos_ = pos;
            send(SB_THUMBTRACK, pos);
            if (!Platform::current().windows().find(target_.window)) return;  // the answer destroyed it
        }
        target_.redraw({ScrollPart::Thumb, dragStart_});
        return;
    }
    // The part looks pressed only while the pointer is on it; a thumb that pages under the pointer
    // ends the look too.
    target_.redraw({layout.partAt(pointer) == held_ ? held_ : ScrollPart::None, {}});
}

void ScrollTracker::run(Point at) {
    WindowManager& wm = Platform::current().windows();
    ScrollBarLayout layout = target_.layout();
    vertical_ = layout.vertical();
    held_ = layout.partAt(at);
    if (held_ == ScrollPart::None || !wm.find(target_.window)) return;
    SetCapture(target_.window);
    if (held_ == ScrollPart::Thumb) {
        dragPos_ = layout.range().pos;
        dragStart_ = layout.thumbStartFor(dragPos_);
        // The pointer is in screen pixels and the thumb's start counts from the bar, so the offset
        // includes the bar's screen origin. For a bar at y = 200 with its thumb at 42, a press at
        // 247 gives 205; a move to 257 then gives a start of 52.
        grabOffset_ = layout.along(at) - *dragStart_;
        target_.redraw({ScrollPart::Thumb, dragStart_});
    } else {
        target_.redraw({held_, {}});
        send(codeFor(held_));
        if (!wm.find(target_.window)) return;
        SetTimer(target_.window, kRepeatTimer, kFirstRepeatMs, nullptr);
    }
    for (;;) {
        MSG msg;
        if (!GetMessage(&msg, HWND{}, 0, 0)) {
            // WM_QUIT is posted again so that the message loop outside this one ends as well.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (!wm.find(target_.window) || wm.capture() != target_.window) break;
        if (CallMsgFilter(&msg, MSGF_SCROLLBAR)) continue;
        Point pointer{msg.pt.x, msg.pt.y};
        if (isMouseMessage(msg.message)) {
            if (msg.message == WM_LBUTTONUP) break;
            if (msg.message == WM_MOUSEMOVE) step(pointer);
        } else if (msg.message == WM_TIMER && msg.hwnd == target_.window && msg.wParam == kRepeatTimer) {
            SetTimer(target_.window, kRepeatTimer, kRepeatMs, nullptr);
            // A page area repeats until the thumb reaches the pointer.
            if (target_.layout().partAt(wm.cursorPos()) == held_) send(codeFor(held_));
            if (!wm.find(target_.window)) break;
            step(wm.cursorPos());
        } else if (msg.message < WM_KEYDOWN || msg.message > WM_SYSCHAR) {
            // Painting and other timers go on during the hold, while key messages from WM_KEYDOWN
            // to WM_SYSCHAR are dropped.
            DispatchMessage(&msg);
        }
    }
    if (wm.find(target_.window)) {
        KillTimer(target_.window, kRepeatTimer);
        if (wm.capture() == target_.window) ReleaseCapture();
    }
    if (!wm.find(target_.window)) return;
    if (held_ == ScrollPart::Thumb) send(SB_THUMBPOSITION, dragPos_);
    send(SB_ENDSCROLL);
    // The empty look draws the thumb at the range's own position, so it springs back if the
    // receiver did not take the new one.
    if (wm.find(target_.window)) target_.redraw({});
}

}  // namespace win16
