// A Wayland compositor of a test's own: sway with headless outputs, the system's own or one in a
// Debian 13 root (scripts/wayland_root.sh says which), in a mount namespace, with its tools as clients.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "win16/display/framebuffer.h"

namespace tivoran::test {

// An output of the compositor, in pixels of its picture (declared out of the class, whose
// constructor's default argument needs it complete).
struct HeadlessOutput {
    int width = 640, height = 480;
    int scale = 1;
};

class HeadlessSway {
public:
    using Output = HeadlessOutput;

    // The root the tests run sway in (/ for the system's own); nothing and a reason when it is
    // not there.
    static std::optional<std::filesystem::path> root(std::string& whyNot);

    // Starts sway in the root with `outputs` (HEADLESS-1, HEADLESS-2, ...) placed side by side,
    // and `background` (a "#RRGGBB" or a PNG file on the host) as the desktop picture of every
    // output; ready for clients when running() is true. Its runtime folder lies under `folder`.
    HeadlessSway(const std::filesystem::path& folder, std::vector<Output> outputs = {Output{}},
                 std::string background = "#336699");
    ~HeadlessSway();  // ends sway and everything started in its namespace
    HeadlessSway(const HeadlessSway&) = delete;
    HeadlessSway& operator=(const HeadlessSway&) = delete;

    bool running() const;
    // What a client on the host needs in its environment: XDG_RUNTIME_DIR, WAYLAND_DISPLAY.
    std::map<std::string, std::string> clientEnv() const;

    // Runs a program of the root (grim, wtype, wlrctl, swaymsg, swaylock, ...) as a client of
    // this sway, to its end; its exit status (-1: not ended within `limit`), its stdout in
    // `output` when given.
    int run(std::vector<std::string> command, std::string* output = nullptr,
            std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Starts such a program in the background (e.g. swaylock).
    std::unique_ptr<ChildProcess> start(std::vector<std::string> command);

    // What the output shows now (grim [-o NAME]); nothing when grim failed.
    std::optional<win16::Framebuffer> screenshot(const std::string& output = "");
    bool type(const std::string& text);        // wtype TEXT
    bool key(const std::string& keysym);       // wtype -k KEYSYM
    bool movePointer(int dx, int dy);          // wlrctl pointer move DX DY
    bool swaymsg(const std::string& command);  // e.g. "create_output", "output HEADLESS-2 pos 640 0"
    void kill();                               // SIGKILL of the compositor, as when it crashes
    // What went wrong in starting, and what sway wrote on stderr, for the message of a failed check.
    std::string log() const;
    // The runtime folder as the root's programs see it (the host's is clientEnv()'s).
    std::string runtimeInRoot() const;

private:
    // The command line that runs `command` in sway's mount namespace and root.
    std::vector<std::string> inRoot(std::vector<std::string> command) const;
    // Kills every process left in sway's mount namespace, which ends the namespace and its mounts.
    void endNamespace();

    std::filesystem::path folder_, runtime_, root_;
    std::unique_ptr<ChildProcess> sway_;
    // Keeps a pointer and a keyboard plugged into the seat (tests/helpers/input_devices.cpp).
    std::unique_ptr<ChildProcess> devices_;
    std::string display_, ipcSocket_, namespace_, failure_;
    int namespaceHold_ = -1;
    int toolRuns_ = 0;
    bool running_ = false;
};

}  // namespace tivoran::test
