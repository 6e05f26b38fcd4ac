// What the wake-up check reads from control.ini: the protection and the password that the saver
// started with, whatever happens to the file while it runs, and every nonzero protection flag is
// on, however many digits it has.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/case_name.h"
#include "support/profile_damages.h"
#include "support/saver_profile.h"
#include "support/saver_run.h"
#include "support/script_steps.h"

namespace fs = std::filesystem;
using namespace tivoran::test;

namespace {

// Results of a whole run: 0 when the key or the password ended the saver, 3 when the script ran
// out with the saver still up.
constexpr int kWoke = 0, kStillRunning = 3;

// A run protected by kStartPassword (with `protection` as its flag) whose file meets `change`
// before the first key, then one attempt with `typed` (empty: OK on an empty field).
int attempt(const std::function<void(const fs::path&)>& change, const std::string& typed,
            const std::string& protection = "1") {
    SaverRun run;
    std::string settings = protectedSettings();
    settings.replace(settings.find("PWProtected=1"), 13, "PWProtected=" + protection);
    writeProfile(run, settings);
    const fs::path file = profileFile(run);
    ScriptSteps steps;
    steps.then([&](win16::ScriptHost&) { change(file); }).then("key SPACE");
    if (!typed.empty()) steps.then("type " + typed);
    run.script = steps.then({"key RETURN", "key RETURN"}).build();
    return run.run();
}

class DamageAtWakeTest : public ::testing::TestWithParam<ProfileDamage> {};

TEST_P(DamageAtWakeTest, ThePromptComesAndOnlyThePasswordOfTheStartOpens) {
    EXPECT_EQ(attempt(GetParam().apply, GetParam().wrong), kStillRunning) << "a wrong password";
    EXPECT_EQ(attempt(GetParam().apply, ""), kStillRunning) << "an empty password";
    EXPECT_EQ(attempt(GetParam().apply, kStartPassword), kWoke);
}

INSTANTIATE_TEST_SUITE_P(Table, DamageAtWakeTest, ::testing::ValuesIn(profileDamages()), NamedCase{});

// Fixed at the start both ways: a saver started unprotected stays so, as it showed nobody a
// lock that a key would not open.
TEST(WakeProfile, ProtectionTurnedOnWhileTheSaverRunsDoesNotCount) {
    SaverRun run;
    writeProfile(run, "[Screen Saver.Tivoran Rav3]\nPWProtected=0\n");
    run.script = ScriptSteps().then([&](win16::ScriptHost&) { writeProfile(run, protectedSettings()); }).then("key SPACE").build();
    EXPECT_EQ(run.run(), kWoke);
    EXPECT_EQ(run.trace().find("DialogBox"), std::string::npos) << "no prompt";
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
