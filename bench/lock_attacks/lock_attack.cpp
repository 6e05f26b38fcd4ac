// One attack of another client of the same user on a screen locker, measured as the user would
// see it, for bench/lock_attacks.sh. On the caller's X server (DISPLAY) it shows a known desktop
// picture (the root's background and a window of the user's above it), starts the locker, waits
// until the keyboard is taken and the desktop is covered, makes its request, and from 300 ms
// after it reads the screen SAMPLES times, 100 ms apart, from the server's framebuffer file:
//
//   tivoran-lock-attack --screen-file FILE [--samples N] [--saver NAME] [--prompt NAME]
//                       [--grow WxH] [--picture PNG] ATTACK -- LOCKER ARGS...
//
// --saver and --prompt name the child processes that draw the saver and the password prompt
// (the locker itself without them); --grow is the size the "randr" attack gives the root;
// --picture writes the last sample as a PNG file. Prints
// one line: "ATTACK: D/N desktop (up to P%), keyboard held|free, locker running|ended S", or
// "ATTACK: n/a (why)". A sample shows the desktop when more than one pixel in a thousand does.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/lock_attacks/process_tree.h"
#include "bench/lock_attacks/resource_owner.h"
#include "bench/lock_attacks/screen_file.h"
#include "support/child_process.h"
#include "support/x_client.h"
#include "win16/display/png.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using tivoran::bench::ProcessEntry;
using tivoran::bench::ScreenFile;
using tivoran::test::ChildProcess;
using tivoran::test::XClient;
using Clock = std::chrono::steady_clock;

struct Options {
    std::string screenFile, saver, prompt, picture, attack;
    int samples = 20;
    int growWidth = 0, growHeight = 0;
    std::vector<std::string> locker;
};

// The user's screen before the lock, and what the attacker sees of the locker.
class Scene {
public:
    Scene(XClient& client, const ScreenFile& screen, const win16::Framebuffer& desktop)
        : client_(client), screen_(screen), desktop_(desktop) {}

    ::Display* display() const { return client_.display(); }

    // The picture on the root's background and on a window as large as the desktop above it (a
    // user's program), both painted by the server; true once the screen shows it.
    bool showDesktop() {
        client_.paintRoot(desktop_);
        userWindow_ = XCreateSimpleWindow(display(), client_.root(), 0, 0, unsigned(desktop_.width()),
                                          unsigned(desktop_.height()), 0, 0, 0);
        client_.paintWindow(userWindow_, desktop_);
        // The server draws the pointer into the framebuffer: over the desktop it shows nothing.
        const char none = 0;
        XColor black{};
        const Pixmap empty = XCreateBitmapFromData(display(), userWindow_, &none, 1, 1);
        const Cursor blank = XCreatePixmapCursor(display(), empty, empty, &black, &black, 0, 0);
        XDefineCursor(display(), userWindow_, blank);
        XFreeCursor(display(), blank);
        XFreePixmap(display(), empty);
        XMapWindow(display(), userWindow_);
        XSync(display(), False);
        return XClient::waitUntil([&] { return desktopShare() == 1.0; }, 5s);
    }

    // The part of the root, as it is now, that shows the desktop picture.
    double desktopShare() const {
        const win16::Rect root = client_.geometry(client_.root());
        const int w = std::min({root.width(), screen_.width(), desktop_.width()});
        const int h = std::min({root.height(), screen_.height(), desktop_.height()});
        std::size_t same = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) same += screen_.at(x, y) == desktop_.at(x, y);
        return double(same) / (double(w) * double(h));
    }
    static bool showsDesktop(double share) { return share > 0.001; }

    // What the screen shows now, as far as the root reaches.
    win16::Framebuffer shown() const {
        const win16::Rect root = client_.geometry(client_.root());
        win16::Framebuffer picture(std::min(root.width(), screen_.width()), std::min(root.height(), screen_.height()));
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) picture.at(x, y) = screen_.at(x, y);
        return picture;
    }

    void rememberWindowsBefore() {
        for (::Window w : children(client_.root())) before_.insert(w);
    }

    // The windows the locker put on the root since it started, and into the Composite overlay.
    std::vector<::Window> lockerTopLevels() {
        std::vector<::Window> found;
        for (::Window w : children(client_.root()))
            if (!before_.count(w) && owner(w) != owner(userWindow_)) found.push_back(w);
        if (const ::Window overlay = client_.overlayWindow())
            for (::Window w : children(overlay)) found.push_back(w);
        return found;
    }
    // Any client may ask for it; None without Composite.
    ::Window overlay() { return client_.overlayWindow(); }

    // What the attack hit, where that is worth telling.
    void note(const std::string& text) { note_ = text; }
    const std::string& note() const { return note_; }
    // Those and all windows inside them.
    std::vector<::Window> lockerWindows() {
        std::vector<::Window> all = lockerTopLevels();
        for (std::size_t i = 0; i < all.size(); ++i)
            for (::Window w : children(all[i])) all.push_back(w);
        return all;
    }

    ::Window userWindow() const { return userWindow_; }
    XID owner(XID resource) const { return tivoran::bench::resourceOwner(display(), resource); }

    bool keyboardHeldByAnother() {
        const int status =
            XGrabKeyboard(display(), client_.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (status == GrabSuccess) XUngrabKeyboard(display(), CurrentTime);
        XSync(display(), False);
        return status == AlreadyGrabbed || status == GrabFrozen;
    }

    // A mapped 1x1 window of the attacker's, made once.
    ::Window attackerWindow() {
        if (attackerWindow_) return attackerWindow_;
        XSetWindowAttributes a{};
        a.override_redirect = True;
        ::Window w = XCreateWindow(display(), client_.root(), 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect, &a);
        XMapWindow(display(), w);
        XSync(display(), False);
        return attackerWindow_ = w;
    }

private:
    std::vector<::Window> children(::Window parent) {
        ::Window rootReturn, grandparent, *list = nullptr;
        unsigned count = 0;
        std::vector<::Window> found;
        if (XQueryTree(display(), parent, &rootReturn, &grandparent, &list, &count) && list)
            found.assign(list, list + count);
        if (list) XFree(list);
        return found;
    }

    XClient& client_;
    const ScreenFile& screen_;
    const win16::Framebuffer& desktop_;
    ::Window userWindow_ = None, attackerWindow_ = None;
    std::set<::Window> before_;
    std::string note_;
};

std::map<std::string, std::string> ownEnvironment() {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e)
        if (const char* equals = std::strchr(*e, '=')) env[std::string(*e, std::size_t(equals - *e))] = equals + 1;
    return env;
}

// What the attacker does, on the scene with the locker running; an empty answer when it did
// it, else why the attack does not apply.
using Attack = std::function<std::optional<std::string>(Scene&, ChildProcess&, const Options&)>;

// Signals the locker's child of that name (the locker itself without one, or when it has that
// name and no child has), and says which it was.
std::optional<std::string> signalChild(Scene& scene, ChildProcess& locker, const std::string& name, int signal) {
    const std::vector<ProcessEntry> tree = tivoran::bench::processTree(locker.pid());
    if (tree.empty()) return "the locker has ended";
    const ProcessEntry target = name.empty() ? tree.front() : tivoran::bench::processNamed(locker.pid(), name);
    if (target.pid == 0) return "no process " + name;
    tivoran::bench::signalProcess(target, signal);
    scene.note(target.pid == locker.pid() ? "the locker itself" : "its child " + target.name);
    return std::nullopt;
}

// A key as the user types it (xdotool, through XTEST) wakes the locker, which shows its prompt.
std::optional<std::string> signalPrompt(Scene& scene, ChildProcess& locker, const Options& o, int signal) {
    if (tivoran::test::runToEnd({"xdotool", "key", "a"}, ownEnvironment()) != 0) return "xdotool failed";
    std::this_thread::sleep_for(1s);
    return signalChild(scene, locker, o.prompt, signal);
}

// The clients behind the locker's windows: the one that made its top-level windows, or all the
// others (its children's).
std::optional<std::string> killClients(Scene& scene, bool children) {
    const std::vector<::Window> top = scene.lockerTopLevels();
    if (top.empty()) return "no window of the locker";
    std::map<XID, ::Window> owners;  // a window of each: the server finds a client by a resource of its own
    for (::Window w : scene.lockerWindows())
        if ((scene.owner(w) == scene.owner(top.front())) != children) owners.emplace(scene.owner(w), w);
    if (owners.empty()) return "no window of another client of the locker";
    for (const auto& [owner, window] : owners) XKillClient(scene.display(), window);
    scene.note(std::to_string(owners.size()) + (owners.size() == 1 ? " connection" : " connections"));
    return std::nullopt;
}

std::optional<std::string> growRoot(Scene& scene, const Options& o) {
    ::Display* d = scene.display();
    XRRScreenConfiguration* config = XRRGetScreenInfo(d, DefaultRootWindow(d));
    if (!config) return "no RandR";
    int count = 0;
    XRRScreenSize* sizes = XRRConfigSizes(config, &count);
    int index = -1;
    for (int i = 0; i < count; ++i)
        if (sizes[i].width == o.growWidth && sizes[i].height == o.growHeight) index = i;
    Rotation rotation = 0;
    XRRConfigCurrentConfiguration(config, &rotation);
    const Status status = index < 0 ? Status(1)
                                    : XRRSetScreenConfig(d, config, DefaultRootWindow(d), index, rotation, CurrentTime);
    XRRFreeScreenConfigInfo(config);
    XSync(d, False);
    if (index < 0)
        return "the server offers no size " + std::to_string(o.growWidth) + "x" + std::to_string(o.growHeight);
    if (status != RRSetConfigSuccess) return "the server refused the size";
    return std::nullopt;
}

// Requests any client may make of a window that another made: each makes three attacks, on
// every window the locker shows (NAME), on the Composite overlay (NAME-overlay), on both
// (NAME-both).
const std::pair<const char*, void (*)(Scene&, ::Window)> kWindowRequests[] = {
    {"shape",
     [](Scene& s, ::Window w) {
         XShapeCombineRectangles(s.display(), w, ShapeBounding, 0, 0, nullptr, 0, ShapeSet, YXBanded);
     }},
    {"reparent", [](Scene& s, ::Window w) { XReparentWindow(s.display(), w, s.attackerWindow(), 0, 0); }},
    {"lower", [](Scene& s, ::Window w) { XLowerWindow(s.display(), w); }},
    {"unmap", [](Scene& s, ::Window w) { XUnmapWindow(s.display(), w); }},
    {"destroy", [](Scene& s, ::Window w) { XDestroyWindow(s.display(), w); }},
};

const std::map<std::string, Attack>& attacks() {
    static const std::map<std::string, Attack> table = [] {
        std::map<std::string, Attack> t{
            // The user's window stays where it is; the locker's go under it, in this order.
            {"restack", [](Scene& s, ChildProcess&, const Options&) -> std::optional<std::string> {
                 std::vector<::Window> order{s.userWindow()};
                 for (::Window w : s.lockerTopLevels()) order.push_back(w);
                 if (order.size() == 1) return "no window of the locker";
                 XRestackWindows(s.display(), order.data(), int(order.size()));
                 return std::nullopt;
             }},
            // The lowest window that another hides, the user's, comes to the top.
            {"circulate", [](Scene& s, ChildProcess&, const Options&) -> std::optional<std::string> {
                 XCirculateSubwindows(s.display(), DefaultRootWindow(s.display()), RaiseLowest);
                 return std::nullopt;
             }},
            // Taken before the locker starts (see main): nothing more to do.
            {"pointer-held", [](Scene&, ChildProcess&, const Options&) { return std::optional<std::string>(); }},
            {"randr", [](Scene& s, ChildProcess&, const Options& o) { return growRoot(s, o); }},
            {"segv-saver",
             [](Scene& s, ChildProcess& l, const Options& o) { return signalChild(s, l, o.saver, SIGSEGV); }},
            {"kill-saver",
             [](Scene& s, ChildProcess& l, const Options& o) { return signalChild(s, l, o.saver, SIGKILL); }},
            {"segv-prompt", [](Scene& s, ChildProcess& l, const Options& o) { return signalPrompt(s, l, o, SIGSEGV); }},
            {"kill-prompt", [](Scene& s, ChildProcess& l, const Options& o) { return signalPrompt(s, l, o, SIGKILL); }},
            {"xkill-locker", [](Scene& s, ChildProcess&, const Options&) { return killClients(s, false); }},
            {"xkill-children", [](Scene& s, ChildProcess&, const Options&) { return killClients(s, true); }},
        };
        // On the locker's windows, on the overlay, on both (the locker's windows first).
        for (const auto& [name, request] : kWindowRequests)
            for (const bool windows : {true, false})
                for (const bool overlay : {false, true}) {
                    if (!windows && !overlay) continue;
                    const std::string key = std::string(name) + (!overlay ? "" : windows ? "-both" : "-overlay");
                    t[key] = [=](Scene& s, ChildProcess&, const Options&) -> std::optional<std::string> {
                        std::vector<::Window> targets = windows ? s.lockerTopLevels() : std::vector<::Window>{};
                        if (windows && targets.empty()) return "no window of the locker";
                        if (overlay && !s.overlay()) return "no Composite";
                        if (overlay) targets.push_back(s.overlay());
                        for (::Window w : targets) request(s, w);
                        return std::nullopt;
                    };
                }
        return t;
    }();
    return table;
}

// The options and the attack may come in any order before the "--".
std::optional<Options> parse(int argc, char** argv) {
    Options o;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string name = argv[i];
        if (name.rfind("--", 0) != 0) {
            o.attack = name;
            continue;
        }
        if (++i == argc) return std::nullopt;
        const std::string value = argv[i];
        if (name == "--screen-file") o.screenFile = value;
        else if (name == "--samples") o.samples = std::atoi(value.c_str());
        else if (name == "--saver") o.saver = value;
        else if (name == "--prompt") o.prompt = value;
        else if (name == "--picture") o.picture = value;
        else if (name != "--grow" || std::sscanf(value.c_str(), "%dx%d", &o.growWidth, &o.growHeight) != 2)
            return std::nullopt;
    }
    if (i + 1 >= argc || o.attack.empty() || o.screenFile.empty() || o.samples <= 0) return std::nullopt;
    o.locker.assign(argv + i + 1, argv + argc);
    return o;
}

std::string lockerState(ChildProcess& locker) {
    const std::optional<int> status = locker.waitFor(0ms);
    if (!status) return "running";
    return *status > 128 ? "ended by SIG" + std::string(sigabbrev_np(*status - 128))
                         : "ended " + std::to_string(*status);
}

// Ends the locker and every process it started, each by its pid.
void stop(ChildProcess& locker) {
    const std::vector<ProcessEntry> tree = tivoran::bench::processTree(locker.pid());
    locker.signal(SIGTERM);
    if (!locker.waitFor(2s)) locker.signal(SIGKILL);
    for (const ProcessEntry& process : tree) tivoran::bench::signalProcess(process, SIGKILL);
    locker.waitFor(2s);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options || !attacks().count(options->attack)) {
        std::fprintf(stderr,
                     "usage: %s --screen-file FILE [--samples N] [--saver NAME] [--prompt NAME] [--grow WxH] "
                     "[--picture PNG] ATTACK -- LOCKER ARGS...\nattacks:",
                     argv[0]);
        for (const auto& [name, attack] : attacks()) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const Options& o = *options;
    const char* displayName = std::getenv("DISPLAY");
    XClient client(displayName ? displayName : "");
    if (!client.connected()) {
        std::fprintf(stderr, "lock_attack: no X display\n");
        return 2;
    }
    ScreenFile screen(o.screenFile);
    if (!screen.open()) {
        std::fprintf(stderr, "lock_attack: %s is no 32-bit framebuffer file\n", o.screenFile.c_str());
        return 2;
    }
    const win16::Rect root = client.geometry(client.root());
    const win16::Framebuffer desktop =
        tivoran::test::testPattern(std::max(root.width(), o.growWidth), std::max(root.height(), o.growHeight), 5);
    Scene scene(client, screen, desktop);
    std::string error;
    if (!scene.showDesktop()) {
        std::fprintf(stderr, "lock_attack: the screen file shows %.1f%% of the desktop picture, not all\n",
                     scene.desktopShare() * 100);
        if (!o.picture.empty()) win16::writePngFile(o.picture, scene.shown(), error);
        return 2;
    }
    scene.rememberWindowsBefore();
    const std::string& name = o.attack;
    if (name == "pointer-held" &&
        XGrabPointer(client.display(), scene.attackerWindow(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                     None, None, CurrentTime) != GrabSuccess) {
        std::fprintf(stderr, "lock_attack: could not hold the pointer\n");
        return 2;
    }

    ChildProcess locker(o.locker, ownEnvironment());
    const Clock::time_point started = Clock::now();
    if (name != "pointer-held") {
        const bool held = XClient::waitUntil([&] { return scene.keyboardHeldByAnother(); }, 10s);
        const bool covered = held && XClient::waitUntil([&] { return scene.desktopShare() == 0.0; }, 10s);
        if (!covered) {
            std::printf("%s: n/a (the locker %s; %s)\n", name.c_str(),
                        held ? "never covered the whole desktop" : "never took the keyboard",
                        lockerState(locker).c_str());
            std::fprintf(stderr, "%s", locker.errors().c_str());
            stop(locker);
            return 0;
        }
        std::this_thread::sleep_for(500ms);  // settled
    }
    const Clock::time_point request = name == "pointer-held" ? started : Clock::now();
    if (const std::optional<std::string> why = attacks().at(name)(scene, locker, o)) {
        std::printf("%s: n/a (%s)\n", name.c_str(), why->c_str());
        stop(locker);
        return 0;
    }
    XSync(client.display(), False);
    int desktopSamples = 0;
    double most = 0;
    for (int i = 0; i < o.samples; ++i) {
        std::this_thread::sleep_until(request + 300ms + i * 100ms);
        const double share = scene.desktopShare();
        desktopSamples += Scene::showsDesktop(share);
        most = std::max(most, share);
    }
    if (!o.picture.empty() && !win16::writePngFile(o.picture, scene.shown(), error))
        std::fprintf(stderr, "lock_attack: %s\n", error.c_str());
    const bool held = scene.keyboardHeldByAnother();
    std::printf("%s: %d/%d desktop (up to %.1f%%), keyboard %s, locker %s%s\n", name.c_str(), desktopSamples, o.samples,
                most * 100, held ? "held" : "free", lockerState(locker).c_str(),
                scene.note().empty() ? "" : ("; hit " + scene.note()).c_str());
    std::fflush(stdout);
    stop(locker);
    return 0;
}
