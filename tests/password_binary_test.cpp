// Password protection end to end, as a user meets it in scripted headless runs of the binary:
// setting a first password in configuration mode, then waking protected savers with it.
#include <gtest/gtest.h>

#include <fstream>

#include "support/process.h"
#include "support/saver_run.h"
#include "support/stored_password.h"
#include "support/temp_folder.h"

using tivoran::test::readFile;
using tivoran::test::runSaverBinary;
using tivoran::test::storedForm;
using tivoran::test::TempFolder;

namespace {

// Runs the saver binary as a separate process, steered by a script of timed keys, and judges it by
// its exit status, its profile and the window trees the script writes out. Each test first calls
// protectWith(), which leaves a password and the protection flag in control.ini; a later run with
// /s then meets them there. The runs of one test are linked only by the files in its temporary
// folder.
class PasswordBinaryTest : public ::testing::Test {
protected:
    std::filesystem::path path(const std::string& name) const { return folder.path() / name; }
    std::filesystem::path profile() const { return path("profile") / "control.ini"; }

    tivoran::test::ProcessResult run(const char* mode, const std::string& script) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the binary starts. Each run overwrites the script of the one before,
        // while the profile stays.
        std::ofstream(path("run.script"), std::ios::binary) << script;
        return runSaverBinary({mode}, {{"WIN16_DISPLAY", "headless"},
                                       {"WIN16_DIR", path("profile").string()},
                                       {"WIN16_DESKTOP", "#336699"},
                                       {"WIN16_SCRIPT", path("run.script").string()}});
    }

    // The first run sets the password and cancels the configuration dialog; the second marks
    // the protection box and confirms.
    void protectWith(const std::string& password) {
        // The password is typed twice, with TAB between the fields. RETURN then confirms the
        // password dialog and ESCAPE cancels the configuration dialog behind it.
        auto set = run("/c", "at 100 key ALT+K\nat 200 key ALT+S\nat 300 type " + password +
                                 "\nat 400 key TAB\nat 500 type " + password + "\nat 600 key RETURN\nat 700 key ESCAPE\n");
        // Configuration runs are expected to end with 1 whether the dialog is cancelled, as here,
        // or confirmed, as below.
        ASSERT_EQ(set.status, 1) << set.errors;
        std::string afterSet = readFile(profile());
        ASSERT_NE(afterSet.find("[ScreenSaver]"), std::string::npos) << afterSet;
        // The profile holds the stored form and not the typed text, so the search goes through
        // storedForm().
        ASSERT_NE(afterSet.find("Password=" + storedForm(password)), std::string::npos)
            << "written by the change-password dialog although the configuration dialog was cancelled";
        ASSERT_EQ(afterSet.find("PWProtected"), std::string::npos) << "Abbruch stored nothing else";
        auto protect = run("/c", "at 100 key ALT+K\nat 200 key RETURN\n");
        ASSERT_EQ(protect.status, 1) << protect.errors;
        std::string afterProtect = readFile(profile());
        ASSERT_NE(afterProtect.find("PWProtected=1"), std::string::npos) << afterProtect;
        ASSERT_NE(afterProtect.find("Password=" + storedForm(password)), std::string::npos) << "kept";
    }

    TempFolder folder;
};

TEST_F(PasswordBinaryTest, APasswordSetInTheDialogEndsTheSaverInAnyLetterCase) {
    protectWith("Geheim");
    // Key A brings up the prompt and is not part of the password. The text has every letter in the
    // opposite case and must still be accepted, ending the saver with status 0.
    auto woken = run("/s", "at 3000 key A\nat 3100 type gEHEIM\nat 3200 key RETURN\n");
    EXPECT_EQ(woken.status, 0) << woken.errors;
}

TEST_F(PasswordBinaryTest, AWrongPasswordShowsTheBoxAndTheSaverRunsOn) {
    protectWith("Geheim");
    const std::string box = path("box.txt").string(), again = path("again.txt").string();
    // The first tree is written while the message box is up. RETURN then closes the box, key B
    // asks for the password again, and the second tree shows that new prompt.
    auto result = run("/s", "at 3000 key A\nat 3100 type Falsch\nat 3200 key RETURN\nat 3300 windows " + box +
                                "\nat 3400 key RETURN\nat 3500 key B\nat 3600 windows " + again + "\n");
    EXPECT_EQ(result.status, 3) << "still running when the script ends: " << result.errors;
    std::string boxTree = readFile(box);
    EXPECT_NE(boxTree.find("Falsches Kennwort!"), std::string::npos) << boxTree;
    // The closing quote belongs to the search: without it the message "Falsches Kennwort!" would
    // match as well.
    EXPECT_EQ(boxTree.find("Falsch\""), std::string::npos) << "no typed text in the window tree";
    std::string againTree = readFile(again);
    EXPECT_NE(againTree.find("Edit id=107 \"\""), std::string::npos) << "a new prompt with an empty field\n" << againTree;
    EXPECT_EQ(againTree.find("Falsches Kennwort!"), std::string::npos) << againTree;
}

TEST_F(PasswordBinaryTest, EscapeLeavesTheSaverRunningAndTheFieldTakesTwentyCharacters) {
    protectWith("Geheim");
    const std::string tree = path("tree.txt").string(), after = path("after.txt").string();
    // Types 26 letters, of which the field may keep 20; the tree shows them as asterisks.
    auto result = run("/s", "at 3000 key A\nat 3100 type abcdefghijklmnopqrstuvwxyz\nat 3200 windows " + tree +
                                "\nat 3300 key ESCAPE\nat 3400 windows " + after + "\n");
    EXPECT_EQ(result.status, 3) << result.errors;
    std::string text = readFile(tree);
    EXPECT_NE(text.find("Edit id=107 \"" + std::string(20, '*') + "\""), std::string::npos) << text;
    std::string afterText = readFile(after);
    EXPECT_EQ(afterText.find("TIVORAN: RAV 3"), std::string::npos) << afterText;
    // Proves that the second tree was written with the saver's window still open, so the text
    // missing above is not due to an empty tree.
    EXPECT_NE(afterText.find("WindowsScreenSaverClass"), std::string::npos) << afterText;
}

}  // namespace
