// Failure pictures, named after the running test.
#include "support/failure_pictures.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "win16/display/png.h"

namespace tivoran::test {

// Builds a file stem from the running test's name and the label, and writes both pictures under
// it.
std::string writeFailurePictures(const win16::Framebuffer& actual, const win16::Framebuffer& expected,
                                 const std::string& label) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test ? test->test_suite_name() : "screen") + "." + (test ? test->name() : "check") +
                       "-" + label;
    // Names of parameterised tests contain slashes, as in Table/SolidFillsTest, which would be
    // taken for folders that do not exist.
    for (char& c : name)
        if (c == '/') c = '_';
    const std::string stem = (keptFolder() / name).string();
    std::string error;
    win16::writePngFile(stem + "-actual.png", actual, error);
    win16::writePngFile(stem + "-expected.png", expected, error);
    return stem;
}

}  // namespace tivoran::test
