// USER's windows: classes, the window tree in z-order, geometry, visibility, update regions,
// activation, focus, capture and the pointer. The message queue delivers messages; this class
// knows where windows are and who has the input.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win16/base/geometry.h"
#include "win16/base/secret_text.h"
#include "win16/gdi/gdi.h"
#include "win16/task/platform.h"

namespace win16 {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int windowExtra = 0;
    HINSTANCE instance;
    HICON icon;
    HCURSOR cursor;
    HBRUSH background;
    bool builtIn = false;  // the platform's own classes: their procedures are not the program's code
};

// A scroll bar's range and position: a scroll bar control's own, or a window's WS_VSCROLL bar's.
struct ScrollRange {
    int min = 0, max = 0, pos = 0;
};

// State that a built-in control or the dialog manager keeps for one window.
struct WindowExtension {
    virtual ~WindowExtension() = default;
};

struct Window {
    HWND handle;
    const WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    SecretText text;  // ANSI; a password field's is a password
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent;  // children only
    HWND owner;   // top-level windows only
    WORD id = 0;
    HINSTANCE instance;
    Rect rect;                   // window rectangle in the parent's client coordinates (the screen's for top-level)
    std::vector<HWND> children;  // z-order, top first
    std::vector<BYTE> extra;     // the class's window extra bytes
    std::unique_ptr<WindowExtension> extension;
    HFONT font;          // what WM_SETFONT gave a control
    ScrollRange scroll;  // SB_CTL: a scroll bar control's; SB_VERT: the window's vertical bar's
    Region update;       // screen coordinates
    bool erasePending = false;
    bool ncPaintPending = false;
    bool destroying = false;
    bool coversScreen = false;  // the saver window: the display covers the screen while it lives
    bool systemMenuReverted = true;
    UINT systemMenuCloseFlags = MF_ENABLED;

    bool isChild() const { return (style & WS_CHILD) != 0; }
    bool closeItemEnabled() const { return !(systemMenuCloseFlags & (MF_GRAYED | MF_DISABLED)); }
};

// The state a control keeps in its window, made on first use.
template <class State>
State& extensionOf(Window& w) {
    if (!w.extension) w.extension = std::make_unique<State>();
    return static_cast<State&>(*w.extension);
}

// An edit control that shows its text masked: what it holds is a password.
bool isPasswordEdit(const Window& w);

// The widths of a window's frame and caption.
struct NonClientInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
    int caption = 0;  // height of the caption bar inside the top inset
};

class WindowManager {
public:
    explicit WindowManager(Platform& platform);
    ~WindowManager();

    // ---- classes
    bool registerClass(const WindowClass& cls);
    const WindowClass* findClass(std::string_view name) const;
    bool unregisterClass(std::string_view name);
    int classCount() const;  // the program's own classes

    // ---- the tree
    Window* find(HWND hwnd);
    const Window* find(HWND hwnd) const;
    Window& create(const WindowClass& cls, DWORD exStyle, DWORD style, HWND parentOrOwner);
    void unlinkAndFree(HWND hwnd);
    int windowCount() const { return int(windows_.size()); }
    const std::vector<HWND>& topLevels() const { return topLevels_; }
    const std::vector<HWND>& siblingsOf(const Window& w) const;
    HWND topLevelOf(HWND hwnd) const;
    bool isAncestor(HWND ancestor, HWND hwnd) const;  // or the same window
    void bringToTop(Window& w);

    // ---- geometry, in screen pixels
    NonClientInsets insets(const Window& w) const;
    Rect windowScreenRect(const Window& w) const;
    Rect clientScreenRect(const Window& w) const;
    Point clientOrigin(const Window& w) const;
    // The WS_VSCROLL bar beside the client area, over the border; empty without one.
    Rect verticalBarRect(const Window& w) const;
    bool isVisible(const Window& w) const;  // it and all its ancestors
    bool isEnabled(const Window& w) const;
    void visibleRegion(const Window& w, bool clientArea, Region& region) const;
    // Where a DC of the window draws (hwnd 0: the whole screen); valid until the next call.
    // The region's storage is kept from call to call, so taking a DC allocates nothing.
    const DcGeometry& dcGeometry(HWND hwnd, bool clientArea);
    HWND windowFromPoint(Point p) const;  // the deepest visible window there, enabled or not
    int hitTest(const Window& w, Point p) const;

    // ---- painting
    void invalidate(Window& w, const Region& screenArea, bool erase, bool withChildren);
    // Something that covered `area` went away: what lies beneath repaints there.
    void expose(const Rect& area);
    // A window no longer covers `area` (hidden, destroyed, moved away): a child's parent
    // repaints there, a top-level window's area is exposed.
    void uncover(const Window& w, const Rect& area);
    HWND nextWindowToPaint() const;

    // ---- activation and focus
    HWND active() const { return active_; }
    HWND focus() const { return focus_; }
    HWND capture() const { return capture_; }
    void setCapture(HWND hwnd) { capture_ = hwnd; }
    // Activates a top-level window; false when the active one refused to let go.
    bool activate(HWND hwnd, bool force, int how = WA_ACTIVE);
    HWND setFocus(HWND hwnd);
    // The active window went away or was hidden: activate its owner or the next top window.
    void activateNextAfter(HWND leaving);
    // Another program took the input: the active window is deactivated, as by another task's
    // window, and is activated again when the input comes back.
    void deactivateApp();
    void reactivateApp();
    void forgetWindow(HWND hwnd);  // focus, capture, activation no longer name it

    // ---- the pointer
    Point cursorPos() const { return cursorPos_; }
    void moveCursor(Point p);  // clamped to the screen
    int showCursor(bool show);
    HCURSOR cursor() const { return cursor_; }
    HCURSOR setCursor(HCURSOR c);
    // A window appeared, went or moved over `area` (screen pixels): if the pointer is there,
    // the window under it may be another one, which then hears of the pointer as if it moved.
    void layoutChangedAt(const Rect& area);

    // Tells the display what the top-level windows are now.
    void topLevelsChanged();

private:
    void updateCursorVisibility();
    // The top window that can take the activation, other than `except`.
    HWND topmostActivatable(HWND except) const;

    Platform& platform_;
    DcGeometry geometry_;
    std::map<WORD, std::unique_ptr<Window>> windows_;
    std::vector<std::unique_ptr<WindowClass>> classes_;
    std::vector<HWND> topLevels_;  // z-order, top first; topmost windows lead
    WORD nextHandle_ = 0x0100;
    HWND active_, focus_, capture_;
    bool appActive_ = false;
    HWND activeBeforeLeaving_;  // while another program has the input
    Point cursorPos_;
    bool cursorKnown_ = true;  // false until the display first tells where the pointer is
    int cursorCount_ = 0;
    HCURSOR cursor_;
    bool cursorShown_ = true;
};

// Sends a message through the window's procedure, as SendMessage does, from platform code.
LRESULT sendTo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace win16
