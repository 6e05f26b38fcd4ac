// The platform's folders are floors: a file includes from its own floor and those below it,
// never from one above, so a change to a lower floor is all that a higher one builds on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// From the ground up; win16/include/ (the program's API header) is below them all.
// guard/ is a program of its own on the display's X11 parts, which the floors keep it to.
const std::string kFloors[] = {"include", "base",    "display", "guard", "task", "kernel",
                               "resources", "gdi", "user", "commdlg", "help", "runtime"};

// The floor of a folder under win16/; a header outside every floor ("win16/windows.h") is the API's.
long floorOf(const std::string& folder) {
    const auto* found = std::find(std::begin(kFloors), std::end(kFloors), folder);
    return found == std::end(kFloors) ? 0 : found - std::begin(kFloors);
}

TEST(Floors, EveryIncludeRunsDownTheFloors) {
    const fs::path win16 = fs::path(TIVORAN_SOURCE_DIR) / "win16";
    const std::regex include(R"(^\s*#\s*include\s*"win16/(\w+)/)");
    std::ostringstream upward;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(win16)) {
        if (!entry.is_regular_file()) continue;
        const std::string folder = fs::relative(entry.path(), win16).begin()->string();
        if (std::find(std::begin(kFloors), std::end(kFloors), folder) == std::end(kFloors)) {
            ADD_FAILURE() << "win16/" << folder << " is on no floor: give it one in kFloors";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        int number = 0;
        std::smatch match;
        for (std::string line; std::getline(in, line);)
            if (++number, std::regex_search(line, match, include) && floorOf(match[1]) > floorOf(folder))
                upward << fs::relative(entry.path(), win16).string() << ":" << number << ": " << line << "\n";
    }
    EXPECT_EQ(upward.str(), "") << "a lower floor includes a higher one";
}

}  // namespace
