// The script runner. Time moves only when the program waits: to the next timer deadline when it
// comes no later than the next command, else to that command, which is carried out alone, so
// the program settles after each one.
#include "win16/display/headless/scripted_display.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "win16/display/png.h"

namespace win16 {
namespace {

std::string where(const ScriptCommand& command) {
    return command.line ? "script line " + std::to_string(command.line) + ": "
                        : "script command at " + std::to_string(command.time) + " ms: ";
}

}  // namespace

// The script is moved in and kept, but the host is held by reference, so it must outlive the
// display.
ScriptedDisplay::ScriptedDisplay(int width, int height, Framebuffer desktop, std::time_t start, Script script,
                                 ScriptHost& host)
    : HeadlessDisplay(width, height, std::move(desktop), start), script_(std::move(script)), host_(host) {}

// One call either reaches a deadline or carries out one command. With the next command at 80, a
// deadline of 50 moves time to 50 and returns without events; a following call with deadline 100
// moves to 80 and carries the command out. On a tie the deadline wins and the command waits for
// the next call.
void ScriptedDisplay::wait(std::optional<std::uint64_t> deadline, InputEvents& events) {
    if (next_ == script_.commands.size()) {
        // A deadline still ahead does not count here, so a program that keeps setting timers ends
        // with the script instead of running on.
        if (deadline && *deadline <= now()) return;  // what is due now still comes first
        throw RunStopped{3, "the script is done at " + std::to_string(now()) + " ms but the program still runs"};
    }
    const ScriptCommand& command = script_.commands[next_];
    if (deadline && *deadline <= command.time) {
        advanceTo(*deadline);
        return;
    }
    advanceTo(command.time);
    // Counted before the command runs: carryOut() may throw or run a test's code, and a wait()
    // reached from there must not find the same command again.
    ++next_;
    carryOut(command, events);
}

void ScriptedDisplay::carryOut(const ScriptCommand& command, InputEvents& events) {
    // The last branch takes whatever type the others leave, so a new command type needs its own
    // branch above it.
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
                if (!writePngFile(action.file, host_.screen(), error))
                    throw RunStopped{2, where(command) + "shot: " + error};
            } else if constexpr (std::is_same_v<T, WindowsCommand>) {
                writeFile(command, action.file, host_.windowTree());
            } else if constexpr (std::is_same_v<T, EndCommand>) {
                // Drops the commands after the end, so a further wait() finds the script done.
                next_ = script_.commands.size();
                throw RunStopped{3, where(command) + "the script ends at " + std::to_string(now()) +
                                        " ms but the program still runs"};
            } else {
                host_.runAsProgram(action.function);
            }
        },
        command.action);
}

// Every mouse command moves the pointer first when it is elsewhere.
void ScriptedDisplay::mouse(const MouseCommand& command, InputEvents& events) {
    using Kind = InputEvent::Kind;
    const Point target = movePointer(command.pos, events);
    // Button events carry the point that movePointer() returned, not the one written in the
    // command.
    auto button = [&](Kind kind) { events.push_back(InputEvent::mouse(kind, target, command.button)); };
    switch (command.action) {
    case MouseCommand::Action::Move: break;
    case MouseCommand::Action::Down: button(Kind::ButtonDown); break;
    case MouseCommand::Action::Up: button(Kind::ButtonUp); break;
    case MouseCommand::Action::DoubleClick:
        // Falls into the single click, which makes down, up, down, up, all at the same virtual
        // time.
        button(Kind::ButtonDown), button(Kind::ButtonUp);
        [[fallthrough]];
    case MouseCommand::Action::Click: button(Kind::ButtonDown), button(Kind::ButtonUp); break;
    }
}

void ScriptedDisplay::wheel(const WheelCommand& command, InputEvents& events) {
    // The argument is evaluated before the push, so whatever movePointer() adds to the events
    // comes ahead of the wheel.
    events.push_back(InputEvent::wheel(movePointer(command.pos, events), command.notches));
}

void ScriptedDisplay::writeFile(const ScriptCommand& command, const std::filesystem::path& file,
                                const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out << text;
    // Closing flushes the buffer, so a write that fails only then still shows in the check below.
    if (out) out.close();
    if (!out) throw RunStopped{2, where(command) + "windows: " + file.string() + ": " + std::strerror(errno)};
}

}  // namespace win16
