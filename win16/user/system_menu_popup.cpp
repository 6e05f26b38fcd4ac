// The system menu's pop-up: a window of the platform's menu class ("#32768") that only
// paints, and the loop that reads the mouse and the keyboard while it is down. The window
// whose menu it is keeps the capture, so that a click in the menu activates nothing.
#include "win16/user/system_menu_popup.h"

#include <algorithm>
#include <array>

#include "win16/base/ansi.h"
#include "win16/task/platform.h"
#include "win16/user/mnemonics.h"
#include "win16/user/nonclient.h"
#include "win16/user/user_drawing.h"
#include "win16/user/window_manager.h"

namespace win16 {

namespace {

// Runs a window's system menu as a modal loop. run() calls open(), then hands each mouse or key
// message to mouse() or key(), which move the selection through select() or end the loop through
// choose() and done_; close() takes the pop-up down before the chosen command is sent. What
// painting needs lives in a MenuContent attached to the pop-up window, where the class writes it
// and paintMenu reads it. shownFor holds the window whose menu is down.
constexpr char kMenuClass[] = "#32768";
constexpr int kTextIndent = 12;  // room for a check mark, as every menu item has
// Part of the pop-up's own size, so the menu proper is this much narrower and lower than the
// window.
constexpr int kShadow = 2;

// The ampersand in text marks the letter key() compares with typed characters; accelerator is only
// drawn, not matched.
struct MenuItem {
    UINT command;
    const char* text;
    const char* accelerator;
};
// The index in this table is also the row on the screen, the index into greyed and the value of
// selected, so order matters. The second text is split because the hex escape would otherwise take
// the following "e" as another digit.
constexpr std::array<MenuItem, 2> kItems = {{
    {SC_MOVE, "&Verschieben", ""},
    {SC_CLOSE, "&Schlie\xDF" "en", "Alt+F4"},
}};

// What the pop-up window shows.
struct MenuContent : WindowExtension {
    // Set once in open() and used for the text colour; whether an item can be chosen is asked of
    // the window in enabled().
    std::array<bool, kItems.size()> greyed{};
    // -1 while no item is selected.
    int selected = -1;
    int itemHeight = 0;
    int acceleratorX = 0;
    // The screen under the two corners that the shadow leaves open.
    std::array<COLORREF, kShadow * kShadow> topRight{}, bottomLeft{};
};

HWND shownFor;

int indexOf(UINT command) {
    for (std::size_t i = 0; i < kItems.size(); ++i)
        if (kItems[i].command == command) return int(i);
    return -1;
}

WindowManager& wm() { return Platform::current().windows(); }

// The cast holds only for the pop-up, whose extension open() sets. Gives null before that and once
// the window is gone.
MenuContent* content(HWND popup) {
    Window* w = wm().find(popup);
    return w ? static_cast<MenuContent*>(w->extension.get()) : nullptr;
}

// Leaves out the one-pixel frame and the shadow. With a client width of 150 and an itemHeight of
// 20, item 1 is (1, 21, 147, 41).
Rect itemRect(const MenuContent& m, const Rect& client, int i) {
    return {1, 1 + i * m.itemHeight, client.right - kShadow - 1, 1 + (i + 1) * m.itemHeight};
}

// Pixels are stored row by row, in the order open() reads them: index 3 lies at x + 1, y + 1.
void paintCorner(HDC hdc, int x, int y, const std::array<COLORREF, kShadow * kShadow>& pixels) {
    for (int i = 0; i < kShadow * kShadow; ++i) SetPixel(hdc, x + i % kShadow, y + i / kShadow, pixels[std::size_t(i)]);
}

void paintMenu(HWND popup) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(popup, &ps);
    const MenuContent* m = content(popup);
    if (!hdc || !m) return;
    RECT client;
    GetClientRect(popup, &client);
    Rect all = Rect::fromRECT(client);
    Rect menu{0, 0, all.right - kShadow, all.bottom - kShadow};
    COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
    // The strips start kShadow in from the left and from the top, which makes the shadow look
    // offset; this one also fills the bottom right corner.
    fillSolid(hdc, {kShadow, menu.bottom, all.right, all.bottom}, black);
    fillSolid(hdc, {menu.right, kShadow, all.right, menu.bottom}, black);
    // The window is a full rectangle, so the two corners outside menu and shadow get back the
    // screen pixels saved in open().
    paintCorner(hdc, menu.right, 0, m->topRight);
    paintCorner(hdc, 0, menu.bottom, m->bottomLeft);
    fillSolid(hdc, {1, 1, menu.right - 1, menu.bottom - 1}, GetSysColor(COLOR_MENU));
    frameSolid(hdc, menu, black);
    SetBkMode(hdc, TRANSPARENT);
    for (int i = 0; i < int(kItems.size()); ++i) {
        Rect r = itemRect(*m, all, i);
        bool selected = i == m->selected;
        if (selected) fillSolid(hdc, r, GetSysColor(COLOR_HIGHLIGHT));
        // Grey wins over the selection: a greyed item that is selected keeps grey text on the
        // highlight.
        SetTextColor(hdc, GetSysColor(m->greyed[std::size_t(i)] ? COLOR_GRAYTEXT
                                      : selected                 ? COLOR_HIGHLIGHTTEXT
                                                                 : COLOR_MENUTEXT));
        RECT text{INT16(r.left + kTextIndent), INT16(r.top), INT16(r.right), INT16(r.bottom)};
        DrawText(hdc, kItems[std::size_t(i)].text, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        text.left = INT16(m->acceleratorX);
        DrawText(hdc, kItems[std::size_t(i)].accelerator, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
    EndPaint(popup, &ps);
}

LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: paintMenu(hwnd); return 0;
        // Reports the background as erased, since paintMenu covers the whole client area itself.
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void registerMenuClass() {
    if (wm().findClass(kMenuClass)) return;
    WindowClass c;
    c.name = kMenuClass;
    c.proc = MenuWindowProc;
    c.style = CS_SAVEBITS;
    c.cursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
    c.builtIn = true;
    wm().registerClass(c);
}

// DT_CALCRECT makes DrawText size the rectangle instead of drawing; as left is 0, right is the
// width.
int textWidth(HDC hdc, const char* text, UINT format) {
    RECT r{0, 0, 0, 0};
    DrawText(hdc, text, -1, &r, format | DT_SINGLELINE | DT_CALCRECT);
    return r.right;
}

}  // namespace

// The first test keeps a null handle from matching while no menu is down.
bool systemMenuShownFor(HWND hwnd) { return hwnd && hwnd == shownFor; }

SystemMenuPopup::SystemMenuPopup(HWND hwnd, bool byMouse) : hwnd_(hwnd), byMouse_(byMouse) {}

// Only SC_CLOSE can be disabled; -1, for no item, is never enabled.
bool SystemMenuPopup::enabled(int item) const {
    if (item < 0) return false;
    const Window* w = wm().find(hwnd_);
    return !(kItems[std::size_t(item)].command == SC_CLOSE && w && !w->closeItemEnabled());
}

// Measures, places and creates the pop-up. On false nothing is shown and no capture is taken, so
// run() returns without close().
bool SystemMenuPopup::open() {
    Rect box = systemMenuBox(hwnd_);
    const Window* w = wm().find(hwnd_);
    if (box.empty() || !w) return false;
    auto m = std::make_unique<MenuContent>();
    for (std::size_t i = 0; i < kItems.size(); ++i)
        m->greyed[i] = kItems[i].command == SC_CLOSE && (w->systemMenuCloseFlags & MF_GRAYED);
    m->selected = byMouse_ ? -1 : 0;

    // Measured on a screen DC because the size must be known before the pop-up exists.
    HDC hdc = GetDC(HWND{});
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    int textColumn = 0, accelerators = 0;
    for (const MenuItem& item : kItems) {
        textColumn = std::max(textColumn, textWidth(hdc, item.text, 0));
        accelerators = std::max(accelerators, textWidth(hdc, item.accelerator, DT_NOPREFIX));
    }
    ReleaseDC(HWND{}, hdc);
    m->itemHeight = GetSystemMetrics(SM_CYMENU);
    m->acceleratorX = 1 + kTextIndent + textColumn + 2 * tm.tmAveCharWidth;
    // With a text column of 70, an average character of 6 and accelerators of 45, acceleratorX is
    // 1 + 12 + 70 + 12 = 95 and the width 95 + 45 + 12 + 1 + 2 = 155.
    int width = m->acceleratorX + accelerators + kTextIndent + 1 + kShadow;
    int height = 2 + int(kItems.size()) * m->itemHeight + kShadow;

    const Framebuffer& screen = Platform::current().screen();
    // The inner max keeps the upper bound from falling below 0 when the menu is wider than the
    // screen, as std::clamp needs ordered bounds.
    int x = std::clamp(box.left, 0, std::max(0, screen.width() - width));
    int y = box.bottom + 1;
    // Without room below the box the menu goes above it, but never past the top of the screen.
    if (y + height > screen.height()) y = std::max(0, box.top - height);
    // Must be read before the pop-up is shown over these pixels; points off the screen count as
    // black.
    for (int i = 0; i < kShadow * kShadow; ++i) {
        auto under = [&](int px, int py) {
            return screen.bounds().contains({px, py}) ? Framebuffer::toColorref(screen.at(px, py)) : COLORREF(0);
        };
        m->topRight[std::size_t(i)] = under(x + width - kShadow + i % kShadow, y + i / kShadow);
        m->bottomLeft[std::size_t(i)] = under(x + i % kShadow, y + height - kShadow + i / kShadow);
    }

    registerMenuClass();
    popup_ = CreateWindowEx(0, kMenuClass, "", WS_POPUP, x, y, width, height, hwnd_, HMENU{}, HINSTANCE{}, nullptr);
    if (!popup_) return false;
    // Attached before ShowWindow, so that the first paint finds its content.
    wm().find(popup_)->extension = std::move(m);
    ShowWindow(popup_, SW_SHOWNA);
    shownFor = hwnd_;
    // Comes after shownFor is set, so that the box is drawn as that of an open menu.
    paintNonClient(hwnd_, wm().active() == hwnd_);
    SetCapture(hwnd_);
    return true;
}

// Each step tests first, as the loop may have ended because the capture or a window was lost.
// shownFor is cleared before the repaint, so that the box is drawn normally again.
void SystemMenuPopup::close() {
    if (wm().capture() == hwnd_) ReleaseCapture();
    if (wm().find(popup_)) DestroyWindow(popup_);
    shownFor = {};
    if (wm().find(hwnd_)) paintNonClient(hwnd_, wm().active() == hwnd_);
}

int SystemMenuPopup::itemAt(Point p) const {
    const Window* w = wm().find(popup_);
    const MenuContent* m = content(popup_);
    if (!w || !m) return -1;
    Rect screenRect = wm().windowScreenRect(*w);
    // The window's size serves as the client size, as the pop-up is created without a border.
    Rect client{0, 0, screenRect.width(), screenRect.height()};
    for (int i = 0; i < int(kItems.size()); ++i)
        if (itemRect(*m, client, i).offset(screenRect.left, screenRect.top).contains(p)) return i;
    return -1;
}

void SystemMenuPopup::select(int item) {
    MenuContent* m = content(popup_);
    if (!m || m->selected == item) return;
    m->selected = item;
    InvalidateRect(popup_, nullptr, FALSE);
}

// Ignores a disabled item or -1 and leaves the menu open. It only records the command; run() sends
// it.
void SystemMenuPopup::choose(int item) {
    if (!enabled(item)) return;
    chosen_ = kItems[std::size_t(item)].command;
    done_ = true;
}

void SystemMenuPopup::mouse(const MSG& msg) {
    Point p{msg.pt.x, msg.pt.y};
    int item = itemAt(p);
    const Window* w = wm().find(popup_);
    // Includes the frame and the shadow, so a press there does not end the menu although no item
    // is hit.
    bool inMenu = w && wm().windowScreenRect(*w).contains(p);
    switch (msg.message) {
        case WM_MOUSEMOVE:
            // With the button up, the selection stays when the pointer leaves the items; with it
            // held, it is cleared.
            if (item >= 0 || (msg.wParam & MK_LBUTTON)) select(item);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (inMenu) {
                select(item);
            } else {
                // A second click on the box is the double click that closes the window.
                if (msg.message == WM_LBUTTONDBLCLK && systemMenuBox(hwnd_).contains(p))
                    choose(indexOf(SC_CLOSE));
                // A press outside ends the menu even if choose() refused a disabled item.
                done_ = true;
            }
            break;
        case WM_LBUTTONUP:
            // A release off the items does nothing, so letting go over the box after opening
            // leaves the menu down.
            if (item >= 0) choose(item);
            break;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (!inMenu) done_ = true;
            break;
        default: break;
    }
}

void SystemMenuPopup::key(const MSG& msg) {
    int selected = content(popup_) ? content(popup_)->selected : -1;
    int count = int(kItems.size());
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (msg.wParam) {
                // Wraps round: 0 and -1 both go to 2 - 1 = 1, the last item. Down takes -1 to 0
                // and 1 back to 0.
                case VK_UP: select((selected <= 0 ? count : selected) - 1); break;
                case VK_DOWN: select((selected + 1) % count); break;
                case VK_RETURN: choose(selected); break;
                case VK_ESCAPE:
                case VK_MENU: done_ = true; break;
                // Turns the key into a character message, which comes back through the loop and is
                // compared with the mnemonics below.
                default: TranslateMessage(&msg); break;
            }
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
            for (int i = 0; i < count; ++i)
                if (mnemonicOf(kItems[std::size_t(i)].text) == ansiUpper(char(msg.wParam))) choose(i);
            break;
        default: break;
    }
}

void SystemMenuPopup::run() {
    if (!open()) return;
    while (!done_) {
        MSG msg;
        if (!GetMessage(&msg, HWND{}, 0, 0)) {
            // GetMessage has taken WM_QUIT from the queue, so it is posted again for the loop
            // outside.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        // Tested after each GetMessage, since windows may go and the capture may move while it
        // waits.
        if (!wm().find(hwnd_) || !wm().find(popup_) || wm().capture() != hwnd_) break;
        if (CallMsgFilter(&msg, MSGF_MENU)) continue;
        // Mouse and key messages are not dispatched, so no window acts on them while the menu is
        // down.
        if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK)
            mouse(msg);
        else if (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSCHAR)
            key(msg);
        else
            DispatchMessage(&msg);
    }
    close();
    // Sent after close(), so that the handler runs with the menu gone; chosen_ is 0 when the menu
    // was left without a choice.
    if (chosen_ && wm().find(hwnd_)) SendMessage(hwnd_, WM_SYSCOMMAND, chosen_, 0);
}

}  // namespace win16
