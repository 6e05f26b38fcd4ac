// The headless screen's script: timed input and inspection commands, read and checked in full
// before the program starts, or built in C++ by tests.
//
//   at MS COMMAND ARGS      MS: virtual milliseconds since the start, never decreasing
//   key|keydown|keyup [SHIFT+][CTRL+][ALT+]NAME    NAME may be SHIFT, CTRL or ALT itself
//   type TEXT               the rest of the line after one blank, UTF-8, typed as ANSI
//   move X Y | click|down|up|dblclick X Y [left|right|middle] | wheel X Y up|down N
//   shot FILE | windows FILE | end
// Blank lines and lines starting with '#' are skipped. Coordinates may lie off the screen;
// they are clamped to it when the command is carried out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "win16/display/display.h"

namespace win16 {

// What a running script may ask of the platform besides input.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual const Framebuffer& screen() = 0;
    virtual std::string windowTree() = 0;
    // Runs a script's own code (a test's check) as the program's: its calls are traced and
    // failable as the program's calls are.
    virtual void runAsProgram(const std::function<void(ScriptHost&)>& code) = 0;
};

// A modifier key on its own has its flag set and its own code as `vk`.
struct KeyStroke {
    BYTE vk = 0;
    bool shift = false, ctrl = false, alt = false;
    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

struct KeyCommand {
    enum class Action { Press, Down, Up };
    Action action = Action::Press;
    KeyStroke key;
};
struct TypeCommand {
    std::string ansi;
};
struct MouseCommand {
    enum class Action { Move, Click, Down, Up, DoubleClick };
    Action action = Action::Move;
    Point pos;
    MouseButton button = MouseButton::Left;
};
// N notches of the mouse wheel with the pointer at X Y.
struct WheelCommand {
    Point pos;
    int notches = 0;  // positive: up
};
struct ShotCommand {
    std::filesystem::path file;
};
struct WindowsCommand {
    std::filesystem::path file;
};
struct EndCommand {};
// Lets an in-process test look at the platform at a moment of the run.
struct CallCommand {
    std::function<void(ScriptHost&)> function;
};

using ScriptAction = std::variant<KeyCommand, TypeCommand, MouseCommand, WheelCommand, ShotCommand,
                                  WindowsCommand, EndCommand, CallCommand>;

struct ScriptCommand {
    std::uint64_t time = 0;  // virtual milliseconds
    ScriptAction action;
    int line = 0;  // in the script file; 0 when built in C++
};

struct Script {
    std::vector<ScriptCommand> commands;
    class Builder;
};

// Bounds of a script: its size, a line's length, and its times, which the platform's 32-bit
// tick count (GetTickCount) must be able to reach.
constexpr std::size_t kScriptSizeLimit = 16u << 20;
constexpr std::size_t kScriptLineLimit = 64u << 10;
constexpr std::uint64_t kScriptTimeLimit = 0xFFFFFFFFu;

// Nothing and a message naming the line ("script line 7: unknown key name 'F13'") when the
// script is malformed or beyond the bounds.
std::optional<Script> parseScript(std::istream& in, std::string& error);

// One command in the script's own words, without "at MS": "key ALT+K", "click 10 20 right".
std::optional<ScriptAction> parseScriptCommand(std::string_view command, std::string& error);

// Builds a script in tests: Script::Builder().at(100, "key F1").at(200, [](ScriptHost& h) {...}).build().
// Throws std::invalid_argument for a malformed command or a time before the previous one.
class Script::Builder {
public:
    Builder& at(std::uint64_t ms, std::string_view command);
    Builder& at(std::uint64_t ms, std::function<void(ScriptHost&)> call);
    Builder& at(std::uint64_t ms, ScriptAction action);
    Script build() const { return script_; }

private:
    Script script_;
};

}  // namespace win16
