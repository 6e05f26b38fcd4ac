// Where profile files live when WIN16_DIR does not say: the XDG rule, which ignores a relative
// XDG_CONFIG_HOME, then the home folder; without any, a saver run still locks on defaults.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "win16/runtime/session.h"

namespace {

// Checks by table which profile folder readEnvironment settles on. Each row's variables are passed
// with the X11 display asked for, and the outcome is either a refusal that names WIN16_DIR or
// options whose profileDirectory equals the row's folder. Several rows come in pairs that differ
// only in saverRun, to show that the same lack of a folder ends a dialog run but not a saver run.
struct FolderCase {
    const char* name;
    std::vector<std::string> variables;
    const char* folder;  // nullptr: the run does not start; empty: it runs with no folder
    // Rows that leave this off describe a dialog run.
    bool saverRun = false;
};

class ProfileFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProfileFolderTest, FollowsTheXdgRule) {
    std::vector<std::string> variables = GetParam().variables;
    variables.push_back("WIN16_DISPLAY=x11");  // no script needed
    std::vector<char*> environment;
    for (std::string& v : variables) environment.push_back(v.data());
    environment.push_back(nullptr);
    std::string error;
    std::optional<win16::SessionOptions> options = win16::readEnvironment(environment.data(), error, GetParam().saverRun);
    // Has to come before the comparison below, which would otherwise build a path from a null
    // pointer.
    if (!GetParam().folder) {
        EXPECT_FALSE(options);
        EXPECT_NE(error.find("WIN16_DIR: not set"), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->profileDirectory.string(), GetParam().folder);
}

// Only XDG_CONFIG_HOME has to be absolute: x is passed over for /h/.config/win16, while
// WIN16_DIR=p is kept as p. An absolute /x gets win16 appended without .config, and empty
// variables count as unset.
INSTANTIATE_TEST_SUITE_P(
    Table, ProfileFolderTest,
    ::testing::Values(FolderCase{"Win16DirFirst", {"WIN16_DIR=/p", "XDG_CONFIG_HOME=/x", "HOME=/h"}, "/p"},
                      FolderCase{"RelativeWin16DirAsGiven", {"WIN16_DIR=p", "HOME=/h"}, "p"},
                      FolderCase{"AbsoluteXdg", {"XDG_CONFIG_HOME=/x", "HOME=/h"}, "/x/win16"},
                      FolderCase{"RelativeXdgIgnored", {"XDG_CONFIG_HOME=x", "HOME=/h"}, "/h/.config/win16"},
                      FolderCase{"DotXdgIgnored", {"XDG_CONFIG_HOME=./x", "HOME=/h"}, "/h/.config/win16"},
                      FolderCase{"EmptyXdgIgnored", {"XDG_CONFIG_HOME=", "HOME=/h"}, "/h/.config/win16"},
                      FolderCase{"RelativeXdgAndNoHome", {"XDG_CONFIG_HOME=x"}, nullptr},
                      FolderCase{"Nothing", {}, nullptr},
                      FolderCase{"EmptyHome", {"HOME=", "XDG_CONFIG_HOME=", "WIN16_DIR="}, nullptr},
                      FolderCase{"NothingSaver", {}, "", true},
                      FolderCase{"EmptyHomeSaver", {"HOME=", "XDG_CONFIG_HOME=", "WIN16_DIR="}, "", true},
                      FolderCase{"RelativeXdgAndNoHomeSaver", {"XDG_CONFIG_HOME=x"}, "", true},
                      FolderCase{"HomeSaver", {"HOME=/h"}, "/h/.config/win16", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
