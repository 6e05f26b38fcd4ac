// The single-line edit control: typing, the caret and the selection, masking for passwords,
// a length limit, and without ES_AUTOHSCROLL no more text than fits its width.
#include <algorithm>

#include "win16/runtime/platform.h"
#include "win16/user/builtin_classes.h"
#include "win16/user/nonclient.h"

namespace win16 {

namespace {

constexpr int kMargin = 2;

struct EditState : WindowExtension {
    int selStart = 0, selEnd = 0;  // selEnd is where the caret stands
    int limit = 30000;
};

Window& window(HWND hwnd) { return *Platform::current().windows().find(hwnd); }

EditState& state(HWND hwnd) {
    Window& w = window(hwnd);
    if (!w.extension) w.extension = std::make_unique<EditState>();
    return static_cast<EditState&>(*w.extension);
}

std::string shown(const Window& w) {
    return (w.style & ES_PASSWORD) ? std::string(w.text.size(), '*') : w.text;
}

void notify(HWND hwnd, WORD code) {
    Window& w = window(hwnd);
    SendMessage(w.parent, WM_COMMAND, w.id, MAKELPARAM(hwnd.value, code));
}

bool fits(HWND hwnd, const std::string& text) {
    Window& w = window(hwnd);
    if (w.style & ES_AUTOHSCROLL) return true;
    HDC hdc = GetDC(hwnd);
    if (w.font) SelectObject(hdc, w.font);
    std::string masked = (w.style & ES_PASSWORD) ? std::string(text.size(), '*') : text;
    int width = LOWORD(GetTextExtent(hdc, masked.c_str(), int(masked.size())));
    ReleaseDC(hwnd, hdc);
    RECT rc;
    GetClientRect(hwnd, &rc);
    return width <= rc.right - 2 * kMargin;
}

// Replaces the selection with `insert`; false when the limit or the width refuse it.
bool replaceSelection(HWND hwnd, const std::string& insert) {
    Window& w = window(hwnd);
    EditState& s = state(hwnd);
    int from = std::min(s.selStart, s.selEnd), to = std::max(s.selStart, s.selEnd);
    std::string next = w.text.substr(0, std::size_t(from)) + insert + w.text.substr(std::size_t(to));
    if (int(next.size()) > s.limit && !insert.empty()) {
        notify(hwnd, EN_MAXTEXT);
        return false;
    }
    if (!insert.empty() && !fits(hwnd, next)) return false;
    w.text = std::move(next);
    s.selStart = s.selEnd = from + int(insert.size());
    notify(hwnd, EN_UPDATE);
    InvalidateRect(hwnd, nullptr, TRUE);
    notify(hwnd, EN_CHANGE);
    return true;
}

void moveCaret(HWND hwnd, int to, bool extend) {
    EditState& s = state(hwnd);
    to = std::clamp(to, 0, int(window(hwnd).text.size()));
    s.selEnd = to;
    if (!extend) s.selStart = to;
    InvalidateRect(hwnd, nullptr, FALSE);
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    Window& w = window(hwnd);
    EditState& s = state(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH brush = HBRUSH(WORD(SendMessage(w.parent, WM_CTLCOLOR, hdc.value, MAKELPARAM(hwnd.value, CTLCOLOR_EDIT))));
    if (!brush) brush = defaultControlColor(hdc, CTLCOLOR_EDIT);
    FillRect(hdc, &rc, brush);
    if (w.font) SelectObject(hdc, w.font);
    std::string text = shown(w);
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(hdc, TRANSPARENT);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    int y = (rc.bottom - tm.tmHeight) / 2;
    TextOut(hdc, kMargin, y, text.c_str(), int(text.size()));
    bool focused = GetFocus() == hwnd;
    int from = std::min(s.selStart, s.selEnd), to = std::max(s.selStart, s.selEnd);
    if (focused && from != to) {
        int x0 = kMargin + LOWORD(GetTextExtent(hdc, text.c_str(), from));
        int x1 = kMargin + LOWORD(GetTextExtent(hdc, text.c_str(), to));
        RECT sel{INT16(x0), INT16(y), INT16(x1), INT16(y + tm.tmHeight)};
        InvertRect(hdc, &sel);
    } else if (focused) {
        int x = kMargin + LOWORD(GetTextExtent(hdc, text.c_str(), s.selEnd));
        RECT caret{INT16(x), INT16(y), INT16(x + 1), INT16(y + tm.tmHeight)};
        InvertRect(hdc, &caret);
    }
    EndPaint(hwnd, &ps);
}

void keyDown(HWND hwnd, WPARAM vk) {
    EditState& s = state(hwnd);
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    int length = int(window(hwnd).text.size());
    switch (vk) {
        case VK_LEFT: moveCaret(hwnd, shift || s.selStart == s.selEnd ? s.selEnd - 1 : std::min(s.selStart, s.selEnd), shift); break;
        case VK_RIGHT: moveCaret(hwnd, shift || s.selStart == s.selEnd ? s.selEnd + 1 : std::max(s.selStart, s.selEnd), shift); break;
        case VK_HOME: moveCaret(hwnd, 0, shift); break;
        case VK_END: moveCaret(hwnd, length, shift); break;
        case VK_DELETE:
            if (s.selStart == s.selEnd) {
                if (s.selEnd >= length) return;
                s.selStart = s.selEnd + 1;
            }
            replaceSelection(hwnd, "");
            break;
        default: break;
    }
}

void character(HWND hwnd, BYTE c) {
    EditState& s = state(hwnd);
    if (c == VK_BACK) {
        if (s.selStart == s.selEnd) {
            if (s.selEnd == 0) return;
            s.selStart = s.selEnd - 1;
        }
        replaceSelection(hwnd, "");
        return;
    }
    if (c < 0x20) return;
    replaceSelection(hwnd, std::string(1, char(c)));
}

}  // namespace

LRESULT CALLBACK EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_CHAR: character(hwnd, BYTE(wParam)); return 0;
        case WM_KEYDOWN: keyDown(hwnd, wParam); return 0;
        case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
        case WM_SETFOCUS: notify(hwnd, EN_SETFOCUS); InvalidateRect(hwnd, nullptr, FALSE); return 0;
        case WM_KILLFOCUS: notify(hwnd, EN_KILLFOCUS); InvalidateRect(hwnd, nullptr, FALSE); return 0;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        case WM_SETTEXT: {
            Window& w = window(hwnd);
            w.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            EditState& s = state(hwnd);
            s.selStart = s.selEnd = 0;
            notify(hwnd, EN_UPDATE);
            InvalidateRect(hwnd, nullptr, TRUE);
            notify(hwnd, EN_CHANGE);
            return TRUE;
        }
        case EM_GETSEL: return MAKELONG(WORD(std::min(state(hwnd).selStart, state(hwnd).selEnd)), WORD(std::max(state(hwnd).selStart, state(hwnd).selEnd)));
        case EM_SETSEL: {
            int length = int(window(hwnd).text.size());
            int from = LOWORD(DWORD(lParam)), to = HIWORD(DWORD(lParam));
            EditState& s = state(hwnd);
            s.selStart = std::min(from, length);
            s.selEnd = to == 0xFFFF ? length : std::min(to, length);
            InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        }
        case EM_REPLACESEL: replaceSelection(hwnd, lParam ? reinterpret_cast<const char*>(lParam) : ""); return 0;
        case EM_LIMITTEXT: state(hwnd).limit = wParam ? int(wParam) : 30000; return 0;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace win16
