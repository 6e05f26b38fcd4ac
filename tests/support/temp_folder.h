// A fresh folder under the system's temporary directory for one test, removed afterwards; and
// one per test process that stays, for what a failed test leaves to be looked at.
#pragma once

#include <filesystem>
#include <string>

namespace tivoran::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Made on first use, kept after the run.
const std::filesystem::path& keptFolder();

}  // namespace tivoran::test
