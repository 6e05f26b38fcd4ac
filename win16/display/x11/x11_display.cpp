// The X11 display: what the platform asks of a screen, on an X server. Saver mode and
// configuration mode differ only in where the framebuffer goes: the whole of it into the cover
// window, or each top-level window's rectangle into that window's own X window.
#include "win16/display/x11/x11_display.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win16/display/x11/x11_keyboard.h"
#include "win16/display/x11/x11_screen_layout.h"
#include "win16/runtime/visible_text.h"

namespace win16 {
namespace {

// XSCREENSAVER_WINDOW: the window id that XScreenSaver gives its hacks, decimal or 0x hex.
bool hostWindowFromEnvironment(::Window& window, std::string& error) {
    const char* text = std::getenv("XSCREENSAVER_WINDOW");
    if (!text || !*text) return true;
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = hex ? text + 2 : text;
    const char* end = text + std::strlen(text);
    unsigned long id = 0;
    auto [last, status] = std::from_chars(digits, end, id, hex ? 16 : 10);
    if (status != std::errc{} || last != end || digits == end || id == 0 || id > 0x1FFFFFFF) {
        error = std::string("XSCREENSAVER_WINDOW: expected a window id, got '") + text + "'";
        return false;
    }
    window = ::Window(id);
    return true;
}

// The size of the window that XSCREENSAVER_WINDOW names, which must be there and take our
// pixels as they are; nothing, and one line in `error`, otherwise.
std::optional<Rect> hostWindowArea(X11Connection& connection, ::Window window, const std::string& display,
                                   std::string& error) {
    XWindowAttributes a{};
    Status found = 0;
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    if (!connection.succeeds([&] { found = XGetWindowAttributes(connection.display(), window, &a); }) || !found) {
        error = std::string("XSCREENSAVER_WINDOW: there is no window ") + id + " on the X display '" + display + "'";
        return std::nullopt;
    }
    if (a.depth != connection.depth() || a.visual != connection.visual() || a.c_class != InputOutput) {
        error = std::string("XSCREENSAVER_WINDOW: the window ") + id + " does not have the screen's default visual";
        return std::nullopt;
    }
    return Rect{0, 0, a.width, a.height};
}

bool isInput(int eventType) {
    return eventType == KeyPress || eventType == KeyRelease || eventType == ButtonPress ||
           eventType == ButtonRelease || eventType == MotionNotify;
}

}  // namespace

std::unique_ptr<Display> openX11Display(const std::string& monitor, std::optional<int> scale, std::string& error) {
    const char* name = std::getenv("DISPLAY");
    X11Display::Options options;
    if (!hostWindowFromEnvironment(options.hostWindow, error)) return nullptr;
    options.monitor = monitor;
    options.scale = scale;
    return X11Display::open(name ? name : "", options, error);
}

std::unique_ptr<X11Display> X11Display::open(const std::string& name, const Options& options, std::string& error) {
    if (name.empty()) {
        error = "cannot open the X display: DISPLAY is not set";
        return nullptr;
    }
    std::unique_ptr<X11Connection> connection = X11Connection::open(name, error);
    if (!connection) return nullptr;
    ::Display* d = connection->display();
    const Rect root{0, 0, DisplayWidth(d, connection->screen()), DisplayHeight(d, connection->screen())};
    X11Placement placement;
    // In another program's window the screen is that window, whatever the monitors.
    std::optional<Rect> monitor = options.hostWindow != None
                                      ? hostWindowArea(*connection, options.hostWindow, name, error)
                                      : chooseMonitor(listMonitors(d, connection->root()), options.monitor, root, error);
    if (!monitor) return nullptr;
    placement.monitor = *monitor;
    // Another program's window shows the screen at any size already; without RENDER the
    // server cannot enlarge it.
    placement.scale = options.hostWindow != None ? 1 : options.scale ? *options.scale : defaultScale(d);
    if (placement.scale > 1 && !X11ScaledScreen::available(d)) placement.scale = 1;
    return std::unique_ptr<X11Display>(new X11Display(std::move(connection), options, placement));
}

X11Display::X11Display(std::unique_ptr<X11Connection> connection, const Options& options, const X11Placement& placement)
    : connection_(std::move(connection)),
      placement_(placement),
      width_(placement.monitor.width() / placement.scale),
      height_(placement.monitor.height() / placement.scale),
      opened_(std::chrono::steady_clock::now()),
      poller_(*connection_, signals_),
      blank_(*connection_),
      image_(*connection_, width_, height_, options.sharedMemory),
      scaled_(placement.scale > 1 ? std::make_unique<X11ScaledScreen>(*connection_, width_, height_, placement.scale,
                                                                       Point{placement.monitor.left, placement.monitor.top})
                                  : nullptr),
      gc_(XCreateGC(connection_->display(), connection_->root(), 0, nullptr)),
      grab_(*connection_),
      hostWindow_(options.hostWindow) {
    // A held key repeats as presses alone, as the platform's keyboard sends them.
    XkbSetDetectableAutoRepeat(connection_->display(), True, nullptr);
}

X11Display::~X11Display() {
    windows_.clear();
    cover_.reset();
    grab_.release();
    // Freed also after the connection is lost: the request only lands in Xlib's buffer, and the
    // memory is ours. Should Xlib try to flush it, its lost-connection handler ends the run with 2.
    XFreeGC(connection_->display(), gc_);
}

void X11Display::captureDesktop(Framebuffer& screen) {
    if (connection_->lost()) return;
    if (scaled_) {
        scaled_->reduce();
        image_.read(scaled_->pixmap(), {0, 0}, screen);
        return;
    }
    if (hostWindow_ == None) {
        image_.read(connection_->root(), {placement_.monitor.left, placement_.monitor.top}, screen);
        return;
    }
    // Of a window that is not viewable (all of it on the screen) the server shows nothing: the
    // intro then starts from black.
    connection_->succeeds([&] { image_.read(hostWindow_, {0, 0}, screen); });
}

void X11Display::present(const Framebuffer& screen, const Region& damaged) { show(screen, {}, damaged); }

void X11Display::presentDamage(const Framebuffer& screen, const ScreenDamage& damage) {
    // XScreenSaver's window may show the screen scaled to its size, where no copy is exact.
    const bool steps = cover_ && (hostWindow_ == None || !damage.hasMoves());
    if (steps)
        show(screen, damage.steps(), damage.pixels());
    else
        show(screen, {}, damage.all());
}

void X11Display::show(const Framebuffer& screen, std::span<const ServerStep> steps, const Region& pixels) {
    screen_ = &screen;
    if (connection_->lost()) return;
    // In the order they were drawn, where a later step may cover an earlier one or copy it.
    for (const ServerStep& s : steps) {
        if (s.kind == ServerStep::Kind::Fill)
            image_.fill(cover_->id(), gc_, cover_->toWindow(s.area), s.color);
        else
            copy(s);
    }
    showOnServer(screen, pixels);
    if (cover_ && !covered_) {
        // The launcher may suspend the machine as soon as it is told: the picture must be on
        // the screen by then, not in a buffer.
        XSync(connection_->display(), False);
        coverSignal_.covered();
        covered_ = true;
    }
}

// Where the server cannot supply part of the source (off the window, under another window) it
// says so with a GraphicsExpose (the GC asks for them); NoExpose says it could.
void X11Display::copy(const ServerStep& move) {
    const Rect source = Rect::ofSize(move.from.x, move.from.y, move.area.width(), move.area.height());
    const Rect from = cover_->toWindow(source), to = cover_->toWindow(move.area);
    ::Display* d = connection_->display();
    copies_.sent(NextRequest(d), source, move.area);
    XCopyArea(d, cover_->id(), cover_->id(), gc_, from.left, from.top, unsigned(to.width()), unsigned(to.height()),
              to.left, to.top);
}

void X11Display::showOnServer(const Framebuffer& screen, const Region& area) {
    if (cover_) {
        for (const Rect& r : area.rects()) cover_->show(image_, gc_, screen, r);
    } else {
        for (const auto& [handle, window] : windows_) {
            const Rect& place = window->rect();
            const int n = window->scale();
            for (const Rect& r : area.rects()) {
                Rect part = r.intersect(place);
                if (part.empty()) continue;
                const Point at{(part.left - place.left) * n, (part.top - place.top) * n};
                if (scaled_) {
                    scaled_->show(image_, gc_, screen, part, window->id(), at);
                } else {
                    image_.put(window->id(), gc_, screen, part, at);
                }
            }
        }
    }
}

void X11Display::wait(std::optional<std::uint64_t> deadline, InputEvents& events) {
    waitForInput(deadline, events);
    // The program draws next: a present still being read from its screen must be done.
    if (!connection_->lost()) image_.finish();
}

void X11Display::waitForInput(std::optional<std::uint64_t> deadline, InputEvents& events) {
    ::Display* d = connection_->display();
    // After a sleep that timed out nothing has come in or gone out: what Xlib holds is all
    // there is, and asking the connection would cost system calls on every timer tick.
    bool quiet = false;
    for (;;) {
        if (connection_->lost()) throw RunStopped{2, "lost the connection to the X display " + connection_->name()};
        if (poller_.signalled()) throw RunStopped{0, ""};
        // Otherwise the first question sends what is buffered and reads what has come.
        // Handling made requests only if the serial moves: a put's completion event makes
        // none, and the sleep follows at once.
        const unsigned long asked = NextRequest(d);
        for (int n = XEventsQueued(d, quiet ? QueuedAlready : QueuedAfterFlush); n > 0;
             n = XEventsQueued(d, QueuedAlready)) {
            XEvent event;
            XNextEvent(d, &event);
            handle(event, events);
        }
        // Every event read so far is handled: a loss reported later comes after these requests.
        copies_.settled(LastKnownRequestProcessed(d));
        followFocus(events);
        if (!exposed_.empty() && screen_) showOnServer(*screen_, std::exchange(exposed_, Region{}));
        if (!events.empty()) return;
        quiet = false;
        if (NextRequest(d) != asked) continue;  // what handling them asked goes out before the sleep
        std::optional<int> timeout;
        if (deadline) {
            const std::uint64_t t = now();
            if (t >= *deadline) return;
            timeout = int(std::min<std::uint64_t>(*deadline - t, 24u * 3600 * 1000));
        }
        switch (poller_.sleep(timeout)) {
        case X11Poller::Wake::Signal: throw RunStopped{0, ""};
        case X11Poller::Wake::Hangup: connection_->markLost(); break;
        case X11Poller::Wake::Readable: break;
        case X11Poller::Wake::Timeout: quiet = true; break;
        }
    }
}

void X11Display::handle(XEvent& event, InputEvents& events) {
    if (image_.completed(event)) return;
    if (cover_) {
        switch (cover_->handle(event)) {
        case X11SaverWindow::Outcome::NotMine: break;
        case X11SaverWindow::Outcome::Handled: return;
        case X11SaverWindow::Outcome::Resized: exposeWholeSaverWindow(); return;
        case X11SaverWindow::Outcome::Gone: throw RunStopped{0, ""};
        }
        // Over a cover of our own the input comes from the devices alone: a key that another
        // client sends would otherwise type the password.
        if (hostWindow_ == None && event.xany.send_event && isInput(event.type)) return;
    }
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
        if (std::optional<InputEvent> key = X11Keyboard::translate(event.xkey)) events.push_back(*key);
        break;
    case MotionNotify:
    case ButtonPress:
    case ButtonRelease: pointerEvent(event, events); break;
    case Expose: exposed(event.xexpose); break;
    case GraphicsExpose: lostInCopy(event.xgraphicsexpose); break;
    case NoExpose: break;
    case FocusIn:
    case FocusOut: focusEventsCame_ = focusEventsCame_ || topLevelOf(event.xfocus.window); break;
    case MappingNotify: XRefreshKeyboardMapping(&event.xmapping); break;  // a layout switched
    case MapNotify:
        if (X11TopLevelWindow* w = topLevelOf(event.xmap.window)) w->mapped();
        break;
    case ClientMessage:
        for (const auto& [handle, window] : windows_)
            if (window->isCloseRequest(event)) events.push_back(InputEvent::closeRequest(handle));
        break;
    default: break;
    }
}

void X11Display::pointerEvent(const XEvent& event, InputEvents& events) {
    using Kind = InputEvent::Kind;
    if (event.type == MotionNotify) {
        const XMotionEvent& m = event.xmotion;
        if (warp_ && m.serial >= warp_->serial) {
            // The first motion after the warp reached the server is the warp's own, if it
            // ends where the warp went.
            const bool own = Point{m.x_root, m.y_root} == warp_->to;
            warp_.reset();
            if (own) return;
        }
        events.push_back(InputEvent::mouse(Kind::MouseMove, screenPoint(m.window, m.serial, m.x, m.y, m.x_root, m.y_root)));
        return;
    }
    const XButtonEvent& b = event.xbutton;
    MouseButton button;
    switch (b.button) {
    case Button1: button = MouseButton::Left; break;
    case Button2: button = MouseButton::Middle; break;
    case Button3: button = MouseButton::Right; break;
    case Button4:
    case Button5:
        // A notch of the wheel is a press and a release; the press stands for it.
        if (event.type == ButtonPress)
            events.push_back(InputEvent::wheel(screenPoint(b.window, b.serial, b.x, b.y, b.x_root, b.y_root),
                                               b.button == Button4 ? 1 : -1));
        return;
    default: return;
    }
    const Kind kind = event.type == ButtonPress ? Kind::ButtonDown : Kind::ButtonUp;
    events.push_back(InputEvent::mouse(kind, screenPoint(b.window, b.serial, b.x, b.y, b.x_root, b.y_root), button));
}

// Through the cover window or a grab on the root, the screen lies at the monitor's corner of
// the root (rootToScreen). A configuration-mode window shows the screen from its rectangle's corner, enlarged,
// wherever a window manager has put it.
Point X11Display::screenPoint(::Window window, unsigned long serial, int x, int y, int xRoot, int yRoot) const {
    if (const X11TopLevelWindow* w = topLevelOf(window)) {
        const Point origin = w->originAt(serial);
        return {origin.x + floorDiv(x, w->scale()), origin.y + floorDiv(y, w->scale())};
    }
    return rootToScreen(xRoot, yRoot);
}

// The other monitors show the screen again, side by side as they lie: a pointer there is at the
// same place of the screen as on the monitor itself. Clamped to the nearest edge, a move there
// would not move the platform's pointer, and a saver would not wake. Each screen pixel spans
// n by n of the monitor's; the few beyond the last whole block count as the last.
Point X11Display::rootToScreen(int xRoot, int yRoot) const {
    const Rect& m = placement_.monitor;
    const int n = placement_.scale;
    const auto wrap = [](int a, int size) { return ((a % size) + size) % size; };
    return {std::min(wrap(xRoot - m.left, m.width()) / n, width_ - 1),
            std::min(wrap(yRoot - m.top, m.height()) / n, height_ - 1)};
}

void X11Display::exposed(const XExposeEvent& e) {
    Rect area = Rect::ofSize(e.x, e.y, e.width, e.height);
    if (cover_ && e.window == cover_->id()) {
        // Beyond the framebuffer (the other monitors, a root window grown since) there is
        // nothing but black.
        const Rect placed = cover_->toWindow({0, 0, width_, height_});
        Region outside(area);
        outside.subtract(placed);
        XSetForeground(connection_->display(), gc_, BlackPixel(connection_->display(), connection_->screen()));
        for (const Rect& r : outside.rects())
            XFillRectangle(connection_->display(), cover_->id(), gc_, r.left, r.top, unsigned(r.width()),
                           unsigned(r.height()));
        exposed_.add(copies_.spoiled(cover_->toScreen(area.intersect(placed)), e.serial));
    } else if (const X11TopLevelWindow* w = topLevelOf(e.window)) {
        const int n = w->scale();
        const Rect shown{area.left / n, area.top / n, (area.right + n - 1) / n, (area.bottom + n - 1) / n};
        exposed_.add(shown.offset(w->rect().left, w->rect().top));
    }
}

void X11Display::lostInCopy(const XGraphicsExposeEvent& e) {
    if (!cover_ || e.drawable != cover_->id()) return;
    const Rect area = Rect::ofSize(e.x, e.y, e.width, e.height);
    exposed_.add(copies_.spoiled(cover_->toScreen(area).intersect({0, 0, width_, height_}), e.serial));
}

// A focus event alone does not tell whether the focus went to another program: passing it
// between our own windows makes a FocusOut too, and a window manager's grab another pair. The
// server's answer after all of them does.
void X11Display::followFocus(InputEvents& events) {
    if (!std::exchange(focusEventsCame_, false) || cover_) return;
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(connection_->display(), &focus, &revert);
    const bool here = focus != None && focus != PointerRoot && topLevelOf(focus);
    if (here == focusHere_) return;
    focusHere_ = here;
    events.push_back(InputEvent::focus(here ? InputEvent::Kind::FocusReturned : InputEvent::Kind::FocusLeft));
}

std::uint64_t X11Display::now() {
    return std::uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - opened_).count());
}

void X11Display::setCursorVisible(bool visible) {
    cursorVisible_ = visible;
    if (connection_->lost()) return;
    if (cover_) cover_->setCursorVisible(visible);
    for (const auto& [handle, window] : windows_) window->setCursor(visible ? None : blank_.id());
    XFlush(connection_->display());
}

Point X11Display::pointerPosition() {
    ::Window root = None, child = None;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    // On another screen of the server the pointer is nowhere on ours: the middle stands in.
    const ::Window from = hostWindow_ != None ? hostWindow_ : connection_->root();
    if (connection_->lost() ||
        !XQueryPointer(connection_->display(), from, &root, &child, &x, &y, &windowX, &windowY, &buttons))
        return Display::pointerPosition();
    if (hostWindow_ != None) return {windowX, windowY};
    return rootToScreen(x, y);
}

void X11Display::warpPointer(Point p) {
    // In another program's window the pointer is that program's.
    if (connection_->lost() || hostWindow_ != None) return;
    ::Display* d = connection_->display();
    const int n = placement_.scale;
    const Point to{placement_.monitor.left + p.x * n, placement_.monitor.top + p.y * n};
    warp_ = Warp{NextRequest(d), to};
    XWarpPointer(d, None, connection_->root(), 0, 0, 0, 0, to.x, to.y);
    XFlush(d);
}

bool X11Display::grabInput() {
    if (grab_.active() || hostWindow_ != None) return true;  // a host holds the input itself
    if (connection_->lost()) return false;
    return grab_.acquire([this](int milliseconds) { return poller_.pause(milliseconds); });
}

void X11Display::topLevelsChanged(const std::vector<TopLevelInfo>& topLevels) {
    if (connection_->lost()) return;
    const bool saverExists = std::any_of(topLevels.begin(), topLevels.end(),
                                         [](const TopLevelInfo& t) { return t.fullScreenTopmost; });
    const bool saverShown = std::any_of(topLevels.begin(), topLevels.end(),
                                        [](const TopLevelInfo& t) { return t.fullScreenTopmost && t.visible; });
    // The grab belongs to the saver window: it goes with it, also when its creation fails.
    if (!saverExists) grab_.release();
    if (saverShown) {
        coverScreen();
    } else {
        cover_.reset();
        showTopLevels(topLevels);
    }
    XFlush(connection_->display());
}

// Everything the program shows, its dialogs included, is then drawn into the cover window.
void X11Display::coverScreen() {
    windows_.clear();
    stacking_.clear();
    if (cover_) return;
    if (hostWindow_ != None) {
        cover_ = std::make_unique<X11HostWindow>(*connection_, hostWindow_, width_, height_);
        // Mapped long before, it sends no Expose of its own: the picture goes in whole now.
        exposeWholeSaverWindow();
    } else {
        cover_ = std::make_unique<X11CoverWindow>(*connection_, blank_, cursorVisible_, placement_.monitor, scaled_.get());
    }
}

void X11Display::exposeWholeSaverWindow() {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(connection_->display(), cover_->id(), &a)) return;
    XExposeEvent whole{};
    whole.window = cover_->id();
    whole.width = a.width, whole.height = a.height;
    exposed(whole);
}

void X11Display::showTopLevels(const std::vector<TopLevelInfo>& topLevels) {
    std::map<WORD, std::unique_ptr<X11TopLevelWindow>> kept;
    for (const TopLevelInfo& info : topLevels) {
        auto existing = windows_.find(info.handle);
        if (existing != windows_.end()) {
            kept[info.handle] = std::move(existing->second);
        } else if (info.visible && !info.rect.empty()) {
            auto window = std::make_unique<X11TopLevelWindow>(*connection_, placement_);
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
void X11Display::restack(const std::vector<::Window>& topFirst) {
    for (std::size_t i = 1; i < topFirst.size(); ++i) {
        XWindowChanges below{};
        below.sibling = topFirst[i - 1];
        below.stack_mode = Below;
        XReconfigureWMWindow(connection_->display(), topFirst[i], connection_->screen(), CWSibling | CWStackMode, &below);
    }
}

X11TopLevelWindow* X11Display::topLevelOf(::Window window) const {
    for (const auto& [handle, w] : windows_)
        if (w->id() == window) return w.get();
    return nullptr;
}

::Window X11Display::windowOf(WORD handle) const {
    auto w = windows_.find(handle);
    return w != windows_.end() ? w->second->id() : None;
}

}  // namespace win16
