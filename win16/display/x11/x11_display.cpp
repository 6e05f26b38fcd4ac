// The X11 display: opening the server's screen, and the loop that reads its events and hands
// each to the mode the display is in. Start reading here; what saver mode and configuration mode
// do with the events and the pictures is in X11SaverScreen and X11ConfigurationWindows, and how
// the guard's window and XScreenSaver's window differ in the X11SaverWindow each is.
#include "win16/display/x11/x11_display.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

#include "win16/base/secret_memory.h"

#include "win16/display/x11/x11_host_window.h"
#include "win16/display/x11/x11_keyboard.h"
#include "win16/display/x11/x11_screen_layout.h"

namespace win16 {
std::unique_ptr<Display> openX11Display(const std::string& monitor, std::optional<int> scale, GuardLink* guard,
                                        std::string& error) {
    const char* name = std::getenv("DISPLAY");
    X11Display::Options options;
    options.guard = guard;
    if (guard ? !X11GuardWindow::fromEnvironment(options.guardIds, error)
              : !X11HostWindow::fromEnvironment(options.hostWindow, error))
        return nullptr;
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
                                      ? X11HostWindow::areaOf(*connection, options.hostWindow, name, error)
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
      blank_(*connection_),
      transfer_(*connection_, placement_, options.sharedMemory),
      pointer_(*connection_, placement_),
      hostWindow_(options.hostWindow),
      guard_(options.guard),
      guardIds_(options.guardIds),
      windows_(*connection_, placement_, transfer_, pointer_, blank_, cursorVisible_) {
    loop_.watch(connection_->fd(), [this](bool hungUp) {
        if (hungUp) connection_->markLost();  // the server is gone
    });
    // A held key repeats as presses alone, as the platform's keyboard sends them.
    XkbSetDetectableAutoRepeat(connection_->display(), True, nullptr);
    // The input the guard took before the saver window showed waits on its socket until then.
    if (guard_)
        coverSignal_.whenCovered([this] {
            guard_->covers();
            guardInput_ = true;
            loop_.watch(guard_->fd(), [](bool) {});
        });
}

X11Display::~X11Display() = default;

void X11Display::captureDesktop(Framebuffer& screen) {
    desktopRead_ = true;
    if (connection_->lost()) return;
    mode().captureDesktop(screen);
}

void X11Display::presentDamage(const Framebuffer& screen, const ScreenDamage& damage) { mode().present(screen, damage); }

std::unique_ptr<X11SaverWindow> X11Display::makeSaverWindow() {
    if (guard_)
        return std::make_unique<X11GuardWindow>(*connection_, placement_, transfer_, pointer_, blank_, cursorVisible_,
                                                guardIds_);
    if (hostWindow_ != None) return std::make_unique<X11HostWindow>(*connection_, transfer_, hostWindow_, width(), height());
    // A saver run without XScreenSaver's window always runs under the guard: only a harness
    // could get here, and a cover without the guard would be one that a crash opens.
    throw RunStopped{2, "the saver window on X11 needs the lock's guard or XScreenSaver's window"};
}

// Everything the program shows, its dialogs included, is then drawn into the saver window.
bool X11Display::coverScreen() {
    if (saver_) return true;
    auto saver = std::make_unique<X11SaverScreen>(*connection_, transfer_, makeSaverWindow(), width(), height(),
                                                  coverSignal_);
    windows_.topLevelsChanged({});
    saver_ = std::move(saver);
    if (connection_->lost()) return true;  // the next wait ends the run
    if (desktopRead_) saver_->putUp();
    XFlush(connection_->display());
    return true;
}

void X11Display::uncoverScreen() {
    saver_.reset();
    if (!connection_->lost()) XFlush(connection_->display());
}

void X11Display::wait(std::optional<std::uint64_t> deadline, InputEvents& events) {
    waitForInput(deadline, events);
    // The program draws next: a present still being read from its screen must be done.
    if (!connection_->lost()) transfer_.image().finish();
}

void X11Display::waitForInput(std::optional<std::uint64_t> deadline, InputEvents& events) {
    ::Display* d = connection_->display();
    // After a sleep that timed out nothing has come in or gone out: what Xlib holds is all
    // there is, and asking the connection would cost system calls on every timer tick.
    bool quiet = false;
    for (;;) {
        if (connection_->lost()) throw RunStopped{2, "lost the connection to the X display " + connection_->name()};
        if (loop_.signalled()) signalled(events);
        if (guardInput_) takeGuardInput(events);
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
        mode().settled(LastKnownRequestProcessed(d), events);
        if (!events.empty()) return;
        quiet = false;
        if (NextRequest(d) != asked) continue;  // what handling them asked goes out before the sleep
        if (deadline && now() >= *deadline) return;
        switch (loop_.sleep(deadline)) {
        case EventLoop::Wake::Signal: signalled(events); break;
        case EventLoop::Wake::Ready: break;
        case EventLoop::Wake::Timeout: quiet = true; break;
        }
    }
}

// Keys and the pointer mean the same in every mode, once the mode has said where the pointer
// is; the rest is the mode's. In saver mode they come from the guard alone: no window of ours
// there asks the server for them.
void X11Display::handle(XEvent& event, InputEvents& events) {
    if (transfer_.image().completed(event)) return;
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
        if (std::optional<InputEvent> key = X11Keyboard::translate(event.xkey)) events.push_back(*key);
        break;
    case MotionNotify:
    case ButtonPress:
    case ButtonRelease:
        if (std::optional<InputEvent> e = pointer_.translate(event, mode().screenPoint(event))) events.push_back(*e);
        break;
    case MappingNotify: XRefreshKeyboardMapping(&event.xmapping); break;  // a layout switched
    default: mode().handle(event, events); break;
    }
}

void X11Display::signalled(InputEvents& events) {
    if (!guard_) throw RunStopped{0, ""};
    // The lock is the guard's: a signal here only wakes the saver, which asks for its password
    // when it has one.
    loop_.takeSignal();
    appendWakingKey(events);
}


void X11Display::takeGuardInput(InputEvents& events) {
    guardRecords_.clear();
    if (!guard_->receive(guardRecords_)) throw RunStopped{2, "the lock's guard went away"};
    ::Display* d = connection_->display();
    for (const guard::InputRecord& r : guardRecords_) {
        using guard::RecordKind;
        XEvent e{};
        switch (r.kind) {
        case RecordKind::KeyDown: e.type = KeyPress; break;
        case RecordKind::KeyUp: e.type = KeyRelease; break;
        case RecordKind::ButtonDown: e.type = ButtonPress; break;
        case RecordKind::ButtonUp: e.type = ButtonRelease; break;
        case RecordKind::PointerMove: e.type = MotionNotify; break;
        case RecordKind::Terminate: appendWakingKey(events); continue;
        default: continue;
        }
        // Key, button and motion events share the fields a record carries, all on the root.
        XKeyEvent& k = e.xkey;
        k.serial = NextRequest(d);  // after every warp made so far
        k.display = d;
        k.window = k.root = connection_->root();
        k.time = r.time;
        k.x = k.x_root = r.xRoot;
        k.y = k.y_root = r.yRoot;
        k.state = r.state;
        k.same_screen = True;
        if (e.type == KeyPress || e.type == KeyRelease) k.keycode = r.code;
        if (e.type == ButtonPress || e.type == ButtonRelease) e.xbutton.button = r.code;
        handle(e, events);
        clearSecret(&e, sizeof e);  // a key of a password
    }
    clearSecret(guardRecords_.data(), guardRecords_.size() * sizeof(guard::InputRecord));
}

void X11Display::setCursorVisible(bool visible) {
    cursorVisible_ = visible;
    if (connection_->lost()) return;
    windows_.setCursorVisible(visible);  // also while covered, for the windows made after
    if (saver_) saver_->setCursorVisible(visible);
    XFlush(connection_->display());
}

// On another screen of the server the pointer is nowhere on ours: the middle stands in.
Point X11Display::pointerPosition() {
    if (std::optional<Point> p = mode().pointerPosition()) return *p;
    return Display::pointerPosition();
}

void X11Display::warpPointer(Point p) { mode().warpPointer(p); }

void X11Display::topLevelsChanged(const std::vector<TopLevelInfo>& topLevels) {
    if (connection_->lost()) return;
    mode().topLevelsChanged(topLevels);
    XFlush(connection_->display());
}

}  // namespace win16
