// Fuzz target: the headless script's parser. Any bytes give a script or one message line;
// a script's times never go back and stay within the platform's tick count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "win16/display/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    std::optional<win16::Script> script = win16::parseScript(in, error);
    if (!script) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::uint64_t last = 0;
    for (const win16::ScriptCommand& command : script->commands) {
        if (command.time < last || command.time > win16::kScriptTimeLimit || command.line < 1) std::abort();
        last = command.time;
    }
    return 0;
}
