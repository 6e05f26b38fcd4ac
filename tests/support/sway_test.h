// The fixture of tests on a headless sway of their own: skipped when this machine has neither a
// sway with the session lock nor the Debian 13 root with one, failed in CI (CI=true), where it
// must be there.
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
