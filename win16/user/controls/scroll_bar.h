// The scroll bar in the Windows 3.1 look, shared by the "ScrollBar" control and a window's
// WS_VSCROLL bar: where its parts lie, how it is drawn, and the loop that follows the mouse
// while a part is held, repeating the arrows and page areas.
#pragma once

#include <functional>
#include <optional>

#include "win16/base/geometry.h"
#include "win16/user/window_manager.h"

namespace win16 {

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// A bar's parts for its rectangle and range. "Up" is the left end of a horizontal bar.
class ScrollBarLayout {
public:
    ScrollBarLayout(const Rect& bar, bool vertical, const ScrollRange& range);

    Rect part(ScrollPart part) const;
    ScrollPart partAt(Point p) const;
    bool hasThumb() const { return thumbSize_ > 0; }
    // The thumb's start along the bar for a position, and the position a thumb start stands for.
    int thumbStartFor(int pos) const;
    int positionAt(int thumbStart) const;
    // Along the bar: x of a horizontal bar, y of a vertical one.
    int along(Point p) const { return vertical_ ? p.y : p.x; }
    bool vertical() const { return vertical_; }
    const Rect& bar() const { return bar_; }
    const ScrollRange& range() const { return range_; }

private:
    Rect span(int from, int to) const;  // the bar's rectangle between two points along it

    Rect bar_;
    bool vertical_;
    ScrollRange range_;
    int arrow_ = 0, thumbSize_ = 0, trackStart_ = 0, trackEnd_ = 0;
};

// What the bar shows: a part held down, and the thumb where the mouse drags it.
struct ScrollBarLook {
    ScrollPart pressed = ScrollPart::None;
    std::optional<int> thumbStart;
};

// One of the bar's arrow buttons in `r`, its outline included; a combo box's button too.
void paintArrowButton(HDC hdc, const Rect& r, bool vertical, bool toStart, bool pressed);

// Draws the bar into `hdc`, whose coordinates are those of the layout's rectangle.
void paintScrollBar(HDC hdc, const ScrollBarLayout& layout, const ScrollBarLook& look = {});

// Follows a press on a scroll bar until the button is released: sends WM_VSCROLL (or
// WM_HSCROLL) codes to `notify`, repeats them while the part stays held, drags the thumb.
class ScrollTracker {
public:
    struct Target {
        HWND window;   // takes the capture; its timer repeats
        HWND notify;   // receives the scroll messages
        HWND control;  // the high word of their lParam: the control, or 0 for a window's own bar
        // The bar in screen pixels and its current range; asked again after every step.
        std::function<ScrollBarLayout()> layout;
        std::function<void(const ScrollBarLook&)> redraw;
    };
    explicit ScrollTracker(Target target) : target_(std::move(target)) {}
    // `at`: where the button went down, in screen pixels.
    void run(Point at);

private:
    void send(int code, int pos = 0);
    void step(Point pointer);

    Target target_;
    bool vertical_ = true;
    ScrollPart held_ = ScrollPart::None;
    int grabOffset_ = 0;  // from the thumb's start to where the mouse holds it
    std::optional<int> dragStart_;
    int dragPos_ = 0;
};

}  // namespace win16
