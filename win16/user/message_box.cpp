// MessageBox: a small dialog of the platform's own in the system font, with the icon, the text
// and the buttons, sized to its text and centred over its owner or the screen.
#include <algorithm>
#include <vector>

#include "win16/task/platform.h"
#include "win16/user/dialog_manager.h"

using namespace win16;

namespace {

// Shows a message box by filling in a dialog template, creating it through createDialog, laying it
// out and running the modal loop. The items start with no size, because the base units that the
// layout depends on are known only once the dialog exists. The template lacks WS_VISIBLE, so the
// box stays hidden while it is arranged and is shown by runModalDialog. The answer is the id of
// the button pressed, or the one that stands for Escape.
constexpr int kIconId = 20;
constexpr int kTextId = 0xFFFF;
constexpr int kIconSize = 32;
constexpr int kButtonGap = 8;

struct BoxButton {
    int id;
    const char* text;
};

struct Buttons {
    std::vector<BoxButton> buttons;
    int escape;  // what Escape and Close stand for; 0 when they do nothing
};

// The low four bits choose the set, and values without a case get a single OK button. Yes/No has
// no answer for Escape, so the user must pick one.
Buttons buttonsFor(UINT type) {
    switch (type & 0x0F) {
        case MB_OKCANCEL: return {{{IDOK, "OK"}, {IDCANCEL, "Abbrechen"}}, IDCANCEL};
        case MB_YESNO: return {{{IDYES, "&Ja"}, {IDNO, "&Nein"}}, 0};
        default: return {{{IDOK, "OK"}}, IDOK};
    }
}

BOOL CALLBACK messageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* s = dialogState(dialog);
    switch (message) {
        case WM_INITDIALOG: {
            // Unpacks what MessageBox put into the parameter: the icon in the low word, the Escape
            // answer in the high word.
            HICON icon{LOWORD(DWORD(lParam))};
            s->user = HIWORD(DWORD(lParam));  // the answer to Escape
            if (icon) SendDlgItemMessage(dialog, kIconId, STM_SETICON, icon.value, 0);
            return TRUE;
        }
        case WM_COMMAND:
            // IDCANCEL without such a button means Escape or Close. A lone OK box then answers
            // IDOK, and a Yes/No box, with 0 stored, stays open. When the button exists, the
            // branch below ends the dialog with its id.
            if (wParam == IDCANCEL && GetDlgItem(dialog, IDCANCEL) == HWND{}) {
                if (s->user) EndDialog(dialog, int(s->user));
            } else if (GetDlgItem(dialog, int(wParam))) {
                EndDialog(dialog, int(wParam));
            }
            return TRUE;
        default: return FALSE;
    }
}

LPCSTR iconFor(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND: return IDI_HAND;
        case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
        default: return nullptr;
    }
}

// The size of a text in the system font, broken into lines no wider than `maxWidth`.
Rect measure(const char* text, int maxWidth, UINT format) {
    HDC hdc = GetDC(HWND{});
    RECT r{0, 0, INT16(maxWidth), 0};
    // DT_CALCRECT draws nothing and instead adjusts the rectangle to the size of the text.
    DrawText(hdc, text, -1, &r, format | DT_CALCRECT);
    ReleaseDC(HWND{}, hdc);
    return Rect::fromRECT(r);
}

}  // namespace

int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    ApiCall call("MessageBox", owner, text, caption, type);
    if (call.failed()) return call.result(0);
    WindowManager& wm = Platform::current().windows();
    const Framebuffer& screen = Platform::current().screen();
    std::string body = text ? text : "";
    std::string title = caption ? caption : "Fehler";
    Buttons set = buttonsFor(type);
    HICON icon = iconFor(type) ? LoadIcon(HINSTANCE{}, iconFor(type)) : HICON{};

    DialogTemplate tpl;
    // Without DS_SETFONT the dialog creates no font, so its units are measured in the system font,
    // the same one measure uses.
    tpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    tpl.caption = title;
    if (icon) tpl.items.push_back({"", kIconId, "Static", WS_CHILD | WS_VISIBLE | SS_ICON, 0, 0, 0, 0});
    tpl.items.push_back({body, kTextId, "Static", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0});
    for (std::size_t i = 0; i < set.buttons.size(); ++i) {
        // The first button is the default one, which createDialog records as defaultId.
        DWORD style = DWORD(WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
        tpl.items.push_back({set.buttons[i].text, set.buttons[i].id, "Button", style, 0, 0, 0, 0});
    }
    LPARAM init = MAKELPARAM(icon.value, WORD(set.escape));
    HWND dialog = createDialog(tpl, HINSTANCE{}, owner, messageBoxProc, init, false);
    if (!dialog) return call.result(0);
    // Without an answer for Escape, Close has none either.
    if (!set.escape) EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);

    // The layout, in pixels of the system font's dialog units.
    const DialogState& s = *dialogState(dialog);
    // With base units of 8 by 16 the margins are 16 and 12 pixels and a button is 80 by 28.
    int marginX = s.baseX * 2, marginY = s.baseY * 3 / 4;
    int buttonWidth = s.baseX * 10, buttonHeight = s.baseY * 14 / 8;
    int textLeft = marginX + (icon ? kIconSize + marginX : 0);
    // Text and everything left of it may take five eighths of the screen: at 640 pixels with an
    // icon and a base width of 8, that is 400 - 64 = 336 for the text.
    Rect textSize = measure(body.c_str(), screen.width() * 5 / 8 - textLeft, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    int contentHeight = std::max(textSize.height(), icon ? kIconSize : 0);
    // Text lower than the icon is centred beside it: 16 pixels next to 32 start 8 below the
    // margin.
    int textTop = marginY + (contentHeight - textSize.height()) / 2;
    // There is one gap fewer than buttons: two of 80 pixels take 2 * 88 - 8 = 168.
    int buttonsWidth = int(set.buttons.size()) * (buttonWidth + kButtonGap) - kButtonGap;
    int captionWidth = measure(title.c_str(), 0, DT_SINGLELINE | DT_NOPREFIX).width() + 2 * GetSystemMetrics(SM_CYCAPTION);
    // The widest of text, button row and title decides, so none of them is cut off.
    int clientWidth = std::max({textLeft + textSize.width() + marginX, buttonsWidth + 2 * marginX, captionWidth});
    int buttonTop = marginY + contentHeight + marginY;
    int clientHeight = buttonTop + buttonHeight + marginY;

    if (icon) MoveWindow(GetDlgItem(dialog, kIconId), marginX, marginY, kIconSize, kIconSize, FALSE);
    MoveWindow(GetDlgItem(dialog, kTextId), textLeft, textTop, textSize.width(), textSize.height(), FALSE);
    int x = (clientWidth - buttonsWidth) / 2;
    for (const BoxButton& b : set.buttons) {
        MoveWindow(GetDlgItem(dialog, b.id), x, buttonTop, buttonWidth, buttonHeight, FALSE);
        x += buttonWidth + kButtonGap;
    }
    NonClientInsets n = wm.insets(*wm.find(dialog));
    int width = clientWidth + n.left + n.right, height = clientHeight + n.top + n.bottom;
    Rect over = screen.bounds();
    // The box is centred over the owner's top-level window, or over the screen when there is none.
    if (const Window* o = wm.find(wm.topLevelOf(owner))) over = wm.windowScreenRect(*o);
    // The inner max keeps the upper limit from falling below 0, which clamp does not allow. A box
    // wider than the screen therefore starts at 0, and one of 200 pixels on a 640 pixel screen
    // goes no further right than 440.
    int left = std::clamp(over.left + (over.width() - width) / 2, 0, std::max(0, screen.width() - width));
    int top = std::clamp(over.top + (over.height() - height) / 2, 0, std::max(0, screen.height() - height));
    MoveWindow(dialog, left, top, width, height, FALSE);
    return call.result(runModalDialog(dialog, owner, MSGF_MESSAGEBOX));
}
