// The profile file of a saver run, written before it starts and read after it: "control.ini"
// in the run's own profile folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "support/saver_run.h"

namespace tivoran::test {

inline std::filesystem::path profileFile(const SaverRun& run) { return run.options.profileDirectory / "control.ini"; }

inline void writeProfile(const SaverRun& run, const std::string& text) {
    std::filesystem::create_directories(run.options.profileDirectory);
    std::ofstream(profileFile(run), std::ios::binary) << text;
}

inline std::string readProfile(const SaverRun& run) { return readFile(profileFile(run)); }

}  // namespace tivoran::test
