// The configuration dialog's OK on a disk that takes nothing more: the settings are lost, and
// one line on stderr says so (no message box: the dialog ends as always); the file stays whole.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/case_name.h"
#include "support/forked_task.h"
#include "support/process.h"
#include "support/saver_run.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using namespace tivoran::test;

namespace {

constexpr const char* kSettings = "[Screen Saver.Tivoran Rav3]\nSpeed=100\n";

struct FullDisk {
    const char* name;
    // Prepares the profile folder in the child that runs the dialog; the command that runs it.
    std::function<std::vector<std::string>(const fs::path& folder)> prepare;
    const char* problem;
    bool needsRoot;
    friend void PrintTo(const FullDisk& c, std::ostream* os) { *os << c.name; }
};

const FullDisk kFullDisks[] = {
    {"a file size limit",
     [](const fs::path&) {
         std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG, as it would on a quota
         return std::vector<std::string>{"/usr/bin/prlimit", "--fsize=32", TIVORAN_BINARY, "/c"};
     },
     "cannot be written: File too large", false},
    {"a full file system",
     [](const fs::path& folder) {
         // A tmpfs of one page, in a mount namespace of this child's own, filled to the last byte.
         if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4k") != 0)
             ADD_FAILURE() << "no tmpfs of its own";
         std::ofstream(folder / "control.ini") << kSettings;
         std::ofstream(folder / "filler") << std::string(8192, 'x');
         return std::vector<std::string>{TIVORAN_BINARY, "/c"};
     },
     "cannot be written: No space left on device", true},
};

class FullDiskTest : public ::testing::TestWithParam<FullDisk> {};

TEST_P(FullDiskTest, OkSaysInOneLineThatTheSettingsAreLost) {
    const FullDisk& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    TempFolder folder;
    const fs::path profiles = folder.path() / "profile";
    fs::create_directories(profiles);
    std::ofstream(profiles / "control.ini") << kSettings;
    std::ofstream(folder.path() / "ok.script") << "at 10 type 500\nat 20 key RETURN\n";
    ForkedTask task([&] {
        std::vector<std::string> command = c.prepare(profiles);
        const std::string before = readFile(profiles / "control.ini");
        const std::string program = command.front();
        command.erase(command.begin());
        ProcessResult dialog = runBinary(program, command,
                                         {{"WIN16_DISPLAY", "headless"},
                                          {"WIN16_DIR", profiles.string()},
                                          {"WIN16_SCRIPT", (folder.path() / "ok.script").string()}});
        EXPECT_EQ(dialog.status, 1) << "the dialog ended as always\n" << dialog.errors;
        EXPECT_EQ(std::count(dialog.errors.begin(), dialog.errors.end(), '\n'), 1) << dialog.errors;
        EXPECT_NE(dialog.errors.find(std::string("control.ini' ") + c.problem + "; what was to be stored in it is lost"),
                  std::string::npos)
            << dialog.errors;
        EXPECT_EQ(readFile(profiles / "control.ini"), before) << "the file stays as it was";
        return 0;
    });
    EXPECT_EQ(task.wait(), 0) << task.errors();
}

INSTANTIATE_TEST_SUITE_P(Table, FullDiskTest, ::testing::ValuesIn(kFullDisks), NamedCase{});

}  // namespace
