// The list box ("ListBox", and "ComboLBox" as a combo box's list): one column of texts with
// one selection, sorted on request, moved through by keys, the mouse and its WS_VSCROLL bar;
// it tells its parent (or its combo box) what changed through WM_COMMAND.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "win16/base/ansi.h"
#include "win16/task/platform.h"
#include "win16/user/builtin_classes.h"
#include "win16/user/user_drawing.h"

namespace win16 {

namespace {

constexpr int kTextIndent = 2;
// WM_TIMER compares with this id, so other timers of the window do not scroll the list.
constexpr UINT kDragTimer = 0xFFF2;
constexpr UINT kDragRepeatMs = 100;  // a drag held beyond an edge scrolls this often

// selected is -1 or a valid index, and top lies between 0 and lastTop(). insert(), erase() and
// reset() must keep both so whenever the items change, because painting and the keys start from
// them.
struct ListBoxState : WindowExtension {
    std::vector<std::string> items;
    int selected = -1;
    int top = 0;
    // One height for all rows, taken from the control's font by measureItems().
    int itemHeight = 0;
    int askedHeight = 0;  // the height it was made with, before it was cut to whole items
    // Set from WS_VSCROLL in WM_CREATE; without it the scroll bar calls are skipped.
    bool scrollBar = false;
    bool tracking = false;
    LPARAM dragAt = 0;  // where the mouse was last while dragging, in client pixels
    HWND notify;  // a combo box's list tells the combo box, wherever the list lies
};

WindowManager& wm() { return Platform::current().windows(); }

ListBoxState& state(HWND hwnd) {
    Window& w = window(hwnd);
    if (!w.extension) {
        auto s = std::make_unique<ListBoxState>();
        // The usual receiver is the parent of a child window or the owner of a popup. WM_CREATE
        // can replace it for a combo box's list.
        s->notify = w.isChild() ? w.parent : w.owner;
        w.extension = std::move(s);
    }
    return static_cast<ListBoxState&>(*w.extension);
}

int count(HWND hwnd) { return int(state(hwnd).items.size()); }

void notify(HWND hwnd, int code) {
    const ListBoxState& s = state(hwnd);
    SendMessage(s.notify, WM_COMMAND, window(hwnd).id, MAKELPARAM(hwnd.value, WORD(code)));
}

// Selection and double-click notices need LBS_NOTIFY; focus notices are always sent.
void notifyIfAsked(HWND hwnd, int code) {
    if (window(hwnd).style & LBS_NOTIFY) notify(hwnd, code);
}

int clientHeight(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return rc.bottom;
}

// Counts whole rows only, but at least one: a client height of 50 with items of 16 gives 3. The
// inner max() avoids dividing by zero while the items are not yet measured.
int visibleRows(HWND hwnd) { return std::max(1, clientHeight(hwnd) / std::max(1, state(hwnd).itemHeight)); }

// The largest top that still fills the window: 10 items in 4 rows give 6. It is 0 when everything
// fits.
int lastTop(HWND hwnd) { return std::max(0, count(hwnd) - visibleRows(hwnd)); }

// The bar is shown only while there is more than fits.
void updateScrollBar(HWND hwnd) {
    ListBoxState& s = state(hwnd);
    if (!s.scrollBar) return;
    // The range comes first, so that the position set next lies within it. When all items fit the
    // range is 0 to 0.
    SetScrollRange(hwnd, SB_VERT, 0, lastTop(hwnd), TRUE);
    SetScrollPos(hwnd, SB_VERT, s.top, TRUE);
}

void setTop(HWND hwnd, int top) {
    ListBoxState& s = state(hwnd);
    // Scrolling code can pass any value, such as top - page near the start, and leave the limits
    // to this line.
    top = std::clamp(top, 0, lastTop(hwnd));
    if (top == s.top) return;
    s.top = top;
    if (s.scrollBar) SetScrollPos(hwnd, SB_VERT, top, TRUE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls no further than needed. With 4 rows and top 2, index 8 gives top 5, which makes it the
// last row; an index above the top becomes the first row.
void showItem(HWND hwnd, int index) {
    const ListBoxState& s = state(hwnd);
    if (index < 0) return;
    if (index < s.top)
        setTop(hwnd, index);
    else if (index >= s.top + visibleRows(hwnd))
        setTop(hwnd, index - visibleRows(hwnd) + 1);
}

// Selects `index` (-1: nothing) and brings it into view; true when the selection changed.
bool select(HWND hwnd, int index) {
    ListBoxState& s = state(hwnd);
    if (index < -1 || index >= count(hwnd)) return false;
    // Done before the comparison, so that choosing the selected item again still brings it back
    // into view.
    showItem(hwnd, index);
    if (index == s.selected) return false;
    s.selected = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

// For the user's own choices by key or mouse. LB_SETCURSEL and LB_SELECTSTRING call select()
// directly, so the program gets no notice of what it did itself.
void selectAndNotify(HWND hwnd, int index) {
    if (select(hwnd, index)) notifyIfAsked(hwnd, LBN_SELCHANGE);
}

// Has to run before fitHeight(), which divides by the height found here.
void measureItems(HWND hwnd) { state(hwnd).itemHeight = controlFontHeight(hwnd); }

// Unless LBS_NOINTEGRALHEIGHT, the list is cut so that it shows only whole items.
void fitHeight(HWND hwnd) {
    Window& w = window(hwnd);
    ListBoxState& s = state(hwnd);
    if (w.style & LBS_NOINTEGRALHEIGHT) return;
    NonClientInsets n = wm().insets(w);
    int frame = n.top + n.bottom;
    // Starts from the height asked for, not the present one, so repeated font changes do not
    // shrink the list step by step. Asked for 100 with a frame of 2 and items of 16, it shows 6
    // rows and becomes 98 high.
    int rows = std::max(1, (s.askedHeight - frame) / s.itemHeight);
    // When not even one row fits, the height asked for stands: 10 stays 10 and does not grow to
    // 18.
    int height = std::min(s.askedHeight, rows * s.itemHeight + frame);
    if (height != w.rect.height()) MoveWindow(hwnd, w.rect.left, w.rect.top, w.rect.width(), height, TRUE);
}

// The result can lie outside the list, so callers check or clamp it. With top 5 and items of 16, y
// = 35 gives 7; above the window it is the item before the top one.
int indexAtY(HWND hwnd, int y) {
    const ListBoxState& s = state(hwnd);
    if (y < 0) return s.top - 1;
    return s.top + y / std::max(1, s.itemHeight);
}

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && ansiCompareIgnoringCase(text.substr(0, prefix.size()), prefix) == 0;
}

// The first item after `start` (-1: from the first item) that starts with `prefix`, or is
// `prefix` when `exact`, wrapping round; LB_ERR when there is none.
int find(HWND hwnd, int start, std::string_view prefix, bool exact) {
    int n = count(hwnd);
    if (start < -1 || start >= n) start = -1;
    // The start itself is tried last: with 5 items and start 3 the order is 4, 0, 1, 2, 3. A start
    // of -1 begins at item 0.
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        const std::string& item = state(hwnd).items[std::size_t(i)];
        if (exact ? ansiCompareIgnoringCase(item, prefix) == 0 : startsWith(item, prefix)) return i;
    }
    return LB_ERR;
}

int insert(HWND hwnd, int index, const char* text) {
    ListBoxState& s = state(hwnd);
    std::string item = text ? text : "";
    int n = count(hwnd);
    // -1, or a place beyond the end, means append.
    if (index < 0 || index > n) index = n;
    // Messages carry indexes as signed 16-bit numbers, so the list stops at 0x7FFF items.
    if (index < 0 || n >= 0x7FFF) return LB_ERRSPACE;
    s.items.insert(s.items.begin() + index, std::move(item));
    // The same item stays selected although its index moves: with 3 selected, inserting at 2 makes
    // it 4. Without a selection -1 stays -1.
    if (s.selected >= index) ++s.selected;
    updateScrollBar(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    return index;
}

int add(HWND hwnd, const char* text) {
    if (!(window(hwnd).style & LBS_SORT)) return insert(hwnd, -1, text);
    const std::vector<std::string>& items = state(hwnd).items;
    std::string_view t = text ? text : "";
    // Puts an equal text behind those already there. The binary search needs the items to be in
    // this same order, ignoring case.
    auto at = std::upper_bound(items.begin(), items.end(), t, [](std::string_view a, const std::string& b) {
        return ansiCompareIgnoringCase(a, b) < 0;
    });
    return insert(hwnd, int(at - items.begin()), text);
}

int erase(HWND hwnd, int index) {
    ListBoxState& s = state(hwnd);
    if (index < 0 || index >= count(hwnd)) return LB_ERR;
    s.items.erase(s.items.begin() + index);
    if (s.selected == index) s.selected = -1;
    // Items behind the erased one move up, and the selection moves with its item. If the selected
    // item itself went, -1 fails this test and stays.
    if (s.selected > index) --s.selected;
    // With fewer items lastTop() may have dropped; top has to follow before the scroll bar is
    // given its position.
    s.top = std::min(s.top, lastTop(hwnd));
    updateScrollBar(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    return count(hwnd);
}

void reset(HWND hwnd) {
    ListBoxState& s = state(hwnd);
    s.items.clear();
    s.selected = -1;
    s.top = 0;
    updateScrollBar(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) return;
    Window& w = window(hwnd);
    const ListBoxState& s = state(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH brush = controlBrush(hwnd, hdc, CTLCOLOR_LISTBOX);
    FillRect(hdc, &client, brush);
    if (w.font) SelectObject(hdc, w.font);
    SetBkMode(hdc, TRANSPARENT);
    // Read after controlBrush(), so that a text colour set on the DC there is used for the
    // unselected items.
    COLORREF text = IsWindowEnabled(hwnd) ? GetTextColor(hdc) : GetSysColor(COLOR_GRAYTEXT);
    bool focused = GetFocus() == hwnd;
    for (int i = s.top; i < count(hwnd); ++i) {
        Rect row = Rect::ofSize(0, (i - s.top) * s.itemHeight, client.right, s.itemHeight);
        // Stops at the first row wholly below the window; a row cut by the lower edge is still
        // drawn.
        if (row.top >= client.bottom) break;
        bool selected = i == s.selected;
        if (selected) fillSolid(hdc, row, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(hdc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        const std::string& item = s.items[std::size_t(i)];
        RECT clip = row.toRECT();
        RECT at{INT16(row.left + kTextIndent), INT16(row.top), INT16(row.right), INT16(row.bottom)};
        IntersectRect(&at, &at, &clip);
        // DT_NOPREFIX shows an ampersand as it is and does not underline the next letter.
        DrawText(hdc, item.c_str(), int(item.size()), &at, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
        // Without a selection the focus frame goes round the first item.
        if (focused && i == std::max(s.selected, 0)) drawFocusRect(hdc, row);
    }
    // An empty list shows its focus where the first row would be.
    if (focused && count(hwnd) == 0) drawFocusRect(hdc, Rect::ofSize(0, 0, client.right, s.itemHeight));
    EndPaint(hwnd, &ps);
}

void keyDown(HWND hwnd, WPARAM vk) {
    const ListBoxState& s = state(hwnd);
    // A page is one row less than is visible, so one item stays in sight as a guide.
    int n = count(hwnd), page = std::max(1, visibleRows(hwnd) - 1);
    if (n == 0) return;
    // May be -1. Down then gives 0, Up is raised to 0, and Page Down counts from 0.
    int at = s.selected;
    switch (vk) {
        case VK_UP: case VK_LEFT: at = std::max(0, at - 1); break;
        case VK_DOWN: case VK_RIGHT: at = std::min(n - 1, at + 1); break;
        case VK_PRIOR: at = std::max(0, at - page); break;
        case VK_NEXT: at = std::min(n - 1, std::max(at, 0) + page); break;
        case VK_HOME: at = 0; break;
        case VK_END: at = n - 1; break;
        default: return;
    }
    selectAndNotify(hwnd, at);
}

// A typed letter goes to the next item that starts with it.
void character(HWND hwnd, char c) {
    // Compared as a BYTE, because letters above 127 would be negative as a signed char and be
    // dropped.
    if (BYTE(c) < ' ') return;
    // Searching from behind the selection makes repeated presses step through all items with that
    // letter. A single match finds itself again and nothing changes.
    int at = find(hwnd, state(hwnd).selected, std::string_view(&c, 1), false);
    if (at != LB_ERR) selectAndNotify(hwnd, at);
}

// Moves only the view; the selection stays, even out of sight.
void scroll(HWND hwnd, WPARAM code, int thumb) {
    const ListBoxState& s = state(hwnd);
    int page = std::max(1, visibleRows(hwnd) - 1);
    switch (code) {
        case SB_LINEUP: setTop(hwnd, s.top - 1); break;
        case SB_LINEDOWN: setTop(hwnd, s.top + 1); break;
        case SB_PAGEUP: setTop(hwnd, s.top - page); break;
        case SB_PAGEDOWN: setTop(hwnd, s.top + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: setTop(hwnd, thumb); break;
        case SB_TOP: setTop(hwnd, 0); break;
        case SB_BOTTOM: setTop(hwnd, lastTop(hwnd)); break;
        default: break;
    }
}

bool isComboList(HWND hwnd) { return ansiCompareIgnoringCase(window(hwnd).cls->name, "ComboLBox") == 0; }

void buttonDown(HWND hwnd, LPARAM lParam, bool twice) {
    // A combo box keeps the focus in its edit field while its list is used.
    HWND owner = isComboList(hwnd) ? state(hwnd).notify : hwnd;
    // Left alone when the focus is already inside the combo box, so its edit field does not lose
    // it.
    if (!wm().isAncestor(owner, GetFocus())) SetFocus(owner);
    int at = indexAtY(hwnd, MAKEPOINT(lParam).y);
    // A click below the last item changes nothing.
    if (at >= 0 && at < count(hwnd)) selectAndNotify(hwnd, at);
    if (twice) {
        notifyIfAsked(hwnd, LBN_DBLCLK);
        return;
    }
    state(hwnd).tracking = true;
    SetCapture(hwnd);
}

// Dragging selects along; beyond the edges it scrolls one item at a time, and goes on while
// the mouse is held there.
void drag(HWND hwnd, LPARAM lParam) {
    ListBoxState& s = state(hwnd);
    // Kept for the timer, which repeats the drag from this point.
    s.dragAt = lParam;
    int y = MAKEPOINT(lParam).y;
    bool beyond = y < 0 || y >= clientHeight(hwnd);
    int at = std::clamp(indexAtY(hwnd, y), 0, count(hwnd) - 1);
    // Below the window the target is the first item after the visible rows, so showItem() scrolls
    // by one: with top 2 and 4 rows, item 6 makes top 3. Above it, indexAtY() already gives the
    // item before the top one.
    if (y >= clientHeight(hwnd)) at = std::min(count(hwnd) - 1, s.top + visibleRows(hwnd));
    if (beyond)
        SetTimer(hwnd, kDragTimer, kDragRepeatMs, nullptr);
    else
        KillTimer(hwnd, kDragTimer);
    if (count(hwnd)) selectAndNotify(hwnd, at);
}

void stopTracking(HWND hwnd) {
    ListBoxState& s = state(hwnd);
    // A button release that follows no press in the list ends here, leaving timer and capture
    // alone.
    if (!s.tracking) return;
    s.tracking = false;
    KillTimer(hwnd, kDragTimer);
    if (GetCapture() == hwnd) ReleaseCapture();
}

LRESULT copyItem(HWND hwnd, WPARAM index, LPARAM buffer) {
    if (int(INT16(index)) < 0 || int(INT16(index)) >= count(hwnd)) return LB_ERR;
    const std::string& item = state(hwnd).items[std::size_t(INT16(index))];
    // Copies the closing zero too, but the result leaves it out: "abc" writes 4 bytes and returns
    // 3. The caller's buffer must have room for both. A null buffer only asks for the length, as
    // LB_GETTEXTLEN does.
    if (char* out = reinterpret_cast<char*>(buffer)) std::memcpy(out, item.c_str(), item.size() + 1);
    return LRESULT(item.size());
}

const char* textParam(LPARAM lParam) { return lParam ? reinterpret_cast<const char*>(lParam) : ""; }

}  // namespace

LRESULT CALLBACK ListBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Makes the state on the first message, whichever that is, so WM_CREATE already finds one.
    ListBoxState& s = state(hwnd);
    switch (message) {
        case WM_CREATE: {
            const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            // The creation parameter points to the handle of the window to notify; it is copied
            // here.
            if (isComboList(hwnd) && cs->lpCreateParams) s.notify = *static_cast<const HWND*>(cs->lpCreateParams);
            s.scrollBar = (window(hwnd).style & WS_VSCROLL) != 0;
            s.askedHeight = cs->cy;
            // Measuring, fitting and the scroll bar depend on each other in this order: the rows
            // need the item height, and the bar's range needs the final window height.
            measureItems(hwnd);
            fitHeight(hwnd);
            updateScrollBar(hwnd);
            return 0;
        }
        case WM_PAINT: paint(hwnd); return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFONT:
            DefWindowProc(hwnd, message, wParam, lParam);
            measureItems(hwnd);
            fitHeight(hwnd);
            updateScrollBar(hwnd);
            // The low word of lParam says whether the sender wants a redraw.
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_SIZE:
            // A taller window shows more rows and lowers lastTop(): 10 items going from 4 to 6
            // rows take it from 6 to 4. Without this, empty rows would appear below the last item.
            s.top = std::min(s.top, lastTop(hwnd));
            updateScrollBar(hwnd);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_SETFOCUS:
            InvalidateRect(hwnd, nullptr, FALSE);
            notify(hwnd, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            stopTracking(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
            notify(hwnd, LBN_KILLFOCUS);
            return 0;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
        case WM_KEYDOWN: keyDown(hwnd, wParam); return 0;
        case WM_CHAR: character(hwnd, char(wParam)); return 0;
        case WM_VSCROLL: scroll(hwnd, wParam, INT16(LOWORD(DWORD(lParam)))); return 0;
        case WM_LBUTTONDOWN: buttonDown(hwnd, lParam, false); return 0;
        case WM_LBUTTONDBLCLK: buttonDown(hwnd, lParam, true); return 0;
        case WM_MOUSEMOVE:
            if (s.tracking) drag(hwnd, lParam);
            return 0;
        case WM_TIMER:
            // A mouse held still sends no moves, so the last position is played again to keep
            // scrolling.
            if (wParam == kDragTimer && s.tracking) drag(hwnd, s.dragAt);
            return 0;
        case WM_LBUTTONUP:
        case WM_CANCELMODE: stopTracking(hwnd); return 0;
        case LB_ADDSTRING: return add(hwnd, textParam(lParam));
        // The cast to a signed 16-bit number turns 0xFFFF into -1, which appends.
        case LB_INSERTSTRING: return insert(hwnd, INT16(wParam), textParam(lParam));
        case LB_DELETESTRING: return erase(hwnd, INT16(wParam));
        case LB_RESETCONTENT: reset(hwnd); return 0;
        case LB_GETCOUNT: return count(hwnd);
        case LB_SETCURSEL:
            select(hwnd, INT16(wParam));
            // Judged by the index, because select() also returns false when the item was already
            // selected.
            return INT16(wParam) >= 0 && INT16(wParam) < count(hwnd) ? INT16(wParam) : LB_ERR;
        case LB_GETCURSEL: return s.selected >= 0 ? s.selected : LB_ERR;
        case LB_GETTEXT: return copyItem(hwnd, wParam, lParam);
        case LB_GETTEXTLEN: return copyItem(hwnd, wParam, 0);
        case LB_FINDSTRING: return find(hwnd, INT16(wParam), textParam(lParam), false);
        case LB_FINDSTRINGEXACT: return find(hwnd, INT16(wParam), textParam(lParam), true);
        case LB_SELECTSTRING: {
            int at = find(hwnd, INT16(wParam), textParam(lParam), false);
            if (at != LB_ERR) select(hwnd, at);
            return at;
        }
        case LB_SETTOPINDEX:
            // Index 0 is accepted even for an empty list.
            if (INT16(wParam) < 0 || INT16(wParam) >= std::max(count(hwnd), 1)) return LB_ERR;
            setTop(hwnd, INT16(wParam));
            return LB_OKAY;
        case LB_GETTOPINDEX: return s.top;
        case LB_GETITEMHEIGHT: return s.itemHeight;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace win16
