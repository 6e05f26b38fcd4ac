// Measures one X client from outside, for bench/x11_figures.sh and bench/x11_lock_figures.sh:
// the time from its start to its first frame on the screen (or to its keyboard grab), then its
// CPU time per second and resident memory while it runs.
//
//   measure_run lock|window|grab SECONDS -- COMMAND ARGS...
//
// "lock": the first frame is when the program closes XSS_SLEEP_LOCK_FD (the saver does once
// its picture covers the screen). "window": when its first top-level window shows more than
// one colour (something was drawn). "grab": when the keyboard is taken from a window of ours
// that holds the focus (the server tells the focus window with a FocusOut of mode NotifyGrab).
// Prints "first_frame_ms", "cpu_ms_per_s", "written_bytes_per_s", "rss_kb" and "peak_rss_kb",
// one a line; with
// MEASURE_SERVER_PID set also "server_cpu_ms_per_s", the X server's CPU over the same time.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

bool drawn(Display* d, Window w) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
    XImage* image = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool more = false;
    for (int y = 0; y < a.height && !more; ++y)
        for (int x = 0; x < a.width && !more; ++x) more = XGetPixel(image, x, y) != first;
    XDestroyImage(image);
    return more;
}

// CPU time in milliseconds: from /proc/PID/schedstat (nanoseconds on the CPU) where the kernel
// keeps it, else utime + stime of /proc/PID/stat in clock ticks.
double cpuMs(pid_t pid) {
    std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    if (sched >> ns) return ns / 1e6;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return double(utime + stime) * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

// Bytes the process has written through system calls (to the X server's socket, mostly).
double writtenBytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    double value = 0;
    while (in >> key >> value)
        if (key == "wchar:") return value;
    return 0;
}

long statusKb(pid_t pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

int errorsIgnored(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        std::fprintf(stderr, "usage: %s lock|window SECONDS -- COMMAND ARGS...\n", argv[0]);
        return 2;
    }
    const bool lock = std::strcmp(argv[1], "lock") == 0;
    const bool grab = std::strcmp(argv[1], "grab") == 0;
    const int seconds = std::atoi(argv[2]);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "measure_run: no X display\n");
        return 2;
    }
    XSetErrorHandler(errorsIgnored);  // windows may go while we look at them
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    Window focus = None;
    if (grab) {
        focus = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(d, focus, FocusChangeMask);
        XMapWindow(d, focus);
        XSync(d, False);
        XSetInputFocus(d, focus, RevertToPointerRoot, CurrentTime);
    }
    XSync(d, False);

    int fds[2] = {-1, -1};
    if (lock && ::pipe(fds) != 0) return 2;
    if (lock) ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const Clock::time_point start = Clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        if (lock) ::setenv("XSS_SLEEP_LOCK_FD", std::to_string(fds[1]).c_str(), 1);
        ::close(ConnectionNumber(d));
        ::execvp(argv[4], argv + 4);
        ::_exit(127);
    }
    if (lock) ::close(fds[1]);

    double firstFrame = -1;
    Window shown = None;
    while (firstFrame < 0 && msSince(start) < 30000) {
        pollfd p[2] = {{ConnectionNumber(d), POLLIN, 0}, {fds[0], POLLIN, 0}};
        ::poll(p, lock ? 2 : 1, 1);
        if (lock && (p[1].revents & (POLLIN | POLLHUP))) {
            char byte;
            if (::read(fds[0], &byte, 1) == 0) firstFrame = msSince(start);
        }
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(d) && !shown) shown = e.xmap.window;
            if (grab && e.type == FocusOut && e.xfocus.window == focus && e.xfocus.mode == NotifyGrab)
                firstFrame = msSince(start);
        }
        if (!lock && !grab && shown && drawn(d, shown)) firstFrame = msSince(start);
    }
    if (firstFrame < 0) {
        std::fprintf(stderr, "measure_run: no first frame within 30 s\n");
        ::kill(child, SIGKILL);
        return 1;
    }
    std::printf("first_frame_ms %.1f\n", firstFrame);
    if (seconds > 0) {
        std::this_thread::sleep_for(std::chrono::seconds(2));  // past start-up
        const char* serverText = std::getenv("MEASURE_SERVER_PID");
        const pid_t server = serverText ? pid_t(std::atol(serverText)) : 0;
        const double before = cpuMs(child), serverBefore = server ? cpuMs(server) : 0;
        const double writtenBefore = writtenBytes(child);
        const Clock::time_point from = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const double elapsed = msSince(from) / 1000.0;
        const double cpu = cpuMs(child) - before;
        std::printf("written_bytes_per_s %.0f\n", (writtenBytes(child) - writtenBefore) / elapsed);
        std::printf("cpu_ms_per_s %.3f\n", cpu / elapsed);
        if (server) std::printf("server_cpu_ms_per_s %.3f\n", (cpuMs(server) - serverBefore) / elapsed);
        std::printf("rss_kb %ld\n", statusKb(child, "VmRSS:"));
        std::printf("peak_rss_kb %ld\n", statusKb(child, "VmHWM:"));
    }
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    XCloseDisplay(d);
    return 0;
}
