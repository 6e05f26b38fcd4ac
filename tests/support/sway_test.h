// The fixture of tests on a headless sway of their own: skipped when the Debian 13 root could
// not be made on this machine, failed in CI (CI=true), where it must be there.
#pragma once

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace tivoran::test {

class SwayTest : public ::testing::Test {
protected:
    void SetUp() override;
    TempFolder folder;
};

}  // namespace tivoran::test
