// The single-line edit control: typing, the caret and the selection by keyboard and mouse,
// masking for passwords, a length limit, and without ES_AUTOHSCROLL no more text than fits
// its width.
#include <algorithm>

#include "win16/task/platform.h"
#include "win16/user/builtin_classes.h"
#include "win16/user/user_drawing.h"

namespace win16 {

namespace {

constexpr int kMargin = 2;  // pixels between the border and the text, each side
// EM_LIMITTEXT with 0 also goes back to this.
constexpr int kDefaultLimit = 30000;

// Kept in the window's extension and made by state() on first use. Anchor and caret are character
// positions from 0 to the text length; when they are equal nothing is selected.
struct EditState : WindowExtension {
    int anchor = 0, caret = 0;  // the selection runs from the anchor to the caret
    int limit = kDefaultLimit;
    // 0 shows the text as it is; state() sets that for a field without ES_PASSWORD.
    char passwordChar = '*';
    int scroll = 0;  // pixels of text scrolled off to the left (ES_AUTOHSCROLL only)
    // True from a button press until stopTracking(); mouse moves change the selection only
    // meanwhile.
    bool tracking = false;
};

// The cast relies on an edit window's extension being an EditState, so nothing else may put
// another type there. The style is looked at just once, when the state is made; later changes of
// the mask come through EM_SETPASSWORDCHAR.
EditState& state(HWND hwnd) {
    Window& w = window(hwnd);
    if (!w.extension) {
        auto s = std::make_unique<EditState>();
        if (!(w.style & ES_PASSWORD)) s->passwordChar = 0;
        w.extension = std::move(s);
    }
    return static_cast<EditState&>(*w.extension);
}

int length(HWND hwnd) { return int(window(hwnd).text.size()); }
int selectionFrom(const EditState& s) { return std::min(s.anchor, s.caret); }
int selectionTo(const EditState& s) { return std::max(s.anchor, s.caret); }

// What the field shows for `text`: the text itself or one mask character each. The text may
// be a password, so every copy of it is a SecretText.
SecretText shown(HWND hwnd, std::string_view text) {
    char mask = state(hwnd).passwordChar;
    return mask ? SecretText(std::string(text.size(), mask)) : SecretText(text);
}

// The parent gets the control's id in wParam, the handle in the low word of lParam and the code in
// the high word. SendMessage waits, so the parent's handler has run before this returns.
void notify(HWND hwnd, WORD code) {
    const Window& w = window(hwnd);
    SendMessage(w.parent, WM_COMMAND, w.id, MAKELPARAM(hwnd.value, code));
}

// Measures with the field's own font on a DC of its own.
class Measure {
public:
    explicit Measure(HWND hwnd) : hwnd_(hwnd), hdc_(GetDC(hwnd)) {
        if (HFONT font = window(hwnd).font) old_ = SelectObject(hdc_, font);
    }
    ~Measure() {
        // The font has to leave the DC before the DC is released.
        if (old_) SelectObject(hdc_, old_);
        ReleaseDC(hwnd_, hdc_);
    }
    // GetTextExtent packs the width into the low word and the height into the high one.
    int width(const SecretText& s, int count) const { return LOWORD(GetTextExtent(hdc_, s.c_str(), count)); }

private:
    HWND hwnd_;
    HDC hdc_;
    HGDIOBJ old_;
};

// The client rectangle starts at 0, so its right edge is its width: 100 pixels leave 96 for text.
int textArea(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return rc.right - 2 * kMargin;
}

bool fits(HWND hwnd, const SecretText& text) {
    if (window(hwnd).style & ES_AUTOHSCROLL) return true;
    // Measured as displayed, since a password takes up the width of its mask characters and not of
    // its letters.
    SecretText masked = shown(hwnd, text);
    return Measure(hwnd).width(masked, int(masked.size())) <= textArea(hwnd);
}

// Keeps the caret in view when the field scrolls.
void scrollToCaret(HWND hwnd) {
    EditState& s = state(hwnd);
    if (!(window(hwnd).style & ES_AUTOHSCROLL)) {
        s.scroll = 0;
        return;
    }
    // The caret's distance from the start of the text, not from the edge of the field.
    int x = Measure(hwnd).width(shown(hwnd, window(hwnd).text), s.caret);
    int area = textArea(hwnd);
    // Scrolls a third of the area further than needed, so that the next few steps need no
    // scrolling. With an area of 90 and a scroll of 100, a caret at 80 gives 50 and one at 200
    // gives 140, each 30 pixels inside its edge.
    if (x < s.scroll) s.scroll = std::max(0, x - area / 3);
    if (x > s.scroll + area) s.scroll = x - area + area / 3;
}

void select(HWND hwnd, int anchor, int caret) {
    EditState& s = state(hwnd);
    int n = length(hwnd);
    // Clamping here lets callers ask for one step too far: Left at position 0 asks for -1, gets 0
    // and changes nothing.
    anchor = std::clamp(anchor, 0, n);
    caret = std::clamp(caret, 0, n);
    if (anchor == s.anchor && caret == s.caret) return;
    s.anchor = anchor;
    s.caret = caret;
    scrollToCaret(hwnd);
    // No erasing is asked for, as paint() fills the whole client area itself.
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The caret must lie within the new text, as it is not clamped here. Text, selection and scroll
// are all updated before the first notice, so a parent that asks for them in EN_UPDATE gets the
// new values. EN_CHANGE follows once the repaint is requested.
void setText(HWND hwnd, SecretText text, int caret) {
    window(hwnd).text = std::move(text);
    EditState& s = state(hwnd);
    s.anchor = s.caret = caret;
    scrollToCaret(hwnd);
    notify(hwnd, EN_UPDATE);
    InvalidateRect(hwnd, nullptr, FALSE);
    notify(hwnd, EN_CHANGE);
}

// The field's text with its selection replaced by `insert`.
SecretText withSelectionReplaced(HWND hwnd, std::string_view insert) {
    const EditState& s = state(hwnd);
    // Works on a copy, so replaceSelection() can try several lengths before the field changes.
    SecretText text = window(hwnd).text;
    text.replace(std::size_t(selectionFrom(s)), std::size_t(selectionTo(s) - selectionFrom(s)), insert);
    return text;
}

// Replaces the selection with as much of `insert` as the limit and the width allow.
void replaceSelection(HWND hwnd, std::string_view insert) {
    EditState& s = state(hwnd);
    int from = selectionFrom(s), to = selectionTo(s);
    bool cut = false;
    // The selected characters make room as they go: a limit of 10, 8 characters and 3 of them
    // selected leave room for 5. The lower bound of 0 covers text already longer than the limit.
    int room = std::max(0, s.limit - (length(hwnd) - (to - from)));
    if (int(insert.size()) > room) {
        insert = insert.substr(0, std::size_t(room));
        cut = true;
    }
    SecretText next = withSelectionReplaced(hwnd, insert);
    // Shortens from the end, building each try from the unchanged field. An empty insert is not
    // measured, so a deletion goes through whatever the width.
    while (!insert.empty() && !fits(hwnd, next)) {
        insert.remove_suffix(1);
        next = withSelectionReplaced(hwnd, insert);
        cut = true;
    }
    if (cut) notify(hwnd, EN_MAXTEXT);
    // Nothing goes in and nothing goes out, so the parent gets no EN_UPDATE or EN_CHANGE.
    if (insert.empty() && from == to) return;
    if (cut && insert.empty()) return;  // nothing of it could go in: the selection stays
    setText(hwnd, std::move(next), from + int(insert.size()));
}

// The character boundary nearest to the pixel column x of the client area.
int indexAt(HWND hwnd, int x) {
    SecretText text = shown(hwnd, window(hwnd).text);
    Measure m(hwnd);
    // From client pixels to pixels of the whole text: x = 12 with a scroll of 40 gives 50.
    int target = x - kMargin + state(hwnd).scroll;
    int previous = 0;
    for (int i = 1; i <= int(text.size()); ++i) {
        int here = m.width(text, i);
        // Picks the nearer side of the character hit, and the right one on a tie. Between
        // boundaries at 8 and 16, a target of 11 gives the left one and 12 the right one. Left of
        // the text the result is 0.
        if (here >= target) return target - previous < here - target ? i - 1 : i;
        previous = here;
    }
    return int(text.size());
}

bool isWordChar(char c) { return c != ' ' && c != '\t'; }

// Spreads from a boundary in both directions: in "ab cd", index 4 selects 3 to 5. Between two
// blanks it only places the caret.
void selectWordAt(HWND hwnd, int index) {
    const SecretText& text = window(hwnd).text;
    int from = index, to = index;
    while (from > 0 && isWordChar(text[std::size_t(from - 1)])) --from;
    while (to < int(text.size()) && isWordChar(text[std::size_t(to)])) ++to;
    select(hwnd, from, to);
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) return;
    Window& w = window(hwnd);
    const EditState& s = state(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH brush = controlBrush(hwnd, hdc, CTLCOLOR_EDIT);
    // The whole area is filled here because WM_ERASEBKGND draws nothing.
    FillRect(hdc, &client, brush);
    if (w.font) SelectObject(hdc, w.font);
    // Comes after controlBrush(), so that grey wins over a text colour set on the DC there.
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(hdc, TRANSPARENT);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SecretText text = shown(hwnd, w.text);
    int x0 = kMargin - s.scroll, y = (client.bottom - tm.tmHeight) / 2;
    auto xAt = [&](int index) { return x0 + LOWORD(GetTextExtent(hdc, text.c_str(), index)); };
    TextOut(hdc, x0, y, text.c_str(), int(text.size()));
    if (GetFocus() == hwnd) {
        int from = selectionFrom(s), to = selectionTo(s);
        // The selected part is drawn a second time over the plain text. Without the focus neither
        // selection nor caret shows.
        if (from != to) {
            Rect band{xAt(from), y, xAt(to), y + tm.tmHeight};
            fillSolid(hdc, band, GetSysColor(COLOR_HIGHLIGHT));
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOut(hdc, band.left, y, text.c_str() + from, to - from);
        } else {
            // The caret is a column one pixel wide, inverted on the freshly filled background, so
            // painting again does not cancel it.
            RECT caret{INT16(xAt(s.caret)), INT16(y), INT16(xAt(s.caret) + 1), INT16(y + tm.tmHeight)};
            InvertRect(hdc, &caret);
        }
    }
    EndPaint(hwnd, &ps);
}

void keyDown(HWND hwnd, WPARAM vk) {
    const EditState& s = state(hwnd);
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    bool selection = s.anchor != s.caret;
    // With Shift the anchor stays and the selection grows or shrinks; without it the anchor
    // follows the caret.
    auto moveTo = [&](int caret) { select(hwnd, shift ? s.anchor : caret, caret); };
    switch (vk) {
        // Without Shift an arrow key only collapses a selection to its end on that side: 3 to 7
        // becomes 3 with Left and 7 with Right.
        case VK_LEFT: moveTo(shift || !selection ? s.caret - 1 : selectionFrom(s)); break;
        case VK_RIGHT: moveTo(shift || !selection ? s.caret + 1 : selectionTo(s)); break;
        case VK_HOME: moveTo(0); break;
        case VK_END: moveTo(length(hwnd)); break;
        case VK_DELETE:
            if (!selection) {
                if (s.caret >= length(hwnd)) return;
                // Selects the character after the caret, so that one path serves both kinds of
                // deletion.
                select(hwnd, s.caret, s.caret + 1);
            }
            replaceSelection(hwnd, "");
            break;
        default: break;
    }
}

void character(HWND hwnd, BYTE c) {
    const EditState& s = state(hwnd);
    if (c == VK_BACK) {
        if (s.anchor == s.caret) {
            if (s.caret == 0) return;
            select(hwnd, s.caret - 1, s.caret);
        }
        replaceSelection(hwnd, "");
        return;
    }
    // Other control characters are not text and are dropped.
    if (c < 0x20) return;
    const char typed = char(c);
    replaceSelection(hwnd, std::string_view(&typed, 1));
}

void buttonDown(HWND hwnd, LPARAM lParam, bool twice) {
    if (GetFocus() != hwnd) SetFocus(hwnd);
    // Handlers run by SetFocus may have moved the focus elsewhere; the click then does nothing.
    if (GetFocus() != hwnd) return;
    int at = indexAt(hwnd, MAKEPOINT(lParam).x);
    if (twice) {
        // Returns before tracking starts, so a small mouse move does not undo the word selection.
        selectWordAt(hwnd, at);
        return;
    }
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    select(hwnd, shift ? state(hwnd).anchor : at, at);
    state(hwnd).tracking = true;
    // With the capture, moves beyond the field's border still arrive here.
    SetCapture(hwnd);
}

void stopTracking(HWND hwnd) {
    EditState& s = state(hwnd);
    if (!s.tracking) return;
    // Cleared before the capture is released, so a call arriving meanwhile finds nothing left to
    // stop.
    s.tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
}

}  // namespace

LRESULT CALLBACK EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        // Tells the dialog manager to leave arrow keys and characters to the field.
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_CHAR: character(hwnd, BYTE(wParam)); return 0;
        case WM_KEYDOWN: keyDown(hwnd, wParam); return 0;
        case WM_LBUTTONDOWN: buttonDown(hwnd, lParam, false); return 0;
        case WM_LBUTTONDBLCLK: buttonDown(hwnd, lParam, true); return 0;
        case WM_MOUSEMOVE:
            if (state(hwnd).tracking) select(hwnd, state(hwnd).anchor, indexAt(hwnd, MAKEPOINT(lParam).x));
            return 0;
        case WM_LBUTTONUP:
        case WM_CANCELMODE: stopTracking(hwnd); return 0;
        case WM_SETCURSOR:
            if (LOWORD(DWORD(lParam)) == HTCLIENT) {
                SetCursor(LoadCursor(HINSTANCE{}, IDC_IBEAM));
                return TRUE;
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_SETFOCUS:
            // Caret and selection depend on the focus, so gaining and losing it both need a
            // repaint.
            InvalidateRect(hwnd, nullptr, FALSE);
            notify(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            stopTracking(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
            notify(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
        case WM_SETFONT:
            DefWindowProc(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_SETTEXT: setText(hwnd, SecretText(reinterpret_cast<const char*>(lParam)), 0); return TRUE;
        case EM_GETSEL: return MAKELONG(WORD(selectionFrom(state(hwnd))), WORD(selectionTo(state(hwnd))));
        case EM_SETSEL: {
            // An end of 0xFFFF (or -1) means the end of the text.
            int from = LOWORD(DWORD(lParam)), to = HIWORD(DWORD(lParam));
            // select() clamps the start too, so -1 for both puts the caret at the end with nothing
            // selected.
            select(hwnd, from, to == 0xFFFF ? length(hwnd) : to);
            return TRUE;
        }
        case EM_REPLACESEL: replaceSelection(hwnd, lParam ? reinterpret_cast<const char*>(lParam) : ""); return 0;
        // Applies to later input; text already longer is not cut.
        case EM_LIMITTEXT: state(hwnd).limit = wParam ? int(wParam) : kDefaultLimit; return 0;
        case EM_SETPASSWORDCHAR:
            state(hwnd).passwordChar = char(wParam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace win16
