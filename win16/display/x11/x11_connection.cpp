// Opening the X connection and the process-wide Xlib error handlers. An X error is a fault of
// one request, not of the run: it is logged once per kind and the program goes on. A lost
// connection cannot be recovered: it ends the run with status 2.
#include "win16/display/x11/x11_connection.h"

#include <X11/extensions/render.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <utility>

namespace win16 {
namespace {

bool trapping = false;
bool trapped = false;
::Window foreignWindow = None;
std::set<XID> destructibleWindows;  // and the pictures drawn into them
int badPicture = -1;  // RENDER's error for a picture that is not there, once known
constexpr std::size_t kDestructibleKept = 256;  // windows made anew for hours stay a small set
std::set<std::pair<int, int>> loggedErrors;  // (error code, request code)

int onXError(::Display* display, XErrorEvent* event) {
    if (trapping) {
        trapped = true;
        return 0;
    }
    // Its owner, or another client, may destroy it while our requests are on their way.
    const bool gone = (foreignWindow != None && event->resourceid == foreignWindow) ||
                      destructibleWindows.count(event->resourceid);
    const int code = event->error_code;
    if (gone && (code == BadWindow || code == BadDrawable || code == badPicture)) return 0;
    if (!loggedErrors.insert({event->error_code, event->request_code}).second) return 0;
    char text[160] = "";
    XGetErrorText(display, event->error_code, text, sizeof text);
    char request[80] = "";
    std::string number = std::to_string(event->request_code);
    XGetErrorDatabaseText(display, "XRequest", number.c_str(), number.c_str(), request, sizeof request);
    std::fprintf(stderr, "win16: X error %s in request %s (the program goes on)\n", text, request);
    return 0;
}

// Xlib ends the process when this returns, so it ends it itself, with the run's status for a
// lost display. The server has already dropped our windows and grabs with the connection.
int onXIOError(::Display* display) {
    std::fprintf(stderr, "win16: lost the connection to the X display %s\n", DisplayString(display));
    std::fflush(stderr);
    ::_exit(2);
}

}  // namespace

std::unique_ptr<X11Connection> X11Connection::open(const std::string& name, std::string& error) {
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXIOError);
    ::Display* display = XOpenDisplay(name.c_str());
    if (!display) {
        error = "cannot open the X display '" + name + "'";
        return nullptr;
    }
    std::unique_ptr<X11Connection> connection(new X11Connection(display, name));
    if (connection->visual_->c_class != TrueColor || connection->depth_ < 15) {
        error = "the X display '" + name + "' has no TrueColor screen";
        return nullptr;
    }
    return connection;
}

X11Connection::X11Connection(::Display* display, std::string name)
    : display_(display),
      name_(std::move(name)),
      screen_(DefaultScreen(display)),
      root_(RootWindow(display, screen_)),
      visual_(DefaultVisual(display, screen_)),
      depth_(DefaultDepth(display, screen_)) {}

X11Connection::~X11Connection() {
    // Closing flushes; on a lost connection that would end in the IO error handler.
    if (!lost_) XCloseDisplay(display_);
}

void X11Connection::beginTrap() {
    trapping = true;
    trapped = false;
}

void X11Connection::drawInForeignWindow(::Window window) { foreignWindow = window; }

// Xlib hands out ids in rising order: the smallest is the oldest.
void X11Connection::mayBeDestroyed(XID id) {
    destructibleWindows.insert(id);
    if (destructibleWindows.size() > kDestructibleKept) destructibleWindows.erase(destructibleWindows.begin());
}

void X11Connection::pictureErrorsFrom(int renderErrorBase) { badPicture = renderErrorBase + BadPicture; }

bool X11Connection::endTrap() {
    trapping = false;
    return !std::exchange(trapped, false);
}

}  // namespace win16
