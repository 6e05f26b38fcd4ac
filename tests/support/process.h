// Runs the saver's executable as a user would, with a chosen environment, and collects its
// exit status and what it wrote on stderr.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tivoran::test {

struct ProcessResult {
    int status = -1;
    std::string errors;
};

ProcessResult runSaverBinary(const std::vector<std::string>& args, const std::map<std::string, std::string>& env);

}  // namespace tivoran::test
