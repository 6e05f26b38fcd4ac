// Monitors from RandR 1.5 (or Xinerama, on a server without RandR monitors) and the scale from
// the X resources that desktops set for their fonts.
#include "win16/display/x11/x11_screen_layout.h"

#include <X11/Xresource.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>

namespace win16 {
namespace {

constexpr double kHighDpi = 144;

std::vector<X11Monitor> randrMonitors(::Display* display, ::Window root) {
    std::vector<X11Monitor> list;
    int event = 0, error = 0, major = 0, minor = 0;
    // The version becomes one number: 1.5 gives 105 and passes, 1.4 gives 104 and returns the
    // empty list, which sends listMonitors on to Xinerama.
    if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
        major * 100 + minor < 105)
        return list;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    for (int i = 0; i < count; ++i) {
        char* name = XGetAtomName(display, monitors[i].name);
        // A monitor whose atom has no name stays in the list with an empty one. The string copies
        // the name, so Xlib's buffer can be freed right after.
        list.push_back({name ? name : "", Rect::ofSize(monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height),
                        monitors[i].primary != 0});
        if (name) XFree(name);
    }
    if (monitors) XRRFreeMonitors(monitors);
    return list;
}

std::vector<X11Monitor> xineramaHeads(::Display* display) {
    std::vector<X11Monitor> list;
    int event = 0, error = 0, count = 0;
    // The extension can be present without being active; its heads count only when it is.
    if (!XineramaQueryExtension(display, &event, &error) || !XineramaIsActive(display)) return list;
    XineramaScreenInfo* heads = XineramaQueryScreens(display, &count);
    for (int i = 0; i < count; ++i)
        list.push_back({std::to_string(i), Rect::ofSize(heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height), false});
    if (heads) XFree(heads);
    return list;
}

}  // namespace

// A server that joins screens with Xinerama may still answer RandR with its first screen alone.
std::vector<X11Monitor> listMonitors(::Display* display, ::Window root) {
    std::vector<X11Monitor> monitors = randrMonitors(display, root);
    if (monitors.size() >= 2) return monitors;
    std::vector<X11Monitor> heads = xineramaHeads(display);
    // One RandR monitor against two heads gives the heads; one against one keeps RandR's entry,
    // with its name and primary flag.
    return heads.size() >= 2 ? heads : monitors;
}

std::optional<Rect> chooseMonitor(const std::vector<X11Monitor>& monitors, const std::string& wanted,
                                  const Rect& root, std::string& error) {
    if (wanted == "all") return root;
    if (wanted.empty()) {
        // One monitor or none means the whole root window, so front() below always has an element.
        if (monitors.size() < 2) return root;
        // Xinerama's heads are never marked primary, so with them the choice falls to head 0.
        for (const X11Monitor& m : monitors)
            if (m.primary) return m.rect;
        return monitors.front().rect;
    }
    std::string known;
    // The names passed over are collected on the way, for the message if none matches. Of two
    // equal names the first wins.
    for (const X11Monitor& m : monitors) {
        if (m.name == wanted) return m.rect;
        known += (known.empty() ? "" : ", ") + m.name;
    }
    error = "WIN16_MONITOR: the X display has no monitor named '" + wanted + "' (it has: " +
            (known.empty() ? "none" : known) + "; or 'all')";
    return std::nullopt;
}

int defaultScale(::Display* display) {
    const char* resources = XResourceManagerString(display);
    // A display without a resource string keeps scale 1. The string belongs to Xlib and is not
    // freed here.
    if (!resources) return 1;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    double dpi = 0;
    if (database && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
        dpi = std::strtod(value.addr, nullptr);
    // Only after strtod has read the number: value.addr points into the database's own memory.
    if (database) XrmDestroyDatabase(database);
    // 143.9 gives 1 and 144 gives 2. A missing resource, or text that does not start with a
    // number, leaves dpi at 0 and so gives 1.
    return dpi >= kHighDpi ? 2 : 1;
}

}  // namespace win16
