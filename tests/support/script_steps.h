// A headless script written as a user's session: each step 10 virtual milliseconds after the
// one before, so a test reads as the keys, clicks and checks in their order.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "win16/display/headless/script.h"

namespace tivoran::test {

class ScriptSteps {
public:
    ScriptSteps& then(const std::string& command);
    ScriptSteps& then(std::initializer_list<std::string> commands);
    ScriptSteps& then(const std::vector<std::string>& commands);
    ScriptSteps& then(std::function<void(win16::ScriptHost&)> check);
    win16::Script build() const { return builder_.build(); }

private:
    win16::Script::Builder builder_;
    std::uint64_t time_ = 0;
};

}  // namespace tivoran::test
