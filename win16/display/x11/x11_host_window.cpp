// Drawing into a window of another program, the one XSCREENSAVER_WINDOW names: we ask for its
// exposures and its size changes only; its input stays with its owner, who may hold grabs of its own. Window pixel x shows
// screen pixel x * screenWidth / width, so a screen rectangle covers the window pixels from
// the first whose source lies in it to the first whose source lies beyond it.
#include "win16/display/x11/x11_host_window.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace win16 {
namespace {

int ceilOf(long long a, long long b) { return int(ceilDiv(a, b)); }

}  // namespace

bool X11HostWindow::fromEnvironment(::Window& window, std::string& error) {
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

std::optional<Rect> X11HostWindow::areaOf(X11Connection& connection, ::Window window, const std::string& display,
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

X11HostWindow::X11HostWindow(X11Connection& connection, X11ScreenTransfer& transfer, ::Window window,
                             int screenWidth, int screenHeight)
    : connection_(connection),
      transfer_(transfer),
      window_(window),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight),
      width_(screenWidth),
      height_(screenHeight) {
    X11Connection::drawInForeignWindow(window_);
    XSelectInput(connection_.display(), window_, ExposureMask | StructureNotifyMask);
}

X11HostWindow::~X11HostWindow() {
    if (!connection_.lost()) {
        if (!gone_) XSelectInput(connection_.display(), window_, NoEventMask);
        // Its errors are still expected until here, also those of requests that were on their
        // way when it went: they come after the news of its end.
        XSync(connection_.display(), False);
    }
    X11Connection::drawInForeignWindow(None);
}

// Of a window that is not viewable (all of it on the screen) the server shows nothing: the
// intro then starts from black.
void X11HostWindow::readDesktop(Framebuffer& screen) {
    connection_.succeeds([&] { transfer_.image().read(window_, {0, 0}, screen); });
}

std::optional<Point> X11HostWindow::pointerPosition() {
    ::Window root = None, child = None;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    if (connection_.lost() ||
        !XQueryPointer(connection_.display(), window_, &root, &child, &x, &y, &windowX, &windowY, &buttons))
        return std::nullopt;
    return Point{windowX, windowY};
}

Rect X11HostWindow::toWindow(const Rect& r) const {
    if (!scaled() || r.empty()) return r;
    return {ceilOf(1LL * r.left * width_, screenWidth_), ceilOf(1LL * r.top * height_, screenHeight_),
            ceilOf(1LL * r.right * width_, screenWidth_), ceilOf(1LL * r.bottom * height_, screenHeight_)};
}

Rect X11HostWindow::toScreen(const Rect& r) const {
    if (!scaled() || r.empty()) return r;
    return {int(1LL * r.left * screenWidth_ / width_), int(1LL * r.top * screenHeight_ / height_),
            int(1LL * (r.right - 1) * screenWidth_ / width_) + 1, int(1LL * (r.bottom - 1) * screenHeight_ / height_) + 1};
}

void X11HostWindow::show(const Framebuffer& screen, const Rect& area) {
    if (!scaled()) {
        transfer_.put(screen, area, window_, {area.left, area.top});
        return;
    }
    const Rect target = toWindow(area.intersect(screen.bounds())).intersect(scaled_->bounds());
    if (target.empty()) return;
    std::vector<int> column(std::size_t(target.width()));
    for (int x = target.left; x < target.right; ++x)
        column[std::size_t(x - target.left)] = int(1LL * x * screenWidth_ / width_);
    for (int y = target.top; y < target.bottom; ++y) {
        const std::uint32_t* from = screen.row(int(1LL * y * screenHeight_ / height_));
        std::uint32_t* to = scaled_->row(y) + target.left;
        for (int i = 0; i < target.width(); ++i) to[i] = from[column[std::size_t(i)]];
    }
    scaledImage_->put(window_, transfer_.gc(), *scaled_, target, {target.left, target.top});
    scaledImage_->finish();
}

X11SaverWindow::Outcome X11HostWindow::handle(const XEvent& event) {
    if (event.type == DestroyNotify && event.xdestroywindow.window == window_) {
        gone_ = true;
        return Outcome::Gone;
    }
    if (event.type != ConfigureNotify || event.xconfigure.window != window_) return Outcome::NotMine;
    const XConfigureEvent& c = event.xconfigure;
    if (c.width == width_ && c.height == height_) return Outcome::Handled;  // moved or restacked
    width_ = c.width, height_ = c.height;
    if (width_ == screenWidth_ && height_ == screenHeight_) {
        scaledImage_.reset();
        scaled_.reset();
    } else {
        scaled_ = std::make_unique<Framebuffer>(width_, height_);
        scaledImage_ = std::make_unique<X11Image>(connection_, width_, height_, true);
    }
    return Outcome::Repaint;
}

}  // namespace win16
