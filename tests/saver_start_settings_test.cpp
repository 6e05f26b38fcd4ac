// A saver run whose control.ini is there but cannot be read at the start does not start: it
// cannot know whether it is protected, and running unprotected would open the lock to a key.
// One line on stderr and status 2, before the screen shows anything; no file gives defaults.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/forked_task.h"
#include "support/profile_damages.h"
#include "support/saver_profile.h"
#include "support/saver_run.h"

namespace fs = std::filesystem;
using namespace tivoran::test;

namespace {

constexpr uid_t kNobody = 65534;

struct StartCase {
    const char* name;
    std::function<void(const fs::path& file)> damage;
    const char* problem;  // what the line says of the file
    bool asNobody = false;      // read without root's rights
    bool noDescriptors = false;  // started with every descriptor in use
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

void replaceBy(const fs::path& file, const std::function<void()>& make) {
    fs::remove(file);
    make();
}

const StartCase kCases[] = {
    {"no descriptor left", [](const fs::path&) {}, "cannot be read: Too many open files", false, true},
    {"no permission to read", [](const fs::path& f) { fs::permissions(f, fs::perms::none); },
     "cannot be read: Permission denied", true},
    {"a FIFO", [](const fs::path& f) { replaceBy(f, [&] { ::mkfifo(f.c_str(), 0600); }); }, "is not a regular file"},
    {"a folder", [](const fs::path& f) { replaceBy(f, [&] { fs::create_directory(f); }); }, "is not a regular file"},
    {"a link to itself", [](const fs::path& f) { replaceBy(f, [&] { fs::create_symlink(f.filename(), f); }); },
     "cannot be read: Too many levels of symbolic links"},
    {"larger than 4 MB", [](const fs::path& f) { std::ofstream(f, std::ios::app) << std::string(5 << 20, ';'); },
     "is larger than 4 MB"},
    {"larger than the 64 KiB a saver run keeps",
     [](const fs::path& f) { std::ofstream(f, std::ios::app) << std::string(64 << 10, ';'); },
     "does not fit in the 64 KiB of profile text that a saver run keeps"},
};

// Every descriptor below a limit of 64 in use; the saver run is forked with them.
std::vector<int> takeEveryDescriptor() {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = 64;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    std::vector<int> taken;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
    return taken;
}

class StartSettingsTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartSettingsTest, TheSaverDoesNotStartAndSaysWhyInOneLine) {
    const StartCase& c = GetParam();
    ForkedTask task([&] {
        if (c.asNobody && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return 98;
        SaverRun run;
        run.options.tracePath.clear();  // a trace file would need a descriptor too
        const fs::path shot = profileFile(run).parent_path() / "shown.png";
        run.script = win16::Script::Builder().at(0, "shot " + shot.string()).at(100, "key A").build();
        writeProfile(run, protectedSettings());
        c.damage(profileFile(run));
        std::vector<int> taken;
        if (c.noDescriptors) taken = takeEveryDescriptor();
        const int status = run.run();
        for (int fd : taken) ::close(fd);
        EXPECT_FALSE(fs::exists(shot)) << "the screen was shown";
        return status;
    });
    EXPECT_EQ(task.wait(), 2);
    const std::string errors = task.errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find(std::string("control.ini' ") + c.problem + "; a screen saver does not start"),
              std::string::npos)
        << errors;
}

INSTANTIATE_TEST_SUITE_P(Table, StartSettingsTest, ::testing::ValuesIn(kCases), NamedCase{});

TEST(StartSettings, AFileThatFitsTheKeptTextsProtectsAsAlways) {
    SaverRun run;
    writeProfile(run, protectedSettings() + std::string(60 << 10, ';'));
    run.script = win16::Script::Builder().at(10, "key A").at(20, "key ESCAPE").build();
    EXPECT_EQ(run.run(), 3) << "the prompt came, and went without a password";
}

}  // namespace
