// Tests write only under the folder TempFolder makes for them: no test, and no script a test
// runs, names a place of its own in the system's temporary directory, which a fresh machine
// lacks and parallel runs would share.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The places that reach the temporary directory by name; only temp_folder.cpp may, and the
// Wayland harness, whose /tmp is the compositor root's own, a tmpfs of its mount namespace.
const std::regex kNamesTheTemporaryDirectory(R"((^|[^\w.])/tmp\b|temp_directory_path|getenv\("TMPDIR"\))");

TEST(FixedPaths, OnlyTempFolderNamesTheTemporaryDirectory) {
    const fs::path tests = fs::path(TIVORAN_SOURCE_DIR) / "tests";
    const fs::path allowed[] = {tests / "support" / "temp_folder.cpp", tests / "support" / "headless_sway.cpp",
                                tests / "fixed_paths_test.cpp"};
    std::ostringstream found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tests)) {
        if (!entry.is_regular_file() || std::find(std::begin(allowed), std::end(allowed), entry.path()) != std::end(allowed))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        int number = 0;
        for (std::string line; std::getline(in, line);)
            if (++number, std::regex_search(line, kNamesTheTemporaryDirectory))
                found << fs::relative(entry.path(), tests).string() << ":" << number << ": " << line << "\n";
    }
    EXPECT_EQ(found.str(), "") << "use the test's TempFolder (tests/support/temp_folder.h) instead";
}

}  // namespace
