// Sway runs chrooted in the root, in a mount namespace of its own that puts a tmpfs on the
// root's /tmp and the runtime folder (a folder of the test) on /tmp/run, or, as the system's own
// sway, in a namespace that mounts nothing; the tools join that namespace and sway's root with
// nsenter, and host clients reach the same sockets through the runtime folder.
#include "support/headless_sway.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <span>
#include <sstream>

#include "support/screen_check.h"
#include "support/wait_until.h"
#include "win16/display/png.h"

namespace tivoran::test {

namespace fs = std::filesystem;

namespace {

// Where the runtime folder is seen inside a root made for sway.
constexpr const char* kRuntimeInRoot = "/tmp/run";
// What scripts/wayland_root.sh writes into a root once it is complete.
constexpr const char* kStamp = ".tivoran-wayland-root";
// inRoot hands this to env -i, which starts from an empty environment, so that the tools are
// looked up in the folders of the root and not by the host's PATH.
constexpr const char* kToolPath = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";

// A cursor theme whose pointer is one transparent pixel: sway draws its cursor into the
// picture that screenshots take, and a test compares every pixel.
void writeInvisibleCursor(const fs::path& folder) {
    const fs::path cursors = folder / "invisible" / "cursors";
    fs::create_directories(cursors);
    // The size has to agree with the 24 in the xcursor_theme line of sway.conf.
    constexpr std::uint32_t kImage = 0xfffd0002, kSize = 24;
    const std::uint32_t words[] = {0x72756358 /* "Xcur" */, 16, 0x10000, 1,    kImage, kSize, 28,
                                   36, kImage, kSize, 1, 1, 1, 0, 0, 0, 0 /* the pixel */};
    for (const char* name : {"default", "left_ptr"}) {
        // The words are written low byte first whatever the host's byte order: 16 becomes the
        // bytes 10 00 00 00 in hexadecimal.
        std::ofstream file(cursors / name, std::ios::binary);
        for (std::uint32_t w : words)
            for (int shift = 0; shift < 32; shift += 8) file.put(char((w >> shift) & 0xFF));
    }
}

std::string slurp(const fs::path& file) {
    // A file that is missing reads as empty text, so log() works even before sway has written
    // anything.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool allOf(const win16::Framebuffer& screen, std::uint32_t color) {
    return countPixels(screen, color) == screen.width() * screen.height();
}

}  // namespace

std::optional<fs::path> HeadlessSway::root(std::string& whyNot) {
    if (const char* missing = std::getenv("TIVORAN_WAYLAND_ROOT_MISSING"); missing && *missing) {
        whyNot = missing;
        return std::nullopt;
    }
    const char* root = std::getenv("TIVORAN_WAYLAND_ROOT");
    if (!root || !*root) {
        whyNot = "TIVORAN_WAYLAND_ROOT is not set (scripts/test.sh sets it: / for the system's sway, or the "
                 "Debian 13 root it makes)";
        return std::nullopt;
    }
    if (fs::path(root) != "/" && !fs::exists(fs::path(root) / kStamp)) {
        whyNot = std::string(root) + " is not a finished root of scripts/wayland_root.sh";
        return std::nullopt;
    }
    if (::geteuid() != 0) {
        whyNot = "sway runs chrooted in its own mount namespace, which needs root";
        return std::nullopt;
    }
    return fs::path(root);
}

HeadlessSway::HeadlessSway(const fs::path& folder, std::vector<Output> outputs, std::string background)
    : folder_(folder), runtime_(folder / "wayland-runtime") {
    auto root = HeadlessSway::root(failure_);
    if (!root || outputs.empty()) return;
    root_ = *root;
    // Sockets of an earlier sway of the same test would pass for this one's.
    fs::remove_all(runtime_);
    fs::create_directories(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);
    writeInvisibleCursor(runtime_ / "cursors");

    std::ostringstream config;
    config << "xwayland disable\n"
           << "seat * xcursor_theme invisible 24\n";
    const bool plainColor = std::regex_match(background, std::regex("#[0-9A-Fa-f]{6}"));
    if (plainColor) {
        config << "output * bg " << background << " solid_color\n";
    } else {
        fs::copy_file(background, runtime_ / "background.png", fs::copy_options::overwrite_existing);
        config << "output * bg " << runtimeInRoot() << "/background.png fill\n";
    }
    int x = 0;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const Output& o = outputs[i];
        config << "output HEADLESS-" << i + 1 << " resolution " << o.width << "x" << o.height << " position " << x
               << " 0 scale " << o.scale << "\n";
        x += o.width / o.scale;
    }
    std::ofstream(runtime_ / "sway.conf") << config.str();

    sway_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"unshare", "--mount", "--propagation", "private", "sh",
                                 TIVORAN_SOURCE_DIR "/scripts/sway_in_root.sh", root_.string(), runtime_.string(),
                                 std::to_string(outputs.size())},
        std::map<std::string, std::string>{});
    if (!sway_->started()) return;
    failure_ = "sway made no sockets within 10 s";
    const bool sockets = waitUntil(
        [&] {
            for (const auto& entry : fs::directory_iterator(runtime_)) {
                const std::string name = entry.path().filename().string();
                if (entry.is_socket() && name.starts_with("wayland-")) display_ = name;
                if (entry.is_socket() && name.starts_with("sway-ipc.")) ipcSocket_ = name;
            }
            return !display_.empty() && !ipcSocket_.empty();
        },
        std::chrono::seconds(10));
    if (!sockets) return;
    // Held open, the namespace outlives its processes, so that its number is not given to
    // another one (of a test beside this) while the last of them are being killed.
    const std::string mountNamespace = "/proc/" + std::to_string(sway_->pid()) + "/ns/mnt";
    namespaceHold_ = ::open(mountNamespace.c_str(), O_RDONLY | O_CLOEXEC);
    namespace_ = fs::read_symlink(mountNamespace).string();

    devices_ = std::make_unique<ChildProcess>(std::vector<std::string>{TIVORAN_INPUT_DEVICES}, clientEnv());
    if (!waitUntil([&] { return devices_->errors().find("ready") != std::string::npos; }, std::chrono::seconds(10))) {
        failure_ = "the input devices did not plug in: " + devices_->errors();
        return;
    }
    failure_.clear();
    running_ = true;

    // Up when every output shows something other than the black of an output with nothing on it.
    if (plainColor && background == "#000000") return;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const std::string name = "HEADLESS-" + std::to_string(i + 1);
        waitUntil(
            [&] {
                auto shot = screenshot(name);
                return shot && !allOf(*shot, 0);
            },
            std::chrono::seconds(10));
    }
}

HeadlessSway::~HeadlessSway() {
    // The input devices go while sway is still there; sway then gets two seconds to end by itself.
    // After kill() or a failed start running_ is false and the polite signal is left out.
    devices_.reset();
    if (sway_ && running_) {
        sway_->signal(SIGTERM);
        sway_->waitFor(std::chrono::seconds(2));
    }
    // A signal to sway_ reaches one process, while others may still be running in the namespace.
    endNamespace();
}

void HeadlessSway::endNamespace() {
    // The namespace was never opened, so there is no name to look for.
    if (namespaceHold_ < 0) return;
    // Until a pass finds none: one that was forking as the last pass went by is caught by the next.
    waitUntil(
        [&] {
            bool found = false;
            for (const auto& entry : fs::directory_iterator("/proc")) {
                const std::string pid = entry.path().filename().string();
                // A process may end between the listing and this read; the error then gives an
                // empty path, which does not match.
                std::error_code error;
                // Just folders named by digits are processes. Others, such as "self", are passed
                // over before stoi could throw on them.
                if (pid.find_first_not_of("0123456789") != std::string::npos ||
                    fs::read_symlink(entry.path() / "ns" / "mnt", error).string() != namespace_)
                    continue;
                ::kill(std::stoi(pid), SIGKILL);
                // A pass that killed something does not count as the last one, so another follows.
                found = true;
            }
            return !found;
        },
        std::chrono::seconds(5));
    ::close(namespaceHold_);
}

std::string HeadlessSway::log() const { return failure_ + "\n" + slurp(runtime_ / "sway.log"); }

bool HeadlessSway::running() const { return running_; }

std::map<std::string, std::string> HeadlessSway::clientEnv() const {
    // For programs on the host, hence the folder's own path; tools in the root get /tmp/run from
    // inRoot.
    return {{"XDG_RUNTIME_DIR", runtime_.string()}, {"WAYLAND_DISPLAY", display_}};
}

std::string HeadlessSway::runtimeInRoot() const { return root_ == "/" ? runtime_.string() : kRuntimeInRoot; }

std::vector<std::string> HeadlessSway::inRoot(std::vector<std::string> command) const {
    std::vector<std::string> argv{"nsenter",
                                  "--target",
                                  std::to_string(sway_->pid()),
                                  "--mount",
                                  // Sway's own root, whatever the root of the namespace is.
                                  "--root",
                                  "env",
                                  "-i",
                                  kToolPath,
                                  "HOME=" + runtimeInRoot(),
                                  // wtype reads its text as the locale's multibyte characters.
                                  "LC_ALL=C.UTF-8",
                                  "XDG_RUNTIME_DIR=" + runtimeInRoot(),
                                  "WAYLAND_DISPLAY=" + display_,
                                  "SWAYSOCK=" + runtimeInRoot() + "/" + ipcSocket_};
    argv.insert(argv.end(), std::make_move_iterator(command.begin()), std::make_move_iterator(command.end()));
    return argv;
}

int HeadlessSway::run(std::vector<std::string> command, std::string* output, std::chrono::milliseconds limit) {
    if (!running_) return -1;
    std::vector<std::string> argv = inRoot(std::move(command));
    // The counter gives each run a file of its own.
    const fs::path stdoutFile = folder_ / ("tool-output-" + std::to_string(++toolRuns_));
    // ChildProcess sends stdout to /dev/null, so a shell redirects it to a file. It stands before
    // nsenter and therefore opens the host's path. $1 is that file, and shift leaves the command;
    // exec keeps the pid, so a kill after the limit hits the command and not a shell around it.
    if (output) argv.insert(argv.begin(), {"sh", "-c", "out=$1; shift; exec \"$@\" >\"$out\"", "sh", stdoutFile.string()});
    const int status = runToEnd(argv, {}, limit);
    if (output) {
        *output = slurp(stdoutFile);
        fs::remove(stdoutFile);
    }
    return status;
}

std::unique_ptr<ChildProcess> HeadlessSway::start(std::vector<std::string> command) {
    // Callers must be ready for null here. Otherwise they own the process, and dropping it kills
    // it.
    if (!running_) return nullptr;
    return std::make_unique<ChildProcess>(inRoot(std::move(command)), std::map<std::string, std::string>{});
}

std::optional<win16::Framebuffer> HeadlessSway::screenshot(const std::string& output) {
    std::vector<std::string> grim{"grim"};
    // Without a name grim takes the outputs together in one picture; "-" sends the PNG to stdout,
    // where run() collects it.
    if (!output.empty()) grim.insert(grim.end(), {"-o", output});
    grim.push_back("-");
    std::string png, error;
    if (run(grim, &png) != 0) return std::nullopt;
    auto picture = win16::decodePng(std::span(reinterpret_cast<const unsigned char*>(png.data()), png.size()), error);
    if (!picture) return std::nullopt;
    return screenOf(*picture);
}

bool HeadlessSway::type(const std::string& text) { return run({"wtype", text}) == 0; }

// Takes the name of a key, such as Escape, where type() would write those letters.
bool HeadlessSway::key(const std::string& keysym) { return run({"wtype", "-k", keysym}) == 0; }

bool HeadlessSway::movePointer(int dx, int dy) {
    // The distance is relative to where the pointer stands.
    return run({"wlrctl", "pointer", "move", std::to_string(dx), std::to_string(dy)}) == 0;
}

// Finds sway by the SWAYSOCK that inRoot sets.
bool HeadlessSway::swaymsg(const std::string& command) { return run({"swaymsg", command}) == 0; }

void HeadlessSway::kill() {
    if (!sway_ || !running_) return;
    // From here on the tools return at once instead of waiting for a dead sway. What is left in
    // the namespace is ended by the destructor.
    running_ = false;
    sway_->signal(SIGKILL);
    sway_->waitFor(std::chrono::seconds(5));
}

}  // namespace tivoran::test
