// Making and removing temporary test folders.
#include "support/temp_folder.h"

#include <unistd.h>

#include <random>

namespace tivoran::test {

TempFolder::TempFolder() {
    static std::mt19937_64 random{std::random_device{}()};
    path_ = std::filesystem::temp_directory_path() /
            ("tivoran-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tivoran::test
