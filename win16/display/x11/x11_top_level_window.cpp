// Configuration-mode windows and the properties that tell a window manager how to treat them
// (ICCCM and EWMH): place and fixed size, names, owner, no decorations, the close protocol.
#include "win16/display/x11/x11_top_level_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>

#include "win16/base/ansi.h"

namespace win16 {
namespace {

constexpr std::size_t kPlacesKept = 8;

// WM_NAME is Latin-1, which code page 1252 matches except in 0x80 to 0x9F.
std::string latin1FromAnsi(const std::string& ansi) {
    std::string s = ansi;
    for (char& c : s)
        if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0) c = '?';
    return s;
}

}  // namespace

X11TopLevelWindow::X11TopLevelWindow(X11Connection& connection, const X11Placement& placement, bool popup)
    : connection_(connection), placement_(placement), parent_(connection.root()) {
    ::Display* d = connection_.display();
    XSetWindowAttributes a{};
    a.background_pixmap = None;  // the program's picture comes with the first Expose
    a.override_redirect = popup;
    a.event_mask = ExposureMask | StructureNotifyMask | FocusChangeMask | KeyPressMask | KeyReleaseMask |
                   ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    window_ = XCreateWindow(d, connection_.root(), 0, 0, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixmap | CWOverrideRedirect | CWEventMask, &a);

    Atom deleteWindow = connection_.atom("WM_DELETE_WINDOW");
    XSetWMProtocols(d, window_, &deleteWindow, 1);
    // Motif hints: decorations given (flag 2), none of them.
    long motif[5] = {2, 0, 0, 0, 0};
    Atom motifHints = connection_.atom("_MOTIF_WM_HINTS");
    XChangeProperty(d, window_, motifHints, motifHints, 32, PropModeReplace, reinterpret_cast<unsigned char*>(motif), 5);
    // A compositor gives an override-redirect window the keyboard unless its type is a menu's.
    Atom type = connection_.atom(popup ? "_NET_WM_WINDOW_TYPE_POPUP_MENU" : "_NET_WM_WINDOW_TYPE_DIALOG");
    XChangeProperty(d, window_, connection_.atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(d, window_, &hints);
    XClassHint cls{const_cast<char*>(program_invocation_short_name), const_cast<char*>("Win16")};
    XSetClassHint(d, window_, &cls);
}

X11TopLevelWindow::~X11TopLevelWindow() {
    if (!connection_.lost()) XDestroyWindow(connection_.display(), window_);
}

void X11TopLevelWindow::update(const TopLevelInfo& info, ::Window owner) {
    ::Display* d = connection_.display();
    if (places_.empty() || places_.back().rect != info.rect) {
        const Rect place = onServer(info.rect);
        setFixedSize(place);
        remember({NextRequest(d), info.rect, Point{place.left, place.top}});  // the serial of the move itself
        XMoveResizeWindow(d, window_, place.left, place.top, unsigned(place.width()), unsigned(place.height()));
    }
    if (info.title != title_) setNames(info.title);
    if (owner != owner_) {
        if (owner)
            XSetTransientForHint(d, window_, owner);
        else
            XDeleteProperty(d, window_, XA_WM_TRANSIENT_FOR);
        owner_ = owner;
    }
    if (info.visible != visible_) {
        if (info.visible) {
            XMapRaised(d, window_);
        } else {
            XUnmapWindow(d, window_);
            mapped_ = false;
        }
        visible_ = info.visible;
    }
    if (info.active && !active_) {
        focusWanted_ = true;
        takeFocusIfWanted();
    }
    active_ = info.active;
}

Rect X11TopLevelWindow::toScreen(const Rect& r) const {
    const int n = placement_.scale;
    return Rect{floorDiv(r.left, n), floorDiv(r.top, n), ceilDiv(r.right, n), ceilDiv(r.bottom, n)}.offset(rect().left,
                                                                                                        rect().top);
}

Point X11TopLevelWindow::toScreen(unsigned long serial, Point inWindow) const {
    auto place = std::find_if(places_.rbegin(), places_.rend(), [&](const Place& p) { return p.serial <= serial; });
    const Rect& at = place != places_.rend() ? place->rect : places_.front().rect;
    return {at.left + floorDiv(inWindow.x, placement_.scale), at.top + floorDiv(inWindow.y, placement_.scale)};
}

void X11TopLevelWindow::mapped() {
    mapped_ = visible_;
    takeFocusIfWanted();
}

// The window's corner on the root: a synthetic ConfigureNotify (a window manager's, ICCCM 4.1.5)
// gives it always, a real one only while the window is the root's child, not inside a frame. An
// event made before the server had our last move is an answer to an older one.
std::optional<Rect> X11TopLevelWindow::placedElsewhere(const XEvent& event) {
    if (event.type == ReparentNotify && event.xreparent.window == window_) parent_ = event.xreparent.parent;
    if (event.type != ConfigureNotify || event.xconfigure.window != window_ || !visible_ || places_.empty())
        return std::nullopt;
    const XConfigureEvent& e = event.xconfigure;
    if ((!e.send_event && parent_ != connection_.root()) || e.serial < places_.back().serial) return std::nullopt;
    const Point onRoot{e.x, e.y};
    if (onRoot == places_.back().onRoot) return std::nullopt;
    const Rect shown = shownAt(onRoot);
    remember({e.serial, shown, onRoot});
    return shown;
}

void X11TopLevelWindow::remember(const Place& place) {
    places_.push_back(place);
    if (places_.size() > kPlacesKept) places_.pop_front();
}

void X11TopLevelWindow::setCursor(Cursor cursor) {
    if (cursor)
        XDefineCursor(connection_.display(), window_, cursor);
    else
        XUndefineCursor(connection_.display(), window_);
}

bool X11TopLevelWindow::isCloseRequest(const XEvent& event) const {
    return event.type == ClientMessage && event.xclient.window == window_ &&
           event.xclient.message_type == connection_.atom("WM_PROTOCOLS") && event.xclient.format == 32 &&
           Atom(event.xclient.data.l[0]) == connection_.atom("WM_DELETE_WINDOW");
}

void X11TopLevelWindow::setNames(const std::string& ansiTitle) {
    ::Display* d = connection_.display();
    title_ = ansiTitle;
    std::string latin1 = latin1FromAnsi(ansiTitle), utf8 = utf8FromAnsi(ansiTitle);
    auto set = [&](Atom property, Atom type, const std::string& text) {
        XChangeProperty(d, window_, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    };
    Atom utf8String = connection_.atom("UTF8_STRING");
    set(XA_WM_NAME, XA_STRING, latin1);
    set(XA_WM_ICON_NAME, XA_STRING, latin1);
    set(connection_.atom("_NET_WM_NAME"), utf8String, utf8);
    set(connection_.atom("_NET_WM_ICON_NAME"), utf8String, utf8);
}

// Enlarged, a window keeps its corner's place on the monitor as far as it fits there: the
// pointer moves it by whole multiples of the scale, so it follows a drag. An empty window is one
// pixel, the least the server takes.
Rect X11TopLevelWindow::onServer(const Rect& r) const {
    const int n = placement_.scale;
    const Rect& m = placement_.monitor;
    const int width = std::max(r.width() * n, 1), height = std::max(r.height() * n, 1);
    int x = m.left + r.left * n, y = m.top + r.top * n;
    if (n > 1) {
        x = std::max(m.left, std::min(x, m.right - width));
        y = std::max(m.top, std::min(y, m.bottom - height));
    }
    return Rect::ofSize(x, y, width, height);
}

// The part of the screen that the window shows at a place a window manager chose: its size, at
// the screen pixel under its corner, kept on the screen where it fits, since the program draws
// nothing beyond it.
Rect X11TopLevelWindow::shownAt(Point onRoot) const {
    const int n = placement_.scale;
    const Rect& r = rect();
    const int x = floorDiv(onRoot.x - placement_.monitor.left, n), y = floorDiv(onRoot.y - placement_.monitor.top, n);
    return Rect::ofSize(std::clamp(x, 0, std::max(0, placement_.width() - r.width())),
                        std::clamp(y, 0, std::max(0, placement_.height() - r.height())), r.width(), r.height());
}

// The platform decides where the window is and how large: the window manager is asked to keep
// both (a dialog is not resized by the user).
void X11TopLevelWindow::setFixedSize(const Rect& r) {
    XSizeHints* size = XAllocSizeHints();
    size->flags = USPosition | PPosition | PSize | PMinSize | PMaxSize;
    size->x = r.left, size->y = r.top;
    size->width = size->min_width = size->max_width = r.width();
    size->height = size->min_height = size->max_height = r.height();
    XSetWMNormalHints(connection_.display(), window_, size);
    XFree(size);
}

// The window that is active again after a dialog it opened closed may lie below another
// program's window by now: it is raised with the focus (a window manager is asked to).
void X11TopLevelWindow::takeFocusIfWanted() {
    if (!focusWanted_ || !mapped_) return;
    XRaiseWindow(connection_.display(), window_);
    XSetInputFocus(connection_.display(), window_, RevertToParent, CurrentTime);
    focusWanted_ = false;
}

}  // namespace win16
