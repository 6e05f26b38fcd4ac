// The combo box ("ComboBox"): an edit field over an always open list (CBS_SIMPLE), or a
// field that shows the selected item and drops its list down on request (CBS_DROPDOWNLIST).
// The list is a "ComboLBox"; the combo box turns what the list and the edit field report into
// its own notifications to its parent.
#include <algorithm>
#include <string>

#include "win16/kernel/text_buffer.h"
#include "win16/task/platform.h"
#include "win16/user/builtin_classes.h"
#include "win16/user/controls/scroll_bar.h"
#include "win16/user/nonclient.h"
#include "win16/user/user_drawing.h"

namespace win16 {

namespace {

// Assembles a combo box from other windows: a list, which holds the items and the selection, and
// for CBS_SIMPLE an edit field above it. ComboState keeps their handles, and most CB_ messages are
// passed on as the matching LB_ messages through toList. What the children report arrives as
// WM_COMMAND in childNotice, which updates the field and notifies the parent. A dropped list is
// driven by the combo box itself, which holds the mouse capture from dropDown to closeUp.
// WM_CREATE has to make the children before the other messages can use them.
constexpr WORD kEditId = 1001, kListId = 1000;
constexpr int kButtonWidth = 17;  // the drop-down button, as wide as a scroll bar
constexpr int kFieldMargin = 2;

struct ComboState : WindowExtension {
    // Only a simple combo box creates edit. Elsewhere it stays null, and the message handlers test
    // it to see whether there is a field window to pass things to.
    HWND edit, list;
    int fieldHeight = 0;
    // Taken from the creation height, which includes the field, so layout subtracts fieldHeight to
    // get the list's part.
    int droppedHeight = 0;  // the list's height when dropped down
    bool dropped = false;
    bool pressedInList = false;  // the button went down in the dropped list
    bool fromList = false;  // the edit's text is being set from the list: no edit notices
};

WindowManager& wm() { return Platform::current().windows(); }

ComboState& state(HWND hwnd) { return extensionOf<ComboState>(window(hwnd)); }

// Whatever is not CBS_SIMPLE is handled as a drop-down list without an edit field.
bool simple(HWND hwnd) { return (window(hwnd).style & 0x03) == CBS_SIMPLE; }

void notify(HWND hwnd, int code) {
    const Window& w = window(hwnd);
    // The parent's handler runs before this returns and may change or destroy the combo box, so
    // callers must take care with what they use afterwards.
    SendMessage(w.parent, WM_COMMAND, w.id, MAKELPARAM(hwnd.value, WORD(code)));
}

LRESULT toList(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessage(state(hwnd).list, message, wParam, lParam);
}

int selection(HWND hwnd) { return int(toList(hwnd, LB_GETCURSEL)); }

// Returns an empty string when the list has no such item, which includes index -1 for no
// selection. The buffer has one character more than the length for the terminating zero, which the
// resize cuts off again.
std::string itemText(HWND hwnd, int index) {
    int length = int(toList(hwnd, LB_GETTEXTLEN, WPARAM(index)));
    if (length < 0) return {};
    std::string text(std::size_t(length) + 1, '\0');
    toList(hwnd, LB_GETTEXT, WPARAM(index), LPARAM(text.data()));
    text.resize(std::size_t(length));
    return text;
}

// The edit field (or the drop-down field) shows the list's selection.
void showSelection(HWND hwnd) {
    ComboState& s = state(hwnd);
    if (!simple(hwnd)) {
        // A drop-down field has no text of its own; paintField asks the list for the item, so a
        // repaint is enough.
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    std::string text = itemText(hwnd, selection(hwnd));
    // While this is set, childNotice drops the edit's notices. Otherwise setting the text would be
    // treated as typing, with a new search of the list and a CBN_EDITCHANGE to the parent.
    s.fromList = true;
    SetWindowText(s.edit, text.c_str());
    // Selects the whole text, so that the next typed character replaces it.
    SendMessage(s.edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    s.fromList = false;
}

// Adds a margin and a one-pixel border above and below: a font 16 high gives 16 + 2 * 3 = 22.
int fieldHeightFor(HWND hwnd) { return controlFontHeight(hwnd) + 2 * (kFieldMargin + 1); }

// A simple combo box is its field over its list, cut to the list's whole items.
void layout(HWND hwnd) {
    ComboState& s = state(hwnd);
    Window& w = window(hwnd);
    s.fieldHeight = fieldHeightFor(hwnd);
    if (!simple(hwnd)) {
        // The field's height follows the font, not the height the program asked for; that one only
        // sizes the dropped list.
        if (w.rect.height() != s.fieldHeight) MoveWindow(hwnd, w.rect.left, w.rect.top, w.rect.width(), s.fieldHeight, TRUE);
        return;
    }
    int width = w.rect.width();
    int listHeight = std::max(0, s.droppedHeight - s.fieldHeight);
    if (!(w.style & CBS_NOINTEGRALHEIGHT)) {
        const Window& list = window(s.list);
        NonClientInsets n = wm().insets(list);
        int item = std::max(1, int(toList(hwnd, LB_GETITEMHEIGHT)));
        int frame = n.top + n.bottom;
        // Rounds down to whole items, but never below one. With 78 pixels available, a frame of 2
        // and items 16 high, (78 - 2) / 16 = 4 items, so the list becomes 4 * 16 + 2 = 66 high.
        listHeight = std::max(1, (listHeight - frame) / item) * item + frame;
    }
    MoveWindow(s.edit, 0, 0, width, s.fieldHeight, TRUE);
    MoveWindow(s.list, 0, s.fieldHeight, width, listHeight, TRUE);
    int height = s.fieldHeight + listHeight;
    // The combo box shrinks or grows to fit its two parts exactly, and is moved only when the
    // height differs.
    if (height != w.rect.height()) MoveWindow(hwnd, w.rect.left, w.rect.top, width, height, TRUE);
}

LRESULT CALLBACK ComboEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND combo = GetParent(edit);
    // Up and Down move the list's selection; the field follows it.
    if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT)) {
        // The focus stays in the edit while the list handles the key. The selection change it
        // reports comes back through childNotice, which updates the field.
        SendMessage(state(combo).list, WM_KEYDOWN, wParam, lParam);
        return 0;
    }
    return EditWindowProc(edit, message, wParam, lParam);
}

bool create(HWND hwnd, const CREATESTRUCT& cs) {
    ComboState& s = state(hwnd);
    Window& w = window(hwnd);
    s.droppedHeight = cs.cy;
    // Copies WS_VSCROLL to the list's style before the next statement removes it from the combo
    // box.
    DWORD listStyle = WS_BORDER | LBS_NOTIFY | LBS_HASSTRINGS | (w.style & WS_VSCROLL);
    w.style &= ~WS_VSCROLL;  // the bar is the list's
    if (w.style & CBS_SORT) listStyle |= LBS_SORT;
    if (w.style & CBS_NOINTEGRALHEIGHT) listStyle |= LBS_NOINTEGRALHEIGHT;
    s.fieldHeight = fieldHeightFor(hwnd);
    if (simple(hwnd)) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ((w.style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        s.edit = CreateWindowEx(0, "Edit", "", editStyle, 0, 0, cs.cx, s.fieldHeight, hwnd, HMENU(kEditId),
                                cs.hInstance, nullptr);
        if (!s.edit) return false;
        // Puts ComboEditProc in front of the ordinary edit procedure, to which it passes all but
        // the four list keys.
        wm().find(s.edit)->proc = ComboEditProc;
        s.list = CreateWindowEx(0, "ComboLBox", "", WS_CHILD | WS_VISIBLE | listStyle, 0, s.fieldHeight, cs.cx,
                                std::max(0, cs.cy - s.fieldHeight), hwnd, HMENU(kListId), cs.hInstance, nullptr);
    } else {
        // The dropped list lies over whatever is below the field, so it is a window of its own.
        HWND self = hwnd;
        // Created without WS_VISIBLE; dropDown places and shows it later. The combo box's handle
        // goes along as the creation parameter, a pointer to a local that is valid only during
        // this function.
        s.list = CreateWindowEx(0, "ComboLBox", "", WS_POPUP | listStyle, 0, 0, cs.cx,
                                std::max(0, cs.cy - s.fieldHeight), hwnd, HMENU{}, cs.hInstance, &self);
    }
    return bool(s.list);
}

// The drop-down field: the selected item in a white box, highlighted while focused, and the
// button with its arrow at the right.
void paintField(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) return;
    const Window& w = window(hwnd);
    const ComboState& s = state(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    Rect all = Rect::fromRECT(client);
    // The box and the button share one column, so their borders do not double. In a field 100 wide
    // the box ends at 84 and the button runs from 83 to 100, which is 17 pixels.
    Rect box{0, 0, std::max(0, all.right - kButtonWidth + 1), all.bottom};
    HBRUSH brush = controlBrush(hwnd, hdc, CTLCOLOR_EDIT);
    FillRect(hdc, &client, brush);
    frameSolid(hdc, box, GetSysColor(COLOR_WINDOWFRAME));
    if (w.font) SelectObject(hdc, w.font);
    SetBkMode(hdc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    Rect text{box.left + kFieldMargin, box.top + kFieldMargin, box.right - kFieldMargin, box.bottom - kFieldMargin};
    // The highlight is left out while the list is down.
    bool focused = GetFocus() == hwnd && !s.dropped;
    if (focused) {
        fillSolid(hdc, text, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    std::string item = itemText(hwnd, selection(hwnd));
    RECT rc{INT16(text.left + 1), INT16(text.top), INT16(text.right), INT16(text.bottom)};
    // DT_NOPREFIX shows an ampersand in an item as it is, not as an underline.
    DrawText(hdc, item.c_str(), -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (focused) drawFocusRect(hdc, text);
    paintArrowButton(hdc, {box.right - 1, 0, all.right, all.bottom}, true, false, s.dropped);
    EndPaint(hwnd, &ps);
}

// ---- the drop-down list ------------------------------------------------------------------------

Rect listClient(HWND hwnd) {
    const Window* list = wm().find(state(hwnd).list);
    return list ? wm().clientScreenRect(*list) : Rect{};
}

// The item under a screen point of the dropped list; -1 when there is none.
int itemAt(HWND hwnd, Point p) {
    Rect client = listClient(hwnd);
    if (!client.contains(p)) return -1;
    // At least 1, because the next line divides by it.
    int height = std::max<int>(1, int(toList(hwnd, LB_GETITEMHEIGHT)));
    // With top index 3 and items 16 high, a point 40 pixels down gives 3 + 40 / 16 = 5. Below the
    // last item the result reaches the count and becomes -1.
    int at = int(toList(hwnd, LB_GETTOPINDEX)) + (p.y - client.top) / height;
    return at < int(toList(hwnd, LB_GETCOUNT)) ? at : -1;
}

void pick(HWND hwnd, int index) {
    // Ignores points without an item, and the item already selected, so dragging within one item
    // sends the parent no repeated CBN_SELCHANGE.
    if (index < 0 || index == selection(hwnd)) return;
    toList(hwnd, LB_SETCURSEL, WPARAM(index));
    showSelection(hwnd);
    notify(hwnd, CBN_SELCHANGE);
}

void dropDown(HWND hwnd) {
    ComboState& s = state(hwnd);
    if (s.dropped || simple(hwnd)) return;
    // Sent before the list is measured and shown, so the parent can still fill it here.
    notify(hwnd, CBN_DROPDOWN);
    Window* list = wm().find(s.list);
    // The handler just called may have destroyed the list or the combo box, so both are looked up
    // again before use.
    if (!list || !wm().find(hwnd)) return;
    Rect field = wm().windowScreenRect(window(hwnd));
    int height = list->rect.height();
    int y = field.bottom;
    // Without room below, the list opens above the field. On a screen 480 high, with a field from
    // 440 to 462 and a list 66 high, 462 + 66 passes the end and y becomes 440 - 66 = 374.
    if (y + height > Platform::current().screen().height()) y = std::max(0, field.top - height);
    MoveWindow(s.list, field.left, y, field.width(), height, FALSE);
    // Setting the same selection again makes the list scroll it into view.
    toList(hwnd, LB_SETCURSEL, WPARAM(selection(hwnd)));
    s.dropped = true;
    s.pressedInList = false;
    wm().bringToTop(*list);
    ShowWindow(s.list, SW_SHOWNA);
    InvalidateRect(hwnd, nullptr, FALSE);
    // The capture brings presses outside the combo box here too, so that they can close the list.
    SetCapture(hwnd);
}

void closeUp(HWND hwnd) {
    ComboState& s = state(hwnd);
    if (!s.dropped) return;
    // Cleared first: if the calls below lead back into closeUp, it returns at once and the parent
    // gets one CBN_CLOSEUP.
    s.dropped = false;
    ShowWindow(s.list, SW_HIDE);
    if (GetCapture() == hwnd) ReleaseCapture();
    InvalidateRect(hwnd, nullptr, FALSE);
    notify(hwnd, CBN_CLOSEUP);
}

// The capture delivers positions relative to the combo box, while the list is another window, so
// the two are compared in screen coordinates.
Point screenPoint(HWND hwnd, LPARAM lParam) {
    POINT p = MAKEPOINT(lParam);
    ClientToScreen(hwnd, &p);
    return {p.x, p.y};
}

// While the list is down the combo box has the capture: a press in the list picks, on its
// bar scrolls, anywhere else closes it.
void fieldButtonDown(HWND hwnd, LPARAM lParam) {
    ComboState& s = state(hwnd);
    if (!s.dropped) {
        // The focus must be here while the list is down, because WM_KILLFOCUS is what closes it
        // when the user moves elsewhere.
        SetFocus(hwnd);
        dropDown(hwnd);
        return;
    }
    Point p = screenPoint(hwnd, lParam);
    const Window* list = wm().find(s.list);
    if (list && wm().verticalBarRect(*list).contains(p)) {
        nonClientButtonDown(s.list, HTVSCROLL, MAKELPARAM(WORD(p.x), WORD(p.y)));
        // Takes the capture again after the scroll bar has handled the press, provided the list is
        // still down.
        if (state(hwnd).dropped) SetCapture(hwnd);
    } else if (listClient(hwnd).contains(p)) {
        s.pressedInList = true;
        pick(hwnd, itemAt(hwnd, p));
    } else {
        closeUp(hwnd);
    }
}

void fieldMouseMove(HWND hwnd, WPARAM keys, LPARAM lParam) {
    // Does not ask for pressedInList, so the press that opened the list can also be dragged into
    // it to select.
    if (state(hwnd).dropped && (keys & MK_LBUTTON)) pick(hwnd, itemAt(hwnd, screenPoint(hwnd, lParam)));
}

void fieldButtonUp(HWND hwnd, LPARAM lParam) {
    ComboState& s = state(hwnd);
    // The release of the press that opened the list must not close it again; only a press that
    // began in the list does.
    if (!s.dropped || !s.pressedInList) return;
    Point p = screenPoint(hwnd, lParam);
    if (!listClient(hwnd).contains(p)) return;
    pick(hwnd, itemAt(hwnd, p));
    closeUp(hwnd);
}

void fieldKey(HWND hwnd, WPARAM vk) {
    bool dropped = state(hwnd).dropped;
    switch (vk) {
        case VK_F4: dropped ? closeUp(hwnd) : dropDown(hwnd); break;
        case VK_RETURN:
        // Both keys just close the list. Selections made while it was down were already applied
        // and reported, so Escape does not bring back the old one.
        case VK_ESCAPE: closeUp(hwnd); break;
        // Other keys go to the list as if it had the focus, whether it is dropped or not.
        default: toList(hwnd, WM_KEYDOWN, vk); break;
    }
}

// ---- what the edit field and the list report -----------------------------------------------

void childNotice(HWND hwnd, HWND from, WORD code) {
    ComboState& s = state(hwnd);
    if (from == s.list) {
        if (code == LBN_SELCHANGE) {
            showSelection(hwnd);
            notify(hwnd, CBN_SELCHANGE);
        }
        if (code == LBN_DBLCLK) notify(hwnd, CBN_DBLCLK);
        return;
    }
    if (from != s.edit || s.fromList) return;
    switch (code) {
        case EN_UPDATE: notify(hwnd, CBN_EDITUPDATE); break;
        case EN_CHANGE: {
            // Typing selects the first item that starts with the text; the text stays as typed.
            char text[256] = {};
            GetWindowText(s.edit, text, sizeof text);
            // Starting at -1 searches from the first item. An empty field searches for nothing and
            // leaves the selection as it is.
            int at = text[0] ? int(toList(hwnd, LB_FINDSTRING, WPARAM(-1), LPARAM(text))) : LB_ERR;
            // Goes straight to the list without showSelection, which would overwrite what the user
            // is typing.
            if (at != LB_ERR) toList(hwnd, LB_SETCURSEL, WPARAM(at));
            notify(hwnd, CBN_EDITCHANGE);
            break;
        }
        // For a simple combo box the focus rests in the edit, so the parent's focus notices come
        // from here and not from WM_SETFOCUS.
        case EN_SETFOCUS: notify(hwnd, CBN_SETFOCUS); break;
        case EN_KILLFOCUS: notify(hwnd, CBN_KILLFOCUS); break;
        default: break;
    }
}

}  // namespace

LRESULT CALLBACK ComboBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboState& s = state(hwnd);
    switch (message) {
        case WM_CREATE:
            // Returning -1 makes the creation of the combo box fail when a child could not be
            // made.
            if (!create(hwnd, *reinterpret_cast<const CREATESTRUCT*>(lParam))) return -1;
            layout(hwnd);
            return 0;
        case WM_DESTROY:
            // A dropped list is a window of its own; it goes with its combo box.
            if (!simple(hwnd) && wm().find(s.list)) DestroyWindow(s.list);
            return 0;
        case WM_PAINT:
            if (simple(hwnd)) return DefWindowProc(hwnd, message, wParam, lParam);
            paintField(hwnd);
            return 0;
        case WM_ERASEBKGND: return 1;
        case WM_GETDLGCODE:
            if (simple(hwnd)) return DLGC_WANTCHARS | DLGC_WANTARROWS;
            // While the list is down, asks the dialog for every message, so that Enter and Escape
            // reach fieldKey and do not press the dialog's buttons.
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (s.dropped ? DLGC_WANTMESSAGE : 0);
        case WM_SETFONT:
            // The font is stored and passed to the children first, because layout measures the
            // field and the list's items with it.
            DefWindowProc(hwnd, message, wParam, lParam);
            if (s.edit) SendMessage(s.edit, WM_SETFONT, wParam, lParam);
            SendMessage(s.list, WM_SETFONT, wParam, lParam);
            layout(hwnd);
            return 0;
        case WM_SETFOCUS:
            if (simple(hwnd)) {
                SetFocus(s.edit);
                return 0;
            }
            InvalidateRect(hwnd, nullptr, FALSE);
            notify(hwnd, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            if (simple(hwnd)) return 0;
            // Closes before reporting the lost focus, so the parent sees CBN_CLOSEUP ahead of
            // CBN_KILLFOCUS.
            closeUp(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
            notify(hwnd, CBN_KILLFOCUS);
            return 0;
        case WM_ENABLE:
            if (s.edit) EnableWindow(s.edit, BOOL(wParam));
            EnableWindow(s.list, BOOL(wParam));
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_CANCELMODE: closeUp(hwnd); return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (!simple(hwnd)) fieldButtonDown(hwnd, lParam);
            return 0;
        case WM_MOUSEMOVE:
            if (!simple(hwnd)) fieldMouseMove(hwnd, wParam, lParam);
            return 0;
        case WM_LBUTTONUP:
            if (!simple(hwnd)) fieldButtonUp(hwnd, lParam);
            return 0;
        case WM_KEYDOWN:
            if (!simple(hwnd)) fieldKey(hwnd, wParam);
            return 0;
        case WM_SYSKEYDOWN:
            // Alt with Up or Down opens and closes the list.
            if (!simple(hwnd) && (wParam == VK_DOWN || wParam == VK_UP)) {
                s.dropped ? closeUp(hwnd) : dropDown(hwnd);
                return 0;
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_CHAR:
            if (!simple(hwnd)) toList(hwnd, WM_CHAR, wParam, lParam);
            return 0;
        case WM_COMMAND: childNotice(hwnd, HWND(LOWORD(DWORD(lParam))), HIWORD(DWORD(lParam))); return 0;
        case WM_SETTEXT:
            if (s.edit) return SendMessage(s.edit, message, wParam, lParam);
            return CB_ERR;
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH: {
            if (s.edit) return SendMessage(s.edit, message, wParam, lParam);
            // Without an edit, the window's text is the selected item, or empty when nothing is
            // selected.
            std::string item = itemText(hwnd, selection(hwnd));
            if (message == WM_GETTEXTLENGTH) return LRESULT(item.size());
            return copyToBuffer(item, reinterpret_cast<LPSTR>(lParam), int(wParam));
        }
        // The results pass through unchanged, since the list's error values equal those of the
        // combo box.
        case CB_ADDSTRING: return toList(hwnd, LB_ADDSTRING, wParam, lParam);
        case CB_RESETCONTENT:
            toList(hwnd, LB_RESETCONTENT);
            // With the selection gone, this also empties the field.
            showSelection(hwnd);
            return CB_OKAY;
        case CB_GETCOUNT: return toList(hwnd, LB_GETCOUNT);
        case CB_GETCURSEL: return toList(hwnd, LB_GETCURSEL);
        case CB_GETLBTEXT: return toList(hwnd, LB_GETTEXT, wParam, lParam);
        case CB_GETLBTEXTLEN: return toList(hwnd, LB_GETTEXTLEN, wParam, lParam);
        case CB_FINDSTRING: return toList(hwnd, LB_FINDSTRING, wParam, lParam);
        case CB_FINDSTRINGEXACT: return toList(hwnd, LB_FINDSTRINGEXACT, wParam, lParam);
        case CB_SETCURSEL: {
            LRESULT r = toList(hwnd, LB_SETCURSEL, wParam, lParam);
            // The field follows, but no CBN_SELCHANGE is sent: the program made this change, not
            // the user.
            showSelection(hwnd);
            return r;
        }
        case CB_SELECTSTRING: {
            LRESULT r = toList(hwnd, LB_SELECTSTRING, wParam, lParam);
            // When no item matches, the selection and the field stay as they were.
            if (r != CB_ERR) showSelection(hwnd);
            return r;
        }
        case CB_LIMITTEXT:
            if (!s.edit) return CB_ERR;
            SendMessage(s.edit, EM_LIMITTEXT, wParam, 0);
            return TRUE;
        case CB_SHOWDROPDOWN:
            wParam ? dropDown(hwnd) : closeUp(hwnd);
            return TRUE;
        case CB_GETDROPPEDSTATE: return s.dropped;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace win16
