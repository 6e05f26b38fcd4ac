// The headless screen's clock and script runner. Time moves only when the program waits: to
// the next timer deadline when it comes no later than the next command, else to that command,
// which is carried out alone, so the program settles after each one.
#include "win16/display/headless/headless_display.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "win16/display/png.h"
#include "win16/runtime/trace.h"

namespace win16 {
namespace {

std::string where(const ScriptCommand& command) {
    return command.line ? "script line " + std::to_string(command.line) + ": "
                        : "script command at " + std::to_string(command.time) + " ms: ";
}

}  // namespace

HeadlessDisplay::HeadlessDisplay(int width, int height, Framebuffer desktop, std::time_t start, Script script)
    : width_(width),
      height_(height),
      desktop_(std::move(desktop)),
      start_(start),
      script_(std::move(script)),
      pointer_{width / 2, height / 2} {}

void HeadlessDisplay::captureDesktop(Framebuffer& screen) { repaintDesktop(screen, screen.bounds()); }

void HeadlessDisplay::repaintDesktop(Framebuffer& screen, const Rect& area) {
    const Rect r = area.intersect(screen.bounds()).intersect(desktop_.bounds());
    for (int y = r.top; y < r.bottom; ++y) std::copy(desktop_.row(y) + r.left, desktop_.row(y) + r.right, screen.row(y) + r.left);
}

void HeadlessDisplay::present(const Framebuffer&, const Region& damaged) {
    presentedRects_ += damaged.rects().size();
}

void HeadlessDisplay::wait(std::optional<std::uint64_t> deadline, InputEvents& events) {
    if (next_ == script_.commands.size()) {
        if (deadline && *deadline <= now_) return;  // what is due now still comes first
        throw RunStopped{3, "the script is done at " + std::to_string(now_) + " ms but the program still runs"};
    }
    const ScriptCommand& command = script_.commands[next_];
    if (deadline && *deadline <= command.time) {
        now_ = std::max(now_, *deadline);
        return;
    }
    now_ = std::max(now_, command.time);
    ++next_;
    carryOut(command, events);
}

void HeadlessDisplay::carryOut(const ScriptCommand& command, InputEvents& events) {
    std::visit(
        [&](const auto& action) {
            using T = std::decay_t<decltype(action)>;
            if constexpr (std::is_same_v<T, KeyCommand>) {
                switch (action.action) {
                case KeyCommand::Action::Press: keyboard_.press(action.key, events); break;
                case KeyCommand::Action::Down: keyboard_.down(action.key, events); break;
                case KeyCommand::Action::Up: keyboard_.up(action.key, events); break;
                }
            } else if constexpr (std::is_same_v<T, TypeCommand>) {
                HeadlessKeyboard::type(action.ansi, events);
            } else if constexpr (std::is_same_v<T, MouseCommand>) {
                mouse(action, events);
            } else if constexpr (std::is_same_v<T, WheelCommand>) {
                wheel(action, events);
            } else if constexpr (std::is_same_v<T, ShotCommand>) {
                std::string error;
                if (!writePngFile(action.file, host(command).screen(), error))
                    throw RunStopped{2, where(command) + "shot: " + error};
            } else if constexpr (std::is_same_v<T, WindowsCommand>) {
                writeFile(command, action.file, host(command).windowTree());
            } else if constexpr (std::is_same_v<T, EndCommand>) {
                next_ = script_.commands.size();
                throw RunStopped{3, where(command) + "the script ends at " + std::to_string(now_) +
                                        " ms but the program still runs"};
            } else {
                // A test's own code runs here: its calls are the program's.
                ProgramCallback program;
                action.function(host(command));
            }
        },
        command.action);
}

// Every mouse command moves the pointer first when it is elsewhere, and only then, as a mouse
// sends no movement when it has not moved.
Point HeadlessDisplay::movePointer(Point to, InputEvents& events) {
    const Point target = clamped(to);
    if (target != pointer_) {
        pointer_ = target;
        events.push_back(InputEvent::mouse(InputEvent::Kind::MouseMove, target));
    }
    return target;
}

void HeadlessDisplay::mouse(const MouseCommand& command, InputEvents& events) {
    using Kind = InputEvent::Kind;
    const Point target = movePointer(command.pos, events);
    auto button = [&](Kind kind) { events.push_back(InputEvent::mouse(kind, target, command.button)); };
    switch (command.action) {
    case MouseCommand::Action::Move: break;
    case MouseCommand::Action::Down: button(Kind::ButtonDown); break;
    case MouseCommand::Action::Up: button(Kind::ButtonUp); break;
    case MouseCommand::Action::DoubleClick:
        button(Kind::ButtonDown), button(Kind::ButtonUp);
        [[fallthrough]];
    case MouseCommand::Action::Click: button(Kind::ButtonDown), button(Kind::ButtonUp); break;
    }
}

void HeadlessDisplay::wheel(const WheelCommand& command, InputEvents& events) {
    events.push_back(InputEvent::wheel(movePointer(command.pos, events), command.notches));
}

void HeadlessDisplay::writeFile(const ScriptCommand& command, const std::filesystem::path& file,
                                const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out << text;
    if (out) out.close();
    if (!out) throw RunStopped{2, where(command) + "windows: " + file.string() + ": " + std::strerror(errno)};
}

ScriptHost& HeadlessDisplay::host(const ScriptCommand& command) {
    if (!host_) throw RunStopped{2, where(command) + "the headless screen has no platform to look at"};
    return *host_;
}

Point HeadlessDisplay::clamped(Point p) const {
    return {std::clamp(p.x, 0, std::max(0, width_ - 1)), std::clamp(p.y, 0, std::max(0, height_ - 1))};
}

}  // namespace win16
