// Steps of a script, one after the other in virtual time.
#include "support/script_steps.h"

namespace tivoran::test {

ScriptSteps& ScriptSteps::then(const std::string& command) {
    builder_.at(time_ += 10, command);
    return *this;
}

ScriptSteps& ScriptSteps::then(std::initializer_list<std::string> commands) {
    for (const std::string& c : commands) then(c);
    return *this;
}

ScriptSteps& ScriptSteps::then(const std::vector<std::string>& commands) {
    for (const std::string& c : commands) then(c);
    return *this;
}

ScriptSteps& ScriptSteps::then(std::function<void(win16::ScriptHost&)> check) {
    builder_.at(time_ += 10, std::move(check));
    return *this;
}

}  // namespace tivoran::test
