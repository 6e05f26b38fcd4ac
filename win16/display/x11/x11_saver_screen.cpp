// The saver screen's pictures: steps and pixels into the saver window, and the parts the server
// lost shown again, with whatever a copy in flight made of them.
#include "win16/display/x11/x11_saver_screen.h"

#include "win16/display/x11/x11_pointer.h"

namespace win16 {

X11SaverScreen::X11SaverScreen(X11Connection& connection, X11ScreenTransfer& transfer,
                               std::unique_ptr<X11SaverWindow> window, int width, int height, CoverSignal& coverSignal)
    : connection_(connection),
      transfer_(transfer),
      window_(std::move(window)),
      width_(width),
      height_(height),
      coverSignal_(coverSignal) {}

void X11SaverScreen::putUp() {
    if (std::exchange(up_, true)) return;
    if (window_->putUp() == X11SaverWindow::Outcome::Repaint) exposeWhole();
}

void X11SaverScreen::captureDesktop(Framebuffer& screen) {
    window_->readDesktop(screen);
    putUp();
}

void X11SaverScreen::present(const Framebuffer& screen, const ScreenDamage& damage) {
    screen_ = &screen;
    if (connection_.lost() || !up_) return;
    if (window_->copiesExactly() || !damage.hasMoves())
        show(damage.steps(), damage.pixels());
    else
        show({}, damage.all());
    if (!toldCovered_) {
        // The launcher may suspend the machine as soon as it is told: the picture must be on
        // the screen by then, not in a buffer.
        XSync(connection_.display(), False);
        coverSignal_.covered();
        toldCovered_ = true;
    }
}

void X11SaverScreen::show(std::span<const ServerStep> steps, const Region& pixels) {
    // In the order they were drawn, where a later step may cover an earlier one or copy it.
    for (const ServerStep& s : steps) {
        if (s.kind == ServerStep::Kind::Fill)
            transfer_.image().fill(window_->id(), transfer_.gc(), window_->toWindow(s.area), s.color);
        else
            copy(s);
    }
    for (const Rect& r : pixels.rects()) window_->show(*screen_, r);
}

// Where the server cannot supply part of the source (off the window, under another window) it
// says so with a GraphicsExpose (the GC asks for them); NoExpose says it could.
void X11SaverScreen::copy(const ServerStep& move) {
    const Rect source = Rect::ofSize(move.from.x, move.from.y, move.area.width(), move.area.height());
    const Rect from = window_->toWindow(source), to = window_->toWindow(move.area);
    ::Display* d = connection_.display();
    copies_.sent(NextRequest(d), source, move.area);
    XCopyArea(d, window_->id(), window_->id(), transfer_.gc(), from.left, from.top, unsigned(to.width()),
              unsigned(to.height()), to.left, to.top);
}

Point X11SaverScreen::screenPoint(const XEvent& event) const {
    const X11Pointer::Place place = X11Pointer::placeOf(event);
    return window_->screenPoint(place.inWindow, place.onRoot);
}

void X11SaverScreen::handle(const XEvent& event, InputEvents&) {
    switch (window_->handle(event)) {
    case X11SaverWindow::Outcome::NotMine: break;
    case X11SaverWindow::Outcome::Handled: return;
    case X11SaverWindow::Outcome::Repaint: exposeWhole(); return;
    case X11SaverWindow::Outcome::Gone: throw RunStopped{0, ""};
    }
    if (event.type == Expose && event.xexpose.window == window_->id()) {
        const XExposeEvent& e = event.xexpose;
        exposed(Rect::ofSize(e.x, e.y, e.width, e.height), e.serial);
    } else if (event.type == GraphicsExpose && event.xgraphicsexpose.drawable == window_->id()) {
        const XGraphicsExposeEvent& e = event.xgraphicsexpose;
        lostInCopy(Rect::ofSize(e.x, e.y, e.width, e.height), e.serial);
    }
}

void X11SaverScreen::settled(unsigned long processed, InputEvents&) {
    copies_.settled(processed);
    if (!exposed_.empty() && screen_) show({}, std::exchange(exposed_, Region{}));
}

void X11SaverScreen::exposed(const Rect& area, unsigned long serial) {
    // Beyond the framebuffer (the other monitors, a root window grown since) there is nothing
    // but black.
    const Rect placed = window_->toWindow({0, 0, width_, height_});
    Region outside(area);
    outside.subtract(placed);
    ::Display* d = connection_.display();
    XSetForeground(d, transfer_.gc(), BlackPixel(d, connection_.screen()));
    for (const Rect& r : outside.rects())
        XFillRectangle(d, window_->id(), transfer_.gc(), r.left, r.top, unsigned(r.width()), unsigned(r.height()));
    exposed_.add(copies_.spoiled(window_->toScreen(area.intersect(placed)), serial));
}

void X11SaverScreen::lostInCopy(const Rect& area, unsigned long serial) {
    exposed_.add(copies_.spoiled(window_->toScreen(area).intersect({0, 0, width_, height_}), serial));
}

void X11SaverScreen::exposeWhole() {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(connection_.display(), window_->id(), &a)) return;
    exposed(Rect{0, 0, a.width, a.height}, 0);
}

}  // namespace win16
