// Profile files through the platform's calls on real files in a temporary folder: defaults,
// integers, names in any case, writes that change nothing else, damage, atomic replacement.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/platform_run.h"
#include "support/profile_file_test.h"
#include "win16/task/trace.h"
#include "win16/windows.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using ProfileTest = tivoran::test::ProfileFileTest;

// Runs the profile calls on real files: a test lays down exact bytes, reads through getInt and
// getString or changes them through put, and then compares the whole file, so that a byte the
// write had no business with counts as a failure. The helpers work on file_, and getString answers
// "-" for what is not found unless a test gives another default. Tests near the end use a bare
// file name inside a platform run, whose options name the folder, or an active tracer that makes
// the call fail.
TEST_F(ProfileTest, AbsentFileSectionOrKeyGivesTheDefault) {
    EXPECT_EQ(getInt("Screen Saver.Tivoran Rav3", "Speed", 250), 250u);
    EXPECT_EQ(getString("Screen Saver.Tivoran Rav3", "FontFaceName", "MS Sans Serif"), "MS Sans Serif");
    EXPECT_FALSE(fs::exists(file_)) << "reading creates nothing";

    // Speed does exist now, but in [Other]; a key counts only in the section that was asked for.
    write("[Other]\nSpeed=1\n[Screen Saver.Tivoran Rav3]\nPWProtected=1\n");
    EXPECT_EQ(getInt("Missing", "Speed", 250), 250u);
    EXPECT_EQ(getInt("Screen Saver.Tivoran Rav3", "Speed", 250), 250u);
    // The default is cut to 16 bits like a value from the file, so -1 comes back as 65535.
    EXPECT_EQ(getInt("Screen Saver.Tivoran Rav3", "Speed", -1), 0xFFFFu);
    EXPECT_EQ(getString("Screen Saver.Tivoran Rav3", "FontFaceName", "MS Sans Serif"), "MS Sans Serif");
    EXPECT_EQ(getString("Screen Saver.Tivoran Rav3", "FontFaceName", nullptr), "");
}

// One rule for every integer: a decimal number with its sign, clamped to -32768..65535 and read
// as its 16 bits, so no number but 0 reads as 0 (a protection flag of 65536 is on).
TEST_F(ProfileTest, IntegersAreSignedDecimalsClampedTo16Bits) {
    struct Case {
        const char* text;
        UINT value;
    };
    // Clamping comes before the cut to 16 bits: 65536 becomes 65535 and -65536 becomes -32768,
    // which reads as 0x8000, where a plain cut would give 0 for both. Reading stops at the first
    // character that is no digit, so "3.9" is 3, and a sign must stand right before a digit, so "-
    // 5" is 0.
    const Case cases[] = {
        {"0", 0},
        {"1", 1},
        {"250", 250},
        {"32767", 32767},
        {"32768", 32768},
        {"65535", 0xFFFF},
        {"65536", 0xFFFF},
        {"70000", 0xFFFF},
        {"2147483647", 0xFFFF},
        {"2147483648", 0xFFFF},
        {"4294967295", 0xFFFF},
        {"4294967296", 0xFFFF},
        {"18446744073709551615", 0xFFFF},
        {"18446744073709551616", 0xFFFF},
        {"12345678901234567890123", 0xFFFF},
        {"00000000000000000000000065536", 0xFFFF},
        {"-0", 0},
        {"-1", 0xFFFF},
        {"-32768", 0x8000},
        {"-32769", 0x8000},
        {"-65536", 0x8000},
        {"-4294967296", 0x8000},
        {"-18446744073709551616", 0x8000},
        {"+7", 7},
        {"+65536", 0xFFFF},
        {"12abc", 12},
        {"65536abc", 0xFFFF},
        {"  42  ", 42},
        {"\t42", 42},
        {"4 2", 4},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"--5", 0},
        {"+-5", 0},
        {"0x10", 0},
        {"007", 7},
        {"3.9", 3},
    };
    for (const Case& c : cases) {
        write("[s]\nk=" + std::string(c.text) + "\n");
        EXPECT_EQ(getInt("s", "k"), c.value) << '"' << c.text << '"';
    }
}

TEST_F(ProfileTest, AnIntegerWrittenAsSignedDecimalReadsBackAsTheSame16Bits) {
    for (int value : {0, 250, 32767, -32768, -1, 40000, 65535}) {
        char text[40];
        wsprintf(text, "%d", value);
        ASSERT_TRUE(put("Screen Saver.Tivoran Rav3", "Speed", text));
        EXPECT_EQ(getInt("Screen Saver.Tivoran Rav3", "Speed", 0), UINT(value)) << value;
        // The same 16 bits seen as signed: 40000 is 40000 - 65536 = -25536.
        EXPECT_EQ(INT16(getInt("Screen Saver.Tivoran Rav3", "Speed", 0)), INT16(value)) << value;
    }
}

TEST_F(ProfileTest, NamesMatchIgnoringLetterCase) {
    // Letters beyond ASCII match too: in the Windows character set \xC4 and \xE4 are the two cases
    // of one letter. The literal is split after \xDC because the b and e that follow would be read
    // as more hex digits.
    write("[SCREEN saver.tivoran RAV3]\nsPeEd=300\n[\xC4nderung]\n\xDC" "berall=ja\n");
    EXPECT_EQ(getInt("Screen Saver.Tivoran Rav3", "Speed"), 300u);
    EXPECT_EQ(getString("\xE4NDERUNG", "\xFC" "BERALL"), "ja");  // äNDERUNG, üBERALL

    // A write finds its line by the same loose match and replaces just the value, so the file
    // keeps its own spelling of both names.
    ASSERT_TRUE(put("screen saver.tivoran rav3", "SPEED", "400"));
    EXPECT_EQ(read(), "[SCREEN saver.tivoran RAV3]\nsPeEd=400\n[\xC4nderung]\n\xDC" "berall=ja\n");
}

TEST_F(ProfileTest, WhitespaceAroundNamesAndValuesIsTrimmed) {
    write("  [ Screen Saver ]  \n\t Speed \t=  300 \t\n FontFaceName =  Times New Roman  \n");
    EXPECT_EQ(getInt("Screen Saver", "Speed"), 300u);
    EXPECT_EQ(getString("Screen Saver", "FontFaceName"), "Times New Roman");
    // Names from the caller are trimmed like those in the file; otherwise a name with an outer
    // blank could never match.
    EXPECT_EQ(getString(" Screen Saver ", " FontFaceName "), "Times New Roman");
}

TEST_F(ProfileTest, TheFirstOfEqualNamesCounts) {
    write("[s]\nk=first\nK=second\n[S]\nk=third\nj=other\n");
    EXPECT_EQ(getString("s", "k"), "first");
    // [S] is the same name as [s], so the second section is hidden as a whole, even for a key that
    // the first one lacks.
    EXPECT_EQ(getString("s", "j"), "-");
    // A write must change the line that a read would find, or the new value would stay hidden
    // behind the old one.
    ASSERT_TRUE(put("s", "k", "new"));
    EXPECT_EQ(read(), "[s]\nk=new\nK=second\n[S]\nk=third\nj=other\n");
}

TEST_F(ProfileTest, TextsAreCutToTheBufferSizeLessOne) {
    const std::string face40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    write("[s]\nFontFaceName=" + face40 + "\n");
    // 32 bytes hold 31 characters and the closing NUL.
    EXPECT_EQ(getString("s", "FontFaceName", "", 32), face40.substr(0, 31));
    EXPECT_EQ(getString("s", "FontFaceName", "", 1), "");
    // The default is cut by the same rule as a value from the file.
    EXPECT_EQ(getString("s", "missing", "MS Sans Serif", 4), "MS ");

    char untouched[4] = "xyz";
    // With a size of 0 there is no room even for a NUL, so the buffer must stay untouched.
    EXPECT_EQ(GetPrivateProfileString("s", "FontFaceName", "", untouched, 0, file_.c_str()), 0);
    EXPECT_STREQ(untouched, "xyz");
}

TEST_F(ProfileTest, ANullKeyListsTheSectionsKeys) {
    write("[s]\nalpha=1\n; a comment\nbeta=2\nALPHA=3\n\ngamma=\n[t]\ndelta=4\n");
    char buffer[64];
    // The filler shows how far the call really wrote.
    std::memset(buffer, '#', sizeof buffer);
    int n = GetPrivateProfileString("s", nullptr, "", buffer, sizeof buffer, file_.c_str());
    // The count takes in the NUL after each name but not the one that closes the list: 6 + 5 + 6 =
    // 17. The comment and the repeated ALPHA are left out, while gamma is listed despite its empty
    // value.
    EXPECT_EQ(std::string(buffer, n + 1), "alpha\0beta\0gamma\0\0"s);
    EXPECT_EQ(n, 17);

    // Too small: the last key that fits is cut and doubly terminated.
    std::memset(buffer, '#', sizeof buffer);
    n = GetPrivateProfileString("s", nullptr, "", buffer, 9, file_.c_str());
    // Two of the 9 bytes go to the double NUL at the end, which leaves 7: "alpha", its NUL and the
    // first letter of "beta".
    EXPECT_EQ(n, 7);
    EXPECT_EQ(std::string(buffer, 9), "alpha\0b\0\0"s);
    EXPECT_EQ(buffer[9], '#');

    // No such section: the default.
    n = GetPrivateProfileString("none", nullptr, "dflt", buffer, sizeof buffer, file_.c_str());
    EXPECT_EQ(n, 4);
    EXPECT_STREQ(buffer, "dflt");
}

TEST_F(ProfileTest, AWriteCreatesFileSectionAndKey) {
    ASSERT_TRUE(put("Screen Saver.Tivoran", "introType", "-1"));
    EXPECT_EQ(read(), "[Screen Saver.Tivoran]\nintroType=-1\n");
    ASSERT_TRUE(put("ScreenSaver", "Password", "X!Q"));
    // A new section is set off from the one before it by a blank line.
    EXPECT_EQ(read(), "[Screen Saver.Tivoran]\nintroType=-1\n\n[ScreenSaver]\nPassword=X!Q\n");
    ASSERT_TRUE(put("Screen Saver.Tivoran", "other", "2"));
    // A new key goes right after the last key of its section, so the blank line still separates
    // the two sections.
    EXPECT_EQ(read(), "[Screen Saver.Tivoran]\nintroType=-1\nother=2\n\n[ScreenSaver]\nPassword=X!Q\n");
}

TEST_F(ProfileTest, AWriteChangesNothingElseInTheFile) {
    const std::string before =
        "; control.ini, kept by hand\r\n"
        "\r\n"
        "[Screen Saver.Tivoran Rav3]\r\n"
        "  Speed = 250   \r\n"
        "this line means nothing\r\n"
        "PWProtected=0\r\n"
        "; about the font\r\n"
        "\r\n"
        "[Screen Saver.Tivoran]\r\n"
        "introType=3\r\n"
        "[ScreenSaver]\r\n"
        "Password=QW\xE9RT\r\n";
    write(before);
    // The indent and the blanks around the equals sign stay, but the blanks after the old value go
    // with it.
    ASSERT_TRUE(put("Screen Saver.Tivoran Rav3", "Speed", "1000"));
    // PWProtected is the last key of its section, so the new line comes directly after it and
    // before the comment and the blank line.
    ASSERT_TRUE(put("Screen Saver.Tivoran Rav3", "FontHeight", "-27"));
    ASSERT_TRUE(put("Desktop", "Pattern", "(None)"));
    EXPECT_EQ(read(),
              "; control.ini, kept by hand\r\n"
              "\r\n"
              "[Screen Saver.Tivoran Rav3]\r\n"
              "  Speed = 1000\r\n"
              "this line means nothing\r\n"
              "PWProtected=0\r\n"
              "FontHeight=-27\r\n"
              "; about the font\r\n"
              "\r\n"
              "[Screen Saver.Tivoran]\r\n"
              "introType=3\r\n"
              "[ScreenSaver]\r\n"
              "Password=QW\xE9RT\r\n"
              "\r\n"
              "[Desktop]\r\n"
              "Pattern=(None)\r\n");
    EXPECT_EQ(getInt("Screen Saver.Tivoran", "introType"), 3u);
    // The byte \xE9 has to pass through unchanged; converting the text to another encoding and
    // back could damage a stored password.
    EXPECT_EQ(getString("ScreenSaver", "Password"), "QW\xE9RT");
}

TEST_F(ProfileTest, ALastLineWithoutItsLineEndStaysSo) {
    write("[s]\na=1");
    EXPECT_EQ(getInt("s", "a"), 1u);
    ASSERT_TRUE(put("s", "a", "2"));
    EXPECT_EQ(read(), "[s]\na=2");
    ASSERT_TRUE(put("s", "b", "3"));
    // The line end that was missing goes between the old last line and the new one, and the file
    // still ends without one.
    EXPECT_EQ(read(), "[s]\na=2\nb=3");
    ASSERT_TRUE(put("t", "c", "4"));
    EXPECT_EQ(read(), "[s]\na=2\nb=3\n\n[t]\nc=4");
}

TEST_F(ProfileTest, ANullValueDeletesTheKeyAndANullKeyTheSection) {
    write("[a]\nx=1\ny=2\n\n[b]\n; kept? no: part of b\nz=3\n[c]\nw=4\n");
    ASSERT_TRUE(put("a", "x", nullptr));
    EXPECT_EQ(read(), "[a]\ny=2\n\n[b]\n; kept? no: part of b\nz=3\n[c]\nw=4\n");
    // The section goes from its header up to the next one, comments included. The blank line above
    // it belongs to [a] and therefore stays.
    ASSERT_TRUE(put("B", nullptr, nullptr));
    EXPECT_EQ(read(), "[a]\ny=2\n\n[c]\nw=4\n");
    EXPECT_EQ(getString("b", "z"), "-");

    // Deleting what is not there writes nothing and creates no file.
    fs::remove(file_);
    // Deleting a key that is not there counts as success, as the wanted state is already reached.
    ASSERT_TRUE(put("a", "x", nullptr));
    ASSERT_TRUE(put("a", nullptr, nullptr));
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(ProfileTest, NamesAndValuesThatCouldNotBeReadBackAreRefused) {
    write("[s]\nk=1\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Written as they are, these would change what the file says: a line break in a value starts a
    // line of its own, a "]" ends the section name early, "=" splits the key, a leading "[" or ";"
    // makes the line a header or a comment, and a key of blanks is trimmed to nothing.
    const Case refused[] = {
        {"s", "k", "1\n[evil]\nx=2"}, {"s", "k", "a\rb"},  {"s]x", "k", "1"}, {"s\n", "k", "1"},
        {"s", "a=b", "1"},            {"s", "[k", "1"},    {"s", ";k", "1"},  {"s", "  ", "1"},
        {nullptr, "k", "1"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(put(c.section, c.key, c.value)) << (c.key ? c.key : "(null)");
        EXPECT_EQ(read(), "[s]\nk=1\n");
    }
    // Without a file name there is nothing to write to, so null and empty are both refused.
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "1", nullptr));
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "1", ""));
}

TEST_F(ProfileTest, ADamagedFileIsReadAsFarAsItMakesSense) {
    // A megabyte on one line, used once as a value and once as a line without meaning, to show
    // that reading has no small line limit.
    const std::string longLine(1 << 20, 'L');
    const std::string damaged = "orphan=before any section\n"
                                "\x01\x02\xFF\xFE binary junk\n"
                                "[s]\n"
                                "a=1\n"
                                "b=2\0hidden=3\n"
                                "\0c=4\n"
                                "[unclosed\n"
                                "d=5\n"
                                "[t]\n"s +
                                "long=" + longLine + "\n" + longLine + "\n" + "e=6\r\n\r\rf=7\n";
    write(damaged);
    EXPECT_EQ(getString("s", "a"), "1");
    EXPECT_EQ(getString("s", "b"), "2");       // a NUL ends what a line says
    EXPECT_EQ(getString("s", "hidden"), "-");
    // This line begins with the NUL, so nothing of it counts.
    EXPECT_EQ(getString("s", "c"), "-");
    // A header without its closing bracket still opens a section, named by the rest of the line.
    EXPECT_EQ(getString("unclosed", "d"), "5");
    EXPECT_EQ(getString("t", "e"), "6");
    EXPECT_EQ(getString("t", "long", "-", 8), "LLLLLLL");
    // The lone CRs before this key end empty lines and do not swallow it.
    EXPECT_EQ(getString("t", "f"), "7");
    // Lines before the first header belong to no section, so no name can reach them.
    EXPECT_EQ(getString("orphan", "orphan"), "-");

    ASSERT_TRUE(put("t", "e", "60"));
    ASSERT_TRUE(put("s", "new", "8"));
    std::string expected = damaged;
    expected.replace(expected.find("\ne=6") + 1, 3, "e=60");
    // The line of b is the last that counts as a key of [s], so the new one goes right behind it,
    // before the line that starts with a NUL.
    expected.insert(expected.find("\0c=4"s), "new=8\n");
    EXPECT_EQ(read(), expected);
}

TEST_F(ProfileTest, AFileWithoutSectionsKeepsItsLinesOnWrite) {
    write("just some text\nkey=value\n");
    EXPECT_EQ(getString("key", "key"), "-");
    ASSERT_TRUE(put("s", "k", "v"));
    EXPECT_EQ(read(), "just some text\nkey=value\n\n[s]\nk=v\n");
}

TEST_F(ProfileTest, AFailedWriteLeavesTheOldFileAsItWas) {
    const std::string before = "[s]\nk=old\n";
    write(before);
    // The file system refuses the new file's bytes half-way: the old file must stay whole.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // The old file has 10 bytes and the new one would have 107, so the limit is met part of the
    // way through. Only the soft limit drops, which lets the process raise it again.
    small.rlim_cur = 16;
    // Ignored, the signal no longer kills the process and the write returns an error that the code
    // under test has to handle.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    BOOL written = put("s", "k", std::string(100, 'n').c_str());
    // The limit holds for the whole process, so it is lifted before a failed check has to print to
    // what may be a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(read(), before);
    EXPECT_EQ(strayFiles(), 0) << "no temporary file is left behind";
}

TEST_F(ProfileTest, AFileThatCannotBeReadIsNotOverwritten) {
    fs::create_directory(file_);  // a folder where the file should be
    EXPECT_EQ(getInt("s", "k", 9), 9u);
    // For a read, an unreadable file may count as absent. A write may not treat it so, since
    // starting from an empty text would throw away what is there.
    EXPECT_FALSE(put("s", "k", "1"));
    EXPECT_TRUE(fs::is_directory(file_));
}

TEST_F(ProfileTest, AFolderPartIsTakenAsGiven) {
    std::string nested = (folder_ / "missing" / "control.ini").string();
    // A folder named by the caller is not created, unlike the profile folder that serves bare
    // names.
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "1", nested.c_str()));
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST_F(ProfileTest, ABareNameLivesInTheProfileFolderMadeOnFirstWrite) {
    tivoran::test::PlatformRun platform;
    // Two levels are missing here, so the first write has to make both of them.
    platform.options.profileDirectory = folder_ / "home" / "profile";
    const fs::path profile = platform.options.profileDirectory;
    EXPECT_EQ(platform.run([&] {
        EXPECT_EQ(GetPrivateProfileInt("s", "k", 5, "control.ini"), 5u);
        EXPECT_FALSE(fs::exists(profile)) << "reading makes no folder";
        EXPECT_TRUE(WritePrivateProfileString("s", "k", "6", "control.ini"));
        EXPECT_EQ(GetPrivateProfileInt("s", "k", 5, "control.ini"), 6u);
        return 0;
    }), 0);
    EXPECT_TRUE(fs::is_regular_file(profile / "control.ini"));
}

TEST_F(ProfileTest, AProfileFolderThatCannotBeMadeFailsTheWrite) {
    write("not a folder");
    tivoran::test::PlatformRun platform;
    // The parent of this folder is a regular file, so creating it has to fail.
    platform.options.profileDirectory = fs::path(file_) / "profile";
    // The run hands back what its body returns, so 0 is the FALSE of the failed write.
    EXPECT_EQ(platform.run([] { return int(WritePrivateProfileString("s", "k", "6", "control.ini")); }), 0);
    EXPECT_EQ(read(), "not a folder");
}

TEST_F(ProfileTest, AWriteKeepsTheFilesPermissionsAndLinks) {
    write("[s]\nk=1\n");
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(put("s", "k", "2"));
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    fs::path link = folder_ / "link.ini";
    fs::create_symlink(file_, link);
    // The write has to go through to the target. Replacing the name itself would turn the link
    // into a file and leave the target with the old value.
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "3", link.c_str()));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read(), "[s]\nk=3\n");
}

TEST_F(ProfileTest, AFileTheWriteCreatesIsItsOwnersAloneAndAnExistingOneKeepsItsMode) {
    ASSERT_TRUE(put("s", "k", "1"));
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Group and others may read this file, so falling back to the mode of a new file would take
    // rights away.
    const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(file_, shared);
    ASSERT_TRUE(put("s", "k", "2"));
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all, shared);
}

TEST_F(ProfileTest, AFailedCallWritesNothing) {
    win16::Tracer tracer;
    // The fault is set by the name of the call, so put fails although nothing is wrong with the
    // file or its folder.
    tracer.faults().failAlways("WritePrivateProfileString");
    win16::setActiveTracer(&tracer);
    BOOL written = put("s", "k", "1");
    // The active tracer is a pointer to a local object, so it has to be taken out before the test
    // ends.
    win16::setActiveTracer(nullptr);
    EXPECT_FALSE(written);
    EXPECT_FALSE(fs::exists(file_));
}

}  // namespace
