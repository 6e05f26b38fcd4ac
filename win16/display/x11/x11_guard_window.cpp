// Drawing into the guard's window. Another client may destroy it (the guard then starts a new
// drawing process for the window it makes anew), so its errors are expected.
#include "win16/display/x11/x11_guard_window.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "win16/base/run_stopped.h"
#include "win16/base/visible_text.h"
#include "win16/display/guard_protocol.h"

namespace win16 {
namespace {

bool idFromEnvironment(const char* name, XID& id, std::string& error) {
    const char* text = std::getenv(name);
    if (!text) return true;
    const char* end = text + std::strlen(text);
    auto [last, status] = std::from_chars(text, end, id);
    if (status != std::errc{} || last != end || id == 0 || id > 0x1FFFFFFF) {
        error = std::string(name) + ": expected an X id, got '" + visibleText(text) + "'";
        return false;
    }
    return true;
}

}  // namespace

bool X11GuardWindow::fromEnvironment(Ids& ids, std::string& error) {
    if (!idFromEnvironment(guard::kWindowVariable, ids.window, error) ||
        !idFromEnvironment(guard::kDesktopVariable, ids.desktop, error))
        return false;
    if (ids.window == None) {
        error = std::string(guard::kWindowVariable) + " is not set: the lock's guard gave no window";
        return false;
    }
    return true;
}

X11GuardWindow::X11GuardWindow(X11Connection& connection, const X11Placement& placement, X11ScreenTransfer& transfer,
                               X11Pointer& pointer, const X11BlankCursor& blank, bool cursorVisible, const Ids& ids)
    : connection_(connection),
      placement_(placement),
      transfer_(transfer),
      pointer_(pointer),
      blank_(blank),
      cursorVisible_(cursorVisible),
      ids_(ids) {
    X11Connection::mayBeDestroyed(ids_.window);
}

X11GuardWindow::~X11GuardWindow() {
    if (!connection_.lost()) XSync(connection_.display(), False);  // its errors are expected until here
}

// A drawing process started again after a crash finds the desktop gone: it starts from black.
void X11GuardWindow::readDesktop(Framebuffer& screen) {
    if (ids_.desktop == None) {
        for (int y = 0; y < screen.height(); ++y) std::fill_n(screen.row(y), screen.width(), 0u);
        return;
    }
    connection_.succeeds([&] { transfer_.readMonitor(ids_.desktop, screen); });
}

X11SaverWindow::Outcome X11GuardWindow::putUp() {
    XSelectInput(connection_.display(), ids_.window, ExposureMask | StructureNotifyMask);
    setCursorVisible(cursorVisible_);
    return Outcome::Repaint;
}

void X11GuardWindow::setCursorVisible(bool visible) {
    cursorVisible_ = visible;
    XDefineCursor(connection_.display(), ids_.window, visible ? None : blank_.id());
}

void X11GuardWindow::show(const Framebuffer& screen, const Rect& area) {
    const Rect placed = toWindow(area);
    transfer_.put(screen, area, ids_.window, {placed.left, placed.top});
}

X11SaverWindow::Outcome X11GuardWindow::handle(const XEvent& event) {
    if (event.xany.window != ids_.window || event.type == Expose) return Outcome::NotMine;
    if (event.type == DestroyNotify) throw RunStopped{2, "the lock's guard took its window away"};
    return Outcome::Handled;  // a new size comes with a new drawing process
}

}  // namespace win16
