// The configuration-mode windows: made, placed, named and stacked as the platform's top-level
// windows change, each showing its part of the framebuffer, and the focus followed.
#include "win16/display/x11/x11_configuration_windows.h"

namespace win16 {

X11ConfigurationWindows::X11ConfigurationWindows(X11Connection& connection, const X11Placement& placement,
                                                 X11ScreenTransfer& transfer, X11Pointer& pointer,
                                                 const X11BlankCursor& blank, bool cursorVisible)
    : connection_(connection),
      placement_(placement),
      transfer_(transfer),
      pointer_(pointer),
      blank_(blank),
      cursorVisible_(cursorVisible) {}

void X11ConfigurationWindows::present(const Framebuffer& screen, const ScreenDamage& damage) {
    screen_ = &screen;
    if (!connection_.lost()) show(damage.all());
}

void X11ConfigurationWindows::show(const Region& area) {
    for (const auto& [handle, window] : windows_) {
        const Rect& place = window->rect();
        const int n = window->scale();
        for (const Rect& r : area.rects()) {
            Rect part = r.intersect(place);
            if (part.empty()) continue;
            transfer_.put(*screen_, part, window->id(), {(part.left - place.left) * n, (part.top - place.top) * n});
        }
    }
}

void X11ConfigurationWindows::topLevelsChanged(const std::vector<TopLevelInfo>& topLevels) {
    std::map<WORD, std::unique_ptr<X11TopLevelWindow>> kept;
    for (const TopLevelInfo& info : topLevels) {
        auto existing = windows_.find(info.handle);
        if (existing != windows_.end()) {
            kept[info.handle] = std::move(existing->second);
        } else if (info.visible && !info.rect.empty()) {
            auto window = std::make_unique<X11TopLevelWindow>(connection_, placement_, info.popup);
            if (!cursorVisible_) window->setCursor(blank_.id());
            kept[info.handle] = std::move(window);
        }
    }
    windows_ = std::move(kept);  // the windows of destroyed top-levels go here
    std::vector<::Window> stacking;
    for (const TopLevelInfo& info : topLevels) {
        auto w = windows_.find(info.handle);
        if (w == windows_.end()) continue;
        auto owner = windows_.find(info.owner);
        TopLevelInfo shown = info;
        shown.visible = info.visible && !info.rect.empty();
        w->second->update(shown, owner != windows_.end() ? owner->second->id() : None);
        if (shown.visible) stacking.push_back(w->second->id());
    }
    if (stacking != stacking_) restack(stacking);
    stacking_ = std::move(stacking);
}

// Under a reparenting window manager our windows are children of its frames, not siblings, and
// a plain restacking request fails with BadMatch: Xlib then asks the manager instead, as the
// ICCCM has a client do. Each asks the server once; the order changes seldom.
void X11ConfigurationWindows::restack(const std::vector<::Window>& topFirst) {
    for (std::size_t i = 1; i < topFirst.size(); ++i) {
        XWindowChanges below{};
        below.sibling = topFirst[i - 1];
        below.stack_mode = Below;
        XReconfigureWMWindow(connection_.display(), topFirst[i], connection_.screen(), CWSibling | CWStackMode, &below);
    }
}

void X11ConfigurationWindows::setCursorVisible(bool visible) {
    cursorVisible_ = visible;
    for (const auto& [handle, window] : windows_) window->setCursor(visible ? None : blank_.id());
}

Point X11ConfigurationWindows::screenPoint(const XEvent& event) const {
    const X11Pointer::Place place = X11Pointer::placeOf(event);
    if (const X11TopLevelWindow* w = topLevelOf(place.window)) return w->toScreen(place.serial, place.inWindow);
    return placement_.toScreen(place.onRoot);
}

void X11ConfigurationWindows::handle(const XEvent& event, InputEvents& events) {
    switch (event.type) {
    case Expose:
        if (const X11TopLevelWindow* w = topLevelOf(event.xexpose.window)) {
            const XExposeEvent& e = event.xexpose;
            exposed_.add(w->toScreen(Rect::ofSize(e.x, e.y, e.width, e.height)));
        }
        break;
    case FocusIn:
    case FocusOut: focusEventsCame_ = focusEventsCame_ || topLevelOf(event.xfocus.window); break;
    case MapNotify:
        if (X11TopLevelWindow* w = topLevelOf(event.xmap.window)) w->mapped();
        break;
    case ConfigureNotify:
    case ReparentNotify:
        for (const auto& [handle, window] : windows_)
            if (std::optional<Rect> shown = window->placedElsewhere(event))
                events.push_back(InputEvent::moved(handle, Point{shown->left, shown->top}));
        break;
    case ClientMessage:
        for (const auto& [handle, window] : windows_)
            if (window->isCloseRequest(event)) events.push_back(InputEvent::closeRequest(handle));
        break;
    default: break;
    }
}

// A focus event alone does not tell whether the focus went to another program: passing it
// between our own windows makes a FocusOut too, and a window manager's grab another pair. The
// server's answer after all of them does.
void X11ConfigurationWindows::settled(unsigned long, InputEvents& events) {
    if (std::exchange(focusEventsCame_, false)) {
        ::Window focus = None;
        int revert = 0;
        XGetInputFocus(connection_.display(), &focus, &revert);
        const bool here = focus != None && focus != PointerRoot && topLevelOf(focus);
        if (here != focusHere_) {
            focusHere_ = here;
            events.push_back(InputEvent::focus(here ? InputEvent::Kind::FocusReturned : InputEvent::Kind::FocusLeft));
        }
    }
    if (!exposed_.empty() && screen_) show(std::exchange(exposed_, Region{}));
}

X11TopLevelWindow* X11ConfigurationWindows::topLevelOf(::Window window) const {
    for (const auto& [handle, w] : windows_)
        if (w->id() == window) return w.get();
    return nullptr;
}

::Window X11ConfigurationWindows::windowOf(WORD handle) const {
    auto w = windows_.find(handle);
    return w != windows_.end() ? w->second->id() : None;
}

}  // namespace win16
