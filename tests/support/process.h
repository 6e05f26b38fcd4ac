// Runs the programs' executables as a user would, with a chosen environment, and collects the
// exit status and what they wrote on stderr.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tivoran::test {

struct ProcessResult {
    int status = -1;
    std::string errors;
};

// Runs `binary` with `args` and only `env` (and HOME when `env` has none) to its end.
ProcessResult runBinary(const std::string& binary, const std::vector<std::string>& args,
                        const std::map<std::string, std::string>& env);
ProcessResult runSaverBinary(const std::vector<std::string>& args, const std::map<std::string, std::string>& env);

// In a forked child: replaces it by `binary` with `args` and only `env` (and HOME when `env`
// has none); exits with 127 when that fails.
[[noreturn]] void execBinary(const std::string& binary, const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& env);

}  // namespace tivoran::test
