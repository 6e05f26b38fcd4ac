// A drawing process for the guard's tests: it fills the window the guard gives it with one
// colour (again at each exposure), says it covers, and obeys the keys the guard hands on: q ends it with 0, s, a and k
// crash it (SIGSEGV, SIGABRT, SIGKILL), e ends it with 3, n hands over to a new screen (and ends with 2). What it saw goes to the log
// $STUB_FOLDER/log, one line each (an "input" line for each input record), so that a test can
// follow its runs.
//   guard_drawing_stub [refuse | unwoken-once] [SETTINGS]
// refuse: ends with 5 before it covers; unwoken-once: the first run ends with 0 as soon as it
// covers, without a wake. SETTINGS: the text it sends as its settings.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "win16/display/guard_protocol.h"

using namespace win16::guard;

namespace {

std::string folder() { return std::getenv("STUB_FOLDER") ? std::getenv("STUB_FOLDER") : "."; }

void log(const std::string& line) { std::ofstream(folder() + "/log", std::ios::app) << line << std::endl; }

void sendKind(int socket, RecordKind kind, const std::string& bytes = "") {
    std::string record(sizeof kind, '\0');
    std::memcpy(record.data(), &kind, sizeof kind);
    record += bytes;
    ::send(socket, record.data(), record.size(), MSG_NOSIGNAL);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::string settings = argc > 2 ? argv[2] : "";
    const char* fdText = std::getenv(kSocketVariable);
    const char* windowText = std::getenv(kWindowVariable);
    if (!fdText || !windowText) return 9;
    const int socket = std::atoi(fdText);
    const ::Window window = std::strtoul(windowText, nullptr, 10);
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) return 8;
    const GC gc = XCreateGC(d, window, 0, nullptr);
    // Freed at every end, for the leak checker of a sanitizer build.
    const auto end = [&](int status) {
        XFreeGC(d, gc);
        XCloseDisplay(d);
        return status;
    };
    log("start pid=" + std::to_string(::getpid()) + " client=" + std::to_string(XGContextFromGC(gc)) +
        " desktop=" + (std::getenv(kDesktopVariable) ? "yes" : "no"));
    if (mode == "refuse") return end(5);
    XSelectInput(d, window, ExposureMask);
    XWindowAttributes a{};
    XGetWindowAttributes(d, window, &a);
    XSetForeground(d, gc, 0x00C000);
    const auto fill = [&] { XFillRectangle(d, window, gc, 0, 0, unsigned(a.width), unsigned(a.height)); };
    fill();
    XSync(d, False);
    log("size " + std::to_string(a.width) + "x" + std::to_string(a.height));
    sendKind(socket, RecordKind::Covers);
    sendKind(socket, RecordKind::Settings, settings);
    if (mode == "unwoken-once" && ::access((folder() + "/unwoken").c_str(), F_OK) != 0) {
        std::ofstream(folder() + "/unwoken") << "";
        return end(0);
    }
    for (;;) {
        // A connection that the server closed (XKillClient) ends the process here.
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == Expose) fill();
        }
        XFlush(d);
        pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {socket, POLLIN, 0}};
        ::poll(fds, 2, -1);
        if (!(fds[1].revents & (POLLIN | POLLHUP))) continue;
        alignas(InputRecord) char buffer[kRecordLimit];
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) return end(7);
        RecordKind kind;
        std::memcpy(&kind, buffer, sizeof kind);
        if (kind == RecordKind::Settings) log("settings " + std::string(buffer + sizeof kind, std::size_t(n) - sizeof kind));
        if (kind == RecordKind::Terminate) {
            log("terminate");
            return end(0);
        }
        if (kind >= RecordKind::KeyDown && kind <= RecordKind::PointerMove) log("input " + std::to_string(int(kind)));
        if (kind != RecordKind::KeyDown) continue;
        InputRecord r;
        std::memcpy(&r, buffer, sizeof r);
        XKeyEvent e{};
        e.type = KeyPress;
        e.display = d;
        e.keycode = r.code;
        e.state = r.state;
        char text[8] = "";
        XLookupString(&e, text, sizeof text, nullptr, nullptr);
        log(std::string("key ") + text);
        switch (text[0]) {
        case 'q': return end(0);
        case 'e': return end(3);
        case 'n':
            sendKind(socket, RecordKind::NewScreen);
            return end(2);
        case 's': std::raise(SIGSEGV); break;
        case 'a': std::abort();
        case 'k': std::raise(SIGKILL); break;
        default: break;
        }
    }
}
