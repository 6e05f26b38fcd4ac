// Stored forms are compared byte for byte: passwords whose stored forms differ only in letter
// case (the scramble turns different capitals into such pairs) open neither the prompt nor the
// change-password dialog for each other, while the password itself still does in any case.
#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"
#include "support/saver_profile.h"
#include "support/saver_run.h"
#include "support/script_steps.h"

using namespace tivoran::test;

namespace {

constexpr int kWoke = 0, kStillRunning = 3, kConfigured = 1;

// Each row: a password, its stored form worked out by hand from the scramble, and a password
// whose stored form equals it but for letter case.
struct Collision {
    const char* name;
    const char* password;  // UTF-8, as a script types it
    const char* stored;    // ANSI, as control.ini holds it
    const char* other;     // UTF-8
};

const Collision kCollisions[] = {
    {"TwoCharacters", "ap", "Sy", "a3"},             // "A3" is stored as "sY"
    {"TwoCharactersOtherWay", "bs", "Py", "b3"},      // "B3" is stored as "pY"
    {"SixCharacters", "g8d3c9", ",87sbW", "g8yq59"},  // "G8YQ59" is stored as ",87SbW"
    {"Umlauts", "\xC3\xA4\xC3\xB6", "\xD5z", "\xC3\xA4" "0"},  // äö as "Õz"; Ä0 as "õZ"
};

std::string profileWith(const char* stored) {
    return std::string("[Screen Saver.Tivoran Rav3]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=") + stored + "\r\n";
}

// The capitals of a-z and of the two-byte small letters à to þ.
std::string upper(std::string utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 'a' && c <= 'z') utf8[i] = char(c - 'a' + 'A');
        unsigned char next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if (c == 0xC3 && next >= 0xA0 && next <= 0xBE && next != 0xB7) utf8[++i] = char(next - 0x20);
    }
    return utf8;
}

class ExactMatchTest : public ::testing::TestWithParam<Collision> {};

// One attempt at the prompt: the saver wakes or runs on.
int promptAttempt(const Collision& c, const std::string& typed) {
    SaverRun run;
    writeProfile(run, profileWith(c.stored));
    run.script = ScriptSteps().then("key SPACE").then("type " + typed).then("key RETURN").then("key RETURN").build();
    return run.run();
}

TEST_P(ExactMatchTest, ThePromptOpensForThePasswordAloneInAnyLetterCase) {
    const Collision& c = GetParam();
    EXPECT_EQ(promptAttempt(c, c.password), kWoke);
    EXPECT_EQ(promptAttempt(c, upper(c.password)), kWoke);
    EXPECT_EQ(promptAttempt(c, c.other), kStillRunning) << "a stored form equal but for letter case";
    EXPECT_EQ(promptAttempt(c, upper(c.other)), kStillRunning);
}

// The change-password dialog's OK with `old` typed as the old password and "neu1" twice.
std::string changeAttempt(const Collision& c, const std::string& old) {
    SaverRun run;
    run.commandLine = "/c";
    writeProfile(run, profileWith(c.stored));
    run.script = ScriptSteps()
                     .then("key ALT+S")
                     .then({"type " + old, "key ALT+N", "type neu1", "key ALT+E", "type neu1", "key RETURN"})
                     .then({"key ESCAPE", "key ESCAPE", "key ESCAPE"})
                     .build();
    EXPECT_EQ(run.run(), kConfigured);
    return profileValue(run, "ScreenSaver", "Password");
}

TEST_P(ExactMatchTest, TheChangeDialogTakesTheOldPasswordAloneInAnyLetterCase) {
    const Collision& c = GetParam();
    const std::string neu = "AdmY";  // the stored form of "neu1", worked out by hand
    EXPECT_EQ(changeAttempt(c, c.password), neu);
    EXPECT_EQ(changeAttempt(c, upper(c.password)), neu);
    EXPECT_EQ(changeAttempt(c, c.other), c.stored) << "the old-password error, nothing written";
}

INSTANTIATE_TEST_SUITE_P(Table, ExactMatchTest, ::testing::ValuesIn(kCollisions), NamedCase{});

}  // namespace
