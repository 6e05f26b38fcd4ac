// What the wake-up check reads from control.ini: a file made unreadable while the saver runs
// leaves the protection and the password it started with, a file that reads well rules, and
// every nonzero protection flag is on, however many digits it has.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/case_name.h"
#include "support/saver_profile.h"
#include "support/saver_run.h"
#include "support/script_steps.h"

namespace fs = std::filesystem;
using namespace tivoran::test;

namespace {

// Results of a whole run: 0 when the key or the password ended the saver, 3 when the script ran
// out with the saver still up.
constexpr int kWoke = 0, kStillRunning = 3;

// Stored forms worked out by hand from the scramble.
constexpr const char* kGeheim = "aM\"+Jg";  // "Geheim"
constexpr const char* kNeu1 = "AdmY";       // "neu1"

// The flag goes in as text, not as a number, so that a case can write "00", "off" or more digits
// than an integer holds. The password sits in a section of its own.
std::string profileWith(const std::string& protection, const char* stored) {
    return "[Screen Saver.Tivoran Rav3]\r\nPWProtected=" + protection + "\r\n[ScreenSaver]\r\nPassword=" + stored +
           "\r\n";
}

// A run that starts protected by "Geheim", then meets `change` to its file and one attempt
// with `typed` (nothing: a key alone, to see whether the prompt comes).
int attempt(const std::function<void(const fs::path&)>& change, const std::string& typed,
            const std::string& protection = "1") {
    SaverRun run;
    writeProfile(run, profileWith(protection, kGeheim));
    const fs::path file = profileFile(run);
    ScriptSteps steps;
    // The change is a script step, so it happens after the saver has started with the good file
    // and before the first key. The step refers to locals, which live until run() returns.
    steps.then([&](win16::ScriptHost&) { change(file); }).then("key SPACE");
    if (!typed.empty()) steps.then("type " + typed).then({"key RETURN", "key RETURN"});
    run.script = steps.build();
    return run.run();
}

struct Unusable {
    const char* name;
    std::function<void(const fs::path&)> change;
};

// The old file has to go first: mkfifo, create_directory and create_symlink all fail on a name
// that is taken.
void replaceBy(const fs::path& file, const std::function<void()>& make) {
    fs::remove(file);
    make();
}

// The grown file still begins with valid settings; only its size, over 5 << 20 = 5242880 bytes,
// spoils it. Opening the FIFO for plain reading would block, as nobody writes to it. The link to
// itself has its own bare name as target, so resolving it never ends at a file.
const Unusable kUnusable[] = {
    {"moved away", [](const fs::path& f) { fs::rename(f, f.parent_path() / "elsewhere.ini"); }},
    {"grown past 4 MB", [](const fs::path& f) { std::ofstream(f, std::ios::app) << std::string(5 << 20, ';'); }},
    {"a FIFO", [](const fs::path& f) { replaceBy(f, [&] { ::mkfifo(f.c_str(), 0600); }); }},
    {"a folder", [](const fs::path& f) { replaceBy(f, [&] { fs::create_directory(f); }); }},
    {"a link to itself", [](const fs::path& f) { replaceBy(f, [&] { fs::create_symlink(f.filename(), f); }); }},
    {"a dangling link", [](const fs::path& f) { replaceBy(f, [&] { fs::create_symlink("gone.ini", f); }); }},
};

class UnusableAtWakeTest : public ::testing::TestWithParam<Unusable> {};

// Each attempt is a fresh run. Falling back to no protection would make the lone key wake the
// saver, and falling back to an empty password would refuse "Geheim", so the three results
// together pin both values.
TEST_P(UnusableAtWakeTest, TheProtectionAndPasswordOfTheStartStand) {
    EXPECT_EQ(attempt(GetParam().change, "falsch"), kStillRunning) << "the prompt comes and refuses";
    EXPECT_EQ(attempt(GetParam().change, ""), kStillRunning) << "a key alone brings the prompt";
    EXPECT_EQ(attempt(GetParam().change, "Geheim"), kWoke);
}

INSTANTIATE_TEST_SUITE_P(Table, UnusableAtWakeTest, ::testing::ValuesIn(kUnusable), NamedCase{});

// The unnamed stream closes at the end of its statement, so the text is complete before the rename
// puts it in place in one step. The saver can't meet a half-written file.
void rewrite(const fs::path& file, const std::string& text) {
    const fs::path next = file.parent_path() / "next.ini";
    std::ofstream(next, std::ios::binary) << text;
    fs::rename(next, file);
}

TEST(WakeProfile, AFileThatReadsWellRulesEvenWhenItChangedWhileTheSaverRan) {
    auto off = [](const fs::path& f) { rewrite(f, profileWith("0", kGeheim)); };
    EXPECT_EQ(attempt(off, ""), kWoke) << "protection switched off";
    // A missing flag in a readable file means off, unlike a missing file, which keeps the
    // protection of the start.
    auto gone = [](const fs::path& f) { rewrite(f, "[Screen Saver.Tivoran Rav3]\r\nSpeed=250\r\n"); };
    EXPECT_EQ(attempt(gone, ""), kWoke) << "the protection key removed";
    auto changed = [](const fs::path& f) { rewrite(f, profileWith("1", kNeu1)); };
    EXPECT_EQ(attempt(changed, "Geheim"), kStillRunning) << "the old password no longer opens";
    EXPECT_EQ(attempt(changed, "neu1"), kWoke) << "the new one does";
}

struct FlagCase {
    const char* text;
    bool on;
};

class ProtectionFlagTest : public ::testing::TestWithParam<FlagCase> {};

// Nothing is typed, so the flag alone decides: the key either brings the prompt, and the run ends
// with 3, or wakes the saver.
TEST_P(ProtectionFlagTest, EveryNonzeroNumberIsOn) {
    auto unchanged = [](const fs::path&) {};
    EXPECT_EQ(attempt(unchanged, "", GetParam().text), GetParam().on ? kStillRunning : kWoke);
}

// The large values would turn into zero or change sign if cut to fewer bits: 65536 is zero in its
// low 16 bits, 4294967296 in its low 32, and 2147483648 is one more than a signed 32-bit integer
// holds.
INSTANTIATE_TEST_SUITE_P(Table, ProtectionFlagTest,
                         ::testing::Values(FlagCase{"0", false}, FlagCase{"00", false}, FlagCase{"-0", false},
                                           FlagCase{"off", false}, FlagCase{"1", true}, FlagCase{"65536", true},
                                           FlagCase{"2147483647", true}, FlagCase{"2147483648", true},
                                           FlagCase{"4294967296", true}, FlagCase{"12345678901234567890123", true},
                                           FlagCase{"-1", true}, FlagCase{"-65536", true}),
                         [](const auto& info) {
                             // Test names allow no minus sign and must differ, so the sign is
                             // spelled out to keep "-1" apart from "1". front() needs a text that
                             // isn't empty.
                             const std::string text = info.param.text;
                             return (text.front() == '-' ? "Minus" : "") + caseName(info.param.text) +
                                    (info.param.on ? "On" : "Off");
                         });

}  // namespace
