// MessageBox: a small dialog of the platform's own with an icon, the text and an OK button,
// centred over its owner or the screen.
#include <algorithm>

#include "win16/runtime/platform.h"
#include "win16/user/dialog_manager.h"

using namespace win16;

namespace {

constexpr int kIconId = 20;
constexpr int kTextId = 0xFFFF;

BOOL CALLBACK messageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            HICON icon{WORD(lParam)};
            if (icon) SendDlgItemMessage(dialog, kIconId, STM_SETICON, icon.value, 0);
            return TRUE;
        }
        case WM_COMMAND:
            if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, IDOK);
            return TRUE;
        default: return FALSE;
    }
}

}  // namespace

int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    ApiCall call("MessageBox", owner, text, caption, type);
    if (call.failed()) return call.result(0);
    std::string body = text ? text : "";
    int lines = 1 + int(std::count(body.begin(), body.end(), '\n'));
    std::size_t longest = 0, run = 0;
    for (char c : body) {
        run = c == '\n' ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    LPCSTR iconName = nullptr;
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND: iconName = IDI_HAND; break;
        case MB_ICONEXCLAMATION: iconName = IDI_EXCLAMATION; break;
        case MB_ICONQUESTION: iconName = IDI_QUESTION; break;
        case MB_ICONASTERISK: iconName = IDI_ASTERISK; break;
        default: break;
    }
    int left = iconName ? 40 : 8;
    int textWidth = std::clamp(int(longest) * 4 + 8, 60, 240);
    int textHeight = std::max(lines * 8, iconName ? 20 : 8);
    DialogTemplate tpl;
    tpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    tpl.caption = caption ? caption : "Fehler";
    tpl.pointSize = 8;
    tpl.faceName = "Arial";
    tpl.cx = left + textWidth + 8;
    tpl.cy = 8 + textHeight + 8 + 14 + 6;
    if (iconName) tpl.items.push_back({"", kIconId, "Static", WS_CHILD | WS_VISIBLE | SS_ICON, 8, 8, 32, 32});
    tpl.items.push_back({body, kTextId, "Static", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, left, 8, textWidth, textHeight});
    tpl.items.push_back({"OK", IDOK, "Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, (tpl.cx - 40) / 2, tpl.cy - 20, 40, 14});
    HICON icon = iconName ? LoadIcon(HINSTANCE{}, iconName) : HICON{};
    HWND dialog = createDialog(tpl, HINSTANCE{}, owner, messageBoxProc, LPARAM(icon.value), false);
    if (!dialog) return call.result(0);
    WindowManager& wm = Platform::current().windows();
    Rect r = wm.windowScreenRect(*wm.find(dialog));
    Rect over = Platform::current().screen().bounds();
    if (const Window* o = wm.find(wm.topLevelOf(owner))) over = wm.windowScreenRect(*o);
    MoveWindow(dialog, over.left + (over.width() - r.width()) / 2, over.top + (over.height() - r.height()) / 2,
               r.width(), r.height(), FALSE);
    return call.result(runModalDialog(dialog, owner));
}
