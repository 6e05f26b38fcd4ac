// The WIN16_* environment: every value is checked before the task starts, so that a typo is
// one clear line and exit status 2 rather than a run that does something else.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>

#include "win16/display/guard_protocol.h"
#include "win16/runtime/session.h"
#include "win16/task/trace.h"

namespace win16 {

namespace {

constexpr const char* kKnownVariables[] = {
    "WIN16_DISPLAY", "WIN16_DIR",  "WIN16_DESKTOP", "WIN16_TIME",
    "WIN16_SCRIPT",  "WIN16_TRACE", "WIN16_FAIL",   "WIN16_PENWINDOWS",
    "WIN16_SCALE",   "WIN16_MONITOR", "WIN16_DETACH",
    // Set by the lock's guard for its drawing process, not by users, so the list below omits them.
    guard::kSocketVariable, guard::kWindowVariable, guard::kDesktopVariable,
};

const char* lookup(char** environment, const char* name) {
    std::size_t n = std::strlen(name);
    for (char** e = environment; e && *e; ++e)
        if (std::strncmp(*e, name, n) == 0 && (*e)[n] == '=') return *e + n + 1;
    return nullptr;
}

// Without WIN16_DISPLAY: a saver run takes the Wayland session when there is one (its X server,
// XWayland, cannot cover the screen or take the keyboard), except for a window that XScreenSaver
// gives it; the dialogs take the X display; with neither, the headless screen.
bool readDisplay(const char* value, char** environment, bool saverRun, SessionOptions& o, std::string& error) {
    std::string v = value ? value : "";
    const char* x = lookup(environment, "DISPLAY");
    const char* wayland = lookup(environment, "WAYLAND_DISPLAY");
    const char* host = lookup(environment, "XSCREENSAVER_WINDOW");
    if (!value) {
        o.headless = !(x && *x) && !(wayland && *wayland);
        o.wayland = wayland && *wayland && !(x && *x && ((host && *host) || !saverRun));
        o.x11Fallback = o.wayland && x && *x;
    } else if (v == "x11" || v == "wayland") {
        o.headless = false;
        o.wayland = v == "wayland";
    } else if (v != "headless") {
        std::smatch m;
        static const std::regex sized(R"(headless:([0-9]{1,5})x([0-9]{1,5}))");
        if (std::regex_match(v, m, sized)) {
            o.width = std::stoi(m[1]);
            o.height = std::stoi(m[2]);
        }
        if (o.width < 1 || o.height < 1 || o.width > 16384 || o.height > 16384 || m.empty()) {
            error = "WIN16_DISPLAY: expected x11, wayland, headless or headless:WIDTHxHEIGHT (1 to 16384 each), got '" +
                    v + "'";
            return false;
        }
    }
    if (o.wayland && !saverRun) {
        error = "the dialogs need an X display for now: on Wayland, run them through XWayland (DISPLAY)";
        return false;
    }
    return true;
}

bool readTime(const std::string& v, SessionOptions& o, std::string& error) {
    static const std::regex stamp(R"(([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2}))");
    std::smatch m;
    if (std::regex_match(v, m, stamp)) {
        std::tm tm{};
        tm.tm_year = std::stoi(m[1]) - 1900;
        tm.tm_mon = std::stoi(m[2]) - 1;
        tm.tm_mday = std::stoi(m[3]);
        tm.tm_hour = std::stoi(m[4]);
        tm.tm_min = std::stoi(m[5]);
        tm.tm_sec = std::stoi(m[6]);
        tm.tm_isdst = -1;
        // mktime answers -1 for an error and for the last second of 1969 alike; only a
        // success fills in the day of the week.
        tm.tm_wday = -1;
        std::tm wanted = tm;
        std::time_t t = std::mktime(&tm);
        // mktime normalises 2026-02-30 into March: such a date is no date.
        if (tm.tm_wday != -1 && tm.tm_mday == wanted.tm_mday && tm.tm_mon == wanted.tm_mon &&
            tm.tm_hour == wanted.tm_hour && tm.tm_min == wanted.tm_min && tm.tm_sec == wanted.tm_sec) {
            o.startTime = t;
            return true;
        }
    }
    error = "WIN16_TIME: expected a local time YYYY-MM-DDTHH:MM:SS, got '" + v + "'";
    return false;
}

}  // namespace

std::optional<SessionOptions> readEnvironment(char** environment, std::string& error, bool saverRun) {
    for (char** e = environment; e && *e; ++e) {
        if (std::strncmp(*e, "WIN16_", 6) != 0) continue;
        std::string name(*e, std::strcspn(*e, "="));
        bool known = false;
        for (const char* k : kKnownVariables) known = known || name == k;
        if (!known) {
            error = name + ": not a variable of the platform (known: WIN16_DISPLAY, WIN16_DIR, "
                           "WIN16_DESKTOP, WIN16_TIME, WIN16_SCRIPT, WIN16_TRACE, WIN16_FAIL, WIN16_PENWINDOWS, "
                           "WIN16_SCALE, WIN16_MONITOR, WIN16_DETACH)";
            return std::nullopt;
        }
    }
    SessionOptions o;
    if (!readDisplay(lookup(environment, "WIN16_DISPLAY"), environment, saverRun, o, error)) return std::nullopt;

    if (const char* dir = lookup(environment, "WIN16_DIR"); dir && *dir) {
        o.profileDirectory = dir;
    } else if (const char* xdg = lookup(environment, "XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        // A relative one is invalid and ignored, as the XDG rule says: it would name another
        // folder in every working folder.
        o.profileDirectory = std::filesystem::path(xdg) / "win16";
    } else if (const char* home = lookup(environment, "HOME"); home && *home) {
        o.profileDirectory = std::filesystem::path(home) / ".config" / "win16";
    } else if (!saverRun) {
        error = "WIN16_DIR: not set, and neither an absolute XDG_CONFIG_HOME nor HOME says where profile files live";
        return std::nullopt;
    }  // a saver run goes on without a profile folder: a lock on defaults beats no lock

    if (const char* desktop = lookup(environment, "WIN16_DESKTOP")) {
        std::string why;
        o.desktop = parseDesktopSource(desktop, why);
        if (!o.desktop) {
            error = "WIN16_DESKTOP: " + why;
            return std::nullopt;
        }
    }
    if (const char* t = lookup(environment, "WIN16_TIME"); t && !readTime(t, o, error)) return std::nullopt;

    if (const char* script = lookup(environment, "WIN16_SCRIPT")) {
        std::ifstream in(script);
        if (!in) {
            error = std::string("WIN16_SCRIPT: cannot read '") + script + "'";
            return std::nullopt;
        }
        std::string why;
        o.script = parseScript(in, why);
        if (!o.script) {
            error = std::string("WIN16_SCRIPT: ") + script + ": " + why;
            return std::nullopt;
        }
    }
    if (o.headless && !o.script) {
        error = "the headless screen needs a script: set WIN16_SCRIPT to a file of timed commands";
        return std::nullopt;
    }
    if (!o.headless && o.script) {
        error = "WIN16_SCRIPT: scripts run on the headless screen only (WIN16_DISPLAY=headless)";
        return std::nullopt;
    }
    if (const char* trace = lookup(environment, "WIN16_TRACE")) o.tracePath = trace;
    if (const char* fail = lookup(environment, "WIN16_FAIL")) {
        FaultPlan check;
        if (!check.parse(fail, error)) return std::nullopt;
        o.faults = fail;
    }
    if (const char* pen = lookup(environment, "WIN16_PENWINDOWS")) {
        std::string v = pen;
        if (v != "0" && v != "1" && !v.empty()) {
            error = "WIN16_PENWINDOWS: expected 1 (the pen extension is present) or 0, got '" + v + "'";
            return std::nullopt;
        }
        o.penWindows = v == "1";
    }
    if (const char* scale = lookup(environment, "WIN16_SCALE")) {
        std::string v = scale;
        if (v.size() != 1 || v[0] < '1' || v[0] > '4') {
            error = "WIN16_SCALE: expected 1, 2, 3 or 4 (how many times the screen is enlarged), got '" + v + "'";
            return std::nullopt;
        }
        o.scale = v[0] - '0';
    }
    if (const char* monitor = lookup(environment, "WIN16_MONITOR")) o.monitor = monitor;
    if (const char* detach = lookup(environment, "WIN16_DETACH"); detach && *detach && std::strcmp(detach, "0") != 0 &&
                                                                    std::strcmp(detach, "1") != 0) {
        error = std::string("WIN16_DETACH: expected 1 (return once the screen is covered) or 0, got '") + detach + "'";
        return std::nullopt;
    }
    return o;
}

}  // namespace win16
