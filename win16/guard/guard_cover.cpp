// Making and keeping the guard's cover. A compositing manager paints the overlay itself, over
// any window of ours inside it, in the root's stacking order: with one running the cover lies
// on the root and goes back on top as soon as another window is mapped or raised there.
#include "win16/guard/guard_cover.h"

#include <X11/extensions/Xcomposite.h>

#include "win16/display/x11/x11_overlay.h"

namespace win16::guard {
namespace {

// What the screen shows now, windows included, kept on the server.
Pixmap captureScreen(X11Connection& connection, const Rect& whole) {
    ::Display* d = connection.display();
    const Pixmap p = XCreatePixmap(d, connection.root(), unsigned(whole.width()), unsigned(whole.height()),
                                   unsigned(connection.depth()));
    XGCValues v{};
    v.subwindow_mode = IncludeInferiors;
    v.graphics_exposures = False;
    GC gc = XCreateGC(d, p, GCSubwindowMode | GCGraphicsExposures, &v);
    XCopyArea(d, connection.root(), p, gc, 0, 0, unsigned(whole.width()), unsigned(whole.height()), 0, 0);
    XFreeGC(d, gc);
    return p;
}

}  // namespace

GuardCover::GuardCover(X11Connection& connection) : connection_(connection) {
    ::Display* d = connection_.display();
    size_ = {0, 0, DisplayWidth(d, connection_.screen()), DisplayHeight(d, connection_.screen())};
    desktop_ = captureScreen(connection_, size_);
    if (coverInOverlay(connection_)) {
        backstop_ = std::make_unique<X11KeptWindow>(connection_, connection_.root(), size_, true, NoEventMask, None);
        takeOverlay();
    }
    picture_ = std::make_unique<X11KeptWindow>(connection_, overlay_ != None ? overlay_ : connection_.root(), size_,
                                               true, NoEventMask, None, desktop_);
    // Exposed (mapped again, say), it shows black or the still desktop until the drawing
    // process has drawn again, never what lay under it.
    drawing_ = std::make_unique<X11KeptWindow>(connection_, picture_->id(), size_, true, NoEventMask, None, desktop_);
    // The root window tells us when the screen changes size and, with the cover on it, when
    // another window comes up there: under a compositing manager no VisibilityNotify says so.
    XSelectInput(d, connection_.root(), StructureNotifyMask | (overlay_ != None ? 0 : SubstructureNotifyMask));
}

GuardCover::~GuardCover() {
    drawing_.reset();
    picture_.reset();
    if (connection_.lost()) return;
    ::Display* d = connection_.display();
    if (overlay_ != None) XCompositeReleaseOverlayWindow(d, connection_.root());
    backstop_.reset();
    if (desktop_ != None) XFreePixmap(d, desktop_);
    XSelectInput(d, connection_.root(), NoEventMask);
    XFlush(d);
}

// Getting it maps it; it stays mapped while a client holds it.
void GuardCover::takeOverlay() {
    ::Display* d = connection_.display();
    overlay_ = XCompositeGetOverlayWindow(d, connection_.root());
    X11Connection::mayBeDestroyed(overlay_);
    XSelectInput(d, overlay_, StructureNotifyMask);
    X11KeptWindow::watchShape(d, overlay_);
}

void GuardCover::dropDesktop() {
    if (desktop_ == None) return;
    picture_->setBackground(None);
    drawing_->setBackground(None);
    XFreePixmap(connection_.display(), desktop_);
    desktop_ = None;
    XFlush(connection_.display());
}

void GuardCover::clearDrawing() {
    XClearWindow(connection_.display(), drawing_->id());
    XFlush(connection_.display());
}

GuardCover::Outcome GuardCover::handle(const XEvent& event) {
    ::Display* d = connection_.display();
    if (event.type == ConfigureNotify && event.xconfigure.window == connection_.root()) {
        const Rect size{0, 0, event.xconfigure.width, event.xconfigure.height};
        if (size == size_) return Outcome::Handled;
        size_ = size;
        picture_->moveTo(size);
        drawing_->moveTo(size);
        if (backstop_) backstop_->moveTo(size);
        XFlush(d);
        return Outcome::Resized;
    }
    if (overlay_ != None && event.xany.window == overlay_) {
        // Another client may unmap, shape, lower or destroy it as any other window.
        if (X11KeptWindow::undoShape(d, overlay_, event)) return Outcome::Handled;
        if (event.type == UnmapNotify) XMapWindow(d, overlay_);
        if (event.type == ConfigureNotify) XRaiseWindow(d, overlay_);
        if (event.type == DestroyNotify) {
            takeOverlay();
            picture_->remakeIn(overlay_);
            drawing_->remakeIn(picture_->id());
            XFlush(d);
            return Outcome::DrawingWindowRemade;
        }
        XFlush(d);
        return Outcome::Handled;
    }
    const ::Window drawn = drawing_->id(), shown = picture_->id();
    if (drawing_->handle(event)) return drawing_->id() != drawn ? Outcome::DrawingWindowRemade : Outcome::Handled;
    if (picture_->handle(event)) {
        if (picture_->id() == shown) return Outcome::Handled;
        drawing_->remakeIn(picture_->id());
        return Outcome::DrawingWindowRemade;
    }
    if (backstop_ && backstop_->handle(event)) return Outcome::Handled;
    // Our own raise comes back as a ConfigureNotify too.
    const bool another = (event.type == MapNotify && event.xmap.window != shown) ||
                         (event.type == ConfigureNotify && event.xconfigure.window != shown) ||
                         (event.type == CirculateNotify && event.xcirculate.window != shown &&
                          event.xcirculate.place == PlaceOnTop);
    if (overlay_ == None && another && event.xany.window == connection_.root()) {
        picture_->raise();
        return Outcome::Handled;
    }
    return Outcome::NotMine;
}

}  // namespace win16::guard
