// Making and removing temporary test folders.
#include "support/temp_folder.h"

#include <unistd.h>

#include <random>

namespace tivoran::test {

// Names folders by process id, so that test processes running side by side keep apart. TempFolder
// adds a random number, drawn from one generator per process, and removes its tree when destroyed;
// keptFolder makes a single folder and leaves it.
TempFolder::TempFolder() {
    static std::mt19937_64 random{std::random_device{}()};
    path_ = std::filesystem::temp_directory_path() /
            ("tivoran-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // With an error code remove_all does not throw on a file it cannot remove.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

const std::filesystem::path& keptFolder() {
    static const std::filesystem::path made = [] {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("tivoran-test-kept-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return made;
}

}  // namespace tivoran::test
