// The cover window's life: creation in the overlay window (or on the root), keeping it and the
// overlay in place against other clients, and following the root window's size (a screen
// resized under a running saver). A compositing manager paints the overlay itself, over any
// window of ours inside it, in the root's stacking order: with one running the cover lies on the
// root and goes back on top as soon as another window is mapped or raised there.
#include "win16/display/x11/x11_cover_window.h"

#include <X11/extensions/Xcomposite.h>

#include "win16/display/x11/x11_overlay.h"

namespace win16 {
namespace {

constexpr long kPictureEvents =
    ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

}  // namespace

X11CoverWindow::X11CoverWindow(X11Connection& connection, const X11Placement& placement, X11ScreenTransfer& transfer,
                               X11Pointer& pointer, const X11BlankCursor& blank, bool cursorVisible)
    : connection_(connection),
      placement_(placement),
      transfer_(transfer),
      pointer_(pointer),
      blank_(blank),
      cursorVisible_(cursorVisible),
      grab_(connection) {}

X11CoverWindow::~X11CoverWindow() {
    if (!picture_) return;
    picture_.reset();
    if (connection_.lost()) return;
    ::Display* d = connection_.display();
    if (overlay_ != None) XCompositeReleaseOverlayWindow(d, connection_.root());
    backstop_.reset();
    XSelectInput(d, connection_.root(), NoEventMask);
    XFlush(d);
}

bool X11CoverWindow::takeInput(const std::function<bool(int milliseconds)>& pause) {
    return !connection_.lost() && grab_.acquire(pause);
}

X11SaverWindow::Outcome X11CoverWindow::putUp() {
    ::Display* d = connection_.display();
    XWindowAttributes root{};
    XGetWindowAttributes(d, connection_.root(), &root);
    const Rect whole{0, 0, root.width, root.height};
    if (coverInOverlay(connection_)) {
        backstop_ = std::make_unique<X11KeptWindow>(connection_, connection_.root(), whole, true, NoEventMask, cursor());
        takeOverlay();
    }
    picture_ = std::make_unique<X11KeptWindow>(connection_, overlay_ != None ? overlay_ : connection_.root(), whole,
                                               false, kPictureEvents, cursor());
    // The root window tells us when the screen changes size and, with the cover on it, when
    // another window comes up there: under a compositing manager no VisibilityNotify says so.
    XSelectInput(d, connection_.root(), StructureNotifyMask | (overlay_ != None ? 0 : SubstructureNotifyMask));
    return Outcome::Handled;
}

// Getting it maps it; it stays mapped while a client holds it.
void X11CoverWindow::takeOverlay() {
    overlay_ = XCompositeGetOverlayWindow(connection_.display(), connection_.root());
    X11Connection::mayBeDestroyed(overlay_);
    XSelectInput(connection_.display(), overlay_, StructureNotifyMask);
    X11KeptWindow::watchShape(connection_.display(), overlay_);
}

void X11CoverWindow::show(const Framebuffer& screen, const Rect& area) {
    const Rect placed = toWindow(area);
    transfer_.put(screen, area, id(), {placed.left, placed.top});
}

void X11CoverWindow::setCursorVisible(bool visible) {
    cursorVisible_ = visible;
    if (picture_) picture_->setCursor(cursor());
    if (backstop_) backstop_->setCursor(cursor());
}

X11SaverWindow::Outcome X11CoverWindow::handle(const XEvent& event) {
    if (!picture_) return Outcome::NotMine;
    ::Display* d = connection_.display();
    if (event.type == ConfigureNotify && event.xconfigure.window == connection_.root()) {
        const Rect whole{0, 0, event.xconfigure.width, event.xconfigure.height};
        picture_->moveTo(whole);
        if (backstop_) backstop_->moveTo(whole);
        return Outcome::Handled;
    }
    if (overlay_ != None && event.xany.window == overlay_) {
        // Another client may unmap, shape, lower or destroy it as any other window.
        if (X11KeptWindow::undoShape(d, overlay_, event)) return Outcome::Handled;
        if (event.type == UnmapNotify) XMapWindow(d, overlay_);
        if (event.type == ConfigureNotify) XRaiseWindow(d, overlay_);
        if (event.type == DestroyNotify) {
            takeOverlay();
            picture_->remakeIn(overlay_);
        }
        XFlush(d);
        return Outcome::Handled;
    }
    if (picture_->handle(event) || (backstop_ && backstop_->handle(event))) return Outcome::Handled;
    // Our own raise comes back as a ConfigureNotify too.
    const bool another = (event.type == MapNotify && event.xmap.window != id()) ||
                         (event.type == ConfigureNotify && event.xconfigure.window != id());
    if (overlay_ == None && another && event.xany.window == connection_.root()) {
        picture_->raise();
        return Outcome::Handled;
    }
    return Outcome::NotMine;
}

}  // namespace win16
