// The profile file of a saver run, written before it starts and read after it: "control.ini"
// in the run's own profile folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/saver_run.h"

namespace tivoran::test {

inline std::filesystem::path profileFile(const SaverRun& run) { return run.options.profileDirectory / "control.ini"; }

inline void writeProfile(const SaverRun& run, const std::string& text) {
    std::filesystem::create_directories(run.options.profileDirectory);
    std::ofstream(profileFile(run), std::ios::binary) << text;
}

inline std::string readProfile(const SaverRun& run) { return readFile(profileFile(run)); }

// The keys of one section, in the order of the file.
inline std::vector<std::pair<std::string, std::string>> profileKeys(const SaverRun& run, const std::string& section) {
    std::istringstream in(readProfile(run));
    std::vector<std::pair<std::string, std::string>> keys;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inSection = line == "[" + section + "]";
            continue;
        }
        std::size_t eq = line.find('=');
        if (inSection && eq != std::string::npos) keys.push_back({line.substr(0, eq), line.substr(eq + 1)});
    }
    return keys;
}

// The value of one key as the file holds it; "(absent)" when there is no such line.
inline std::string profileValue(const SaverRun& run, const std::string& section, const std::string& key) {
    for (const auto& [k, v] : profileKeys(run, section))
        if (k == key) return v;
    return "(absent)";
}

}  // namespace tivoran::test
