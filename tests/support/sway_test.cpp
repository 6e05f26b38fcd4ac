// Skipping, or failing in CI, before a test that needs the root runs.
#include "support/sway_test.h"

#include <cstdlib>
#include <string>

#include "support/headless_sway.h"

namespace tivoran::test {

void SwayTest::SetUp() {
    std::string whyNot;
    if (HeadlessSway::root(whyNot)) return;
    if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true") GTEST_FAIL() << whyNot;
    GTEST_SKIP() << whyNot;
}

}  // namespace tivoran::test
