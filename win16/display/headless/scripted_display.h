// The headless screen driven by a script: its commands give input at their virtual times and
// let the run be looked at (a shot of the screen, the window tree, a test's own code).
#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>

#include "win16/display/headless/headless_display.h"
#include "win16/display/headless/headless_keyboard.h"
#include "win16/display/headless/script.h"

namespace win16 {

class ScriptedDisplay : public HeadlessDisplay {
public:
    // `host` is where 'shot' and 'windows' read the screen and the window tree, and what a
    // test's callbacks get.
    ScriptedDisplay(int width, int height, Framebuffer desktop, std::time_t start, Script script, ScriptHost& host);

    // Delivers what is due first: returns at a deadline that comes no later than the next
    // command; otherwise carries out that one command. Throws RunStopped (status 3) when the
    // program waits after the script is done, and (status 2) when a command cannot be done.
    void wait(std::optional<std::uint64_t> deadline, InputEvents& events) override;

private:
    void carryOut(const ScriptCommand& command, InputEvents& events);
    void mouse(const MouseCommand& command, InputEvents& events);
    void wheel(const WheelCommand& command, InputEvents& events);
    void writeFile(const ScriptCommand& command, const std::filesystem::path& file, const std::string& text);

    Script script_;
    std::size_t next_ = 0;  // the next command to carry out
    HeadlessKeyboard keyboard_;
    ScriptHost& host_;
};

}  // namespace win16
