// A test of the platform's profile calls on one real file, "control.ini" in a fresh folder:
// the calls with that file's name, and its bytes as they are on disk.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/saver_run.h"
#include "support/temp_folder.h"
#include "win16/windows.h"

namespace tivoran::test {

class ProfileFileTest : public testing::Test {
protected:
    void write(const std::string& content) { std::ofstream(file_, std::ios::binary) << content; }
    std::string read() const { return readFile(file_); }
    std::string getString(const char* section, const char* key, const char* fallback = "-", int size = 256) {
        char buffer[256];
        int n = GetPrivateProfileString(section, key, fallback, buffer, size, file_.c_str());
        EXPECT_EQ(n, int(std::strlen(buffer)));
        return buffer;
    }
    UINT getInt(const char* section, const char* key, int fallback = 77) {
        return GetPrivateProfileInt(section, key, fallback, file_.c_str());
    }
    BOOL put(const char* section, const char* key, const char* value) {
        return WritePrivateProfileString(section, key, value, file_.c_str());
    }
    // The files of the folder besides the profile and its lock: temporary files left behind.
    int strayFiles() const {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            n += name != "control.ini" && name != ".control.ini.lock";
        }
        return n;
    }

    TempFolder temp_;
    const std::filesystem::path& folder_ = temp_.path();
    std::string file_ = (folder_ / "control.ini").string();
};

}  // namespace tivoran::test
