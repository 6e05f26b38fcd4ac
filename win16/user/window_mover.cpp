// The move loop: the platform's own modal loop, which passes every message to the
// message-filter hook with MSGF_MOVE and hands what is not input on to its window.
#include "win16/user/window_mover.h"

#include <algorithm>

#include "win16/task/platform.h"
#include "win16/user/window_manager.h"

namespace win16 {

namespace {

constexpr int kOutline = 3;   // the outline's width in pixels
constexpr int kKeyStep = 8;   // pixels an arrow key moves the outline
constexpr int kKeepVisible = 24;  // pixels of the caption that stay on the screen

constexpr UINT kLastKeyMessage = 0x0108;

bool isMouseMessage(UINT m) { return m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK; }
bool isKeyMessage(UINT m) { return m >= WM_KEYDOWN && m <= kLastKeyMessage; }

}  // namespace

WindowMover::WindowMover(HWND hwnd, bool byMouse, Point grab) : hwnd_(hwnd), byMouse_(byMouse), last_(grab) {
    WindowManager& wm = Platform::current().windows();
    if (const Window* w = wm.find(hwnd)) start_ = outline_ = wm.windowScreenRect(*w);
    if (!byMouse) last_ = wm.cursorPos();
}

void WindowMover::showOutline(bool show) {
    if (show == outlineShown_) return;
    outlineShown_ = show;
    // Inverting twice gives back what was there, so the outline needs no saved pixels.
    HDC hdc = GetDC(HWND{});
    const Rect& r = outline_;
    Rect edges[4] = {{r.left, r.top, r.right, r.top + kOutline},
                     {r.left, r.bottom - kOutline, r.right, r.bottom},
                     {r.left, r.top + kOutline, r.left + kOutline, r.bottom - kOutline},
                     {r.right - kOutline, r.top + kOutline, r.right, r.bottom - kOutline}};
    for (const Rect& e : edges) {
        RECT rc = e.toRECT();
        InvertRect(hdc, &rc);
    }
    ReleaseDC(HWND{}, hdc);
}

void WindowMover::moveBy(int dx, int dy) {
    const Framebuffer& screen = Platform::current().screen();
    Rect next = outline_.offset(dx, dy);
    int x = std::clamp(next.left, kKeepVisible - next.width(), screen.width() - kKeepVisible);
    int y = std::clamp(next.top, 0, screen.height() - kKeepVisible);
    next = Rect::ofSize(x, y, next.width(), next.height());
    if (next == outline_) return;
    showOutline(false);
    outline_ = next;
    showOutline(true);
}

void WindowMover::run() {
    WindowManager& wm = Platform::current().windows();
    if (!wm.find(hwnd_)) return;
    SetCapture(hwnd_);
    bool moved = false, done = false;
    if (!byMouse_) showOutline(true);
    while (!done) {
        MSG msg;
        if (!GetMessage(&msg, HWND{}, 0, 0)) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (!wm.find(hwnd_) || wm.capture() != hwnd_) break;
        if (CallMsgFilter(&msg, MSGF_MOVE)) continue;
        if (isMouseMessage(msg.message)) {
            moveBy(msg.pt.x - last_.x, msg.pt.y - last_.y);
            last_ = {msg.pt.x, msg.pt.y};
            if (msg.message == WM_LBUTTONUP || (!byMouse_ && msg.message == WM_LBUTTONDOWN)) done = moved = true;
        } else if (isKeyMessage(msg.message)) {
            if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) continue;
            switch (msg.wParam) {
                case VK_LEFT: moveBy(-kKeyStep, 0); break;
                case VK_RIGHT: moveBy(kKeyStep, 0); break;
                case VK_UP: moveBy(0, -kKeyStep); break;
                case VK_DOWN: moveBy(0, kKeyStep); break;
                case VK_RETURN: done = moved = true; break;
                case VK_ESCAPE: done = true; break;
                default: break;
            }
        } else {
            // Painting and the like go on beneath the outline, which must not be in the way.
            bool shown = outlineShown_;
            showOutline(false);
            DispatchMessage(&msg);
            showOutline(shown);
        }
    }
    showOutline(false);
    if (wm.capture() == hwnd_) ReleaseCapture();
    if (moved && outline_ != start_ && wm.find(hwnd_))
        MoveWindow(hwnd_, outline_.left, outline_.top, outline_.width(), outline_.height(), TRUE);
}

}  // namespace win16
