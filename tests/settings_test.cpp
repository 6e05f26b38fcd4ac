// The saver's settings in "control.ini" on real files: defaults, widths of the keys, the face
// name's cut, the order of reads and writes, and the common strings.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "clock/settings.h"
#include "shell/saver_window.h"
#include "support/case_name.h"
#include "support/saver_profile.h"
#include "support/saver_run.h"
#include "support/saver_trace.h"

using tivoran::test::readProfile;
using tivoran::test::SaverRun;
using tivoran::test::traceLines;
using tivoran::test::writeProfile;
using win16::Script;
using win16::ScriptHost;

namespace {

// What each run here must return after its window has been closed by WM_CLOSE.
constexpr int kWoke = 0;

// Runs the saver until its window exists (before the first tick), calls `check` there, and
// closes the window, so that no wake-up check reads the file as well.
int runWithSettings(SaverRun& run, std::function<void()> check) {
    // The check has to run inside the saver's run, while its window exists and the settings are
    // loaded. The close is posted five milliseconds later. The script keeps its own copy of
    // `check`; what that refers to need only last until run() returns.
    run.script = Script::Builder()
                     .at(5, [check](ScriptHost&) { check(); })
                     .at(10, [](ScriptHost&) { PostMessage(SaverWindow, WM_CLOSE, 0, 0); })
                     .build();
    return run.run();
}

// Called from inside a run, like the other checks, as it reads the global settings record.
void expectDefaults() {
    EXPECT_EQ(ClockSettings.speed, 250);
    EXPECT_EQ(ClockSettings.pwProtected, 0);
    const LOGFONT& f = ClockSettings.font;
    // The numeric fields are checked in two loops because a braced list must have a single element
    // type, and the second group is of bytes.
    for (int field : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight}) EXPECT_EQ(field, 0);
    for (int field : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision,
                      f.lfQuality, f.lfPitchAndFamily})
        EXPECT_EQ(field, 0);
    EXPECT_STREQ(f.lfFaceName, "MS Sans Serif");
}

TEST(Settings, WithoutAFileTheDefaultsApply) {
    SaverRun run;
    EXPECT_EQ(runWithSettings(run, expectDefaults), kWoke);
}

TEST(Settings, WithoutTheSaversSectionTheDefaultsApply) {
    SaverRun run;
    // The first section's name is the beginning of the saver's own, "Screen Saver.Tivoran Rav3",
    // so a comparison of the beginning alone would find the wrong section. The keys under [Other]
    // have names the saver reads, and must still have no effect.
    writeProfile(run, "[Screen Saver.Tivoran]\nintroType=-3\n[Other]\nSpeed=1\nFontHeight=12\n");
    EXPECT_EQ(runWithSettings(run, expectDefaults), kWoke);
}

// One line of the file and the value it must give in the record.
struct LoadCase {
    const char* entry;
    // A function, because the field must be read during the run, after loading, and not when the
    // table is built.
    std::function<int()> field;
    int expected;
};
// GoogleTest finds this by its name and prints the entry instead of the structure's raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.entry; }

class LoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTest, TakesWhatTheFileHoldsInTheFieldsWidth) {
    const LoadCase& c = GetParam();
    SaverRun run;
    writeProfile(run, std::string("[Screen Saver.Tivoran Rav3]\n") + c.entry + "\n");
    // The references to `c` hold, as the run is over before this statement ends.
    EXPECT_EQ(runWithSettings(run, [&] { EXPECT_EQ(c.field(), c.expected) << c.entry; }), kWoke);
}

// Values are cut to the width of their field. Speed is an unsigned 16-bit value, so -25536 becomes
// -25536 + 65536 = 40000. The height is signed, so 40000 becomes 40000 - 65536 = -25536. The
// italic flag and the quality are bytes: 300 - 256 = 44, and -1 becomes 255. Text that is no
// number gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadTest,
    ::testing::Values(LoadCase{"Speed=1000", [] { return int(ClockSettings.speed); }, 1000},
                      LoadCase{"Speed=-25536", [] { return int(ClockSettings.speed); }, 40000},
                      LoadCase{"Speed=40000", [] { return int(ClockSettings.speed); }, 40000},
                      LoadCase{"PWProtected=1", [] { return int(ClockSettings.pwProtected); }, 1},
                      LoadCase{"FontHeight=-24", [] { return int(ClockSettings.font.lfHeight); }, -24},
                      LoadCase{"FontHeight=40000", [] { return int(ClockSettings.font.lfHeight); }, -25536},
                      LoadCase{"FontWeight=700", [] { return int(ClockSettings.font.lfWeight); }, 700},
                      LoadCase{"FontItalic=300", [] { return int(ClockSettings.font.lfItalic); }, 44},
                      LoadCase{"FontQuality=-1", [] { return int(ClockSettings.font.lfQuality); }, 255},
                      LoadCase{"FontPitchAndFamily=34", [] { return int(ClockSettings.font.lfPitchAndFamily); }, 34},
                      LoadCase{"FontWidth=abc", [] { return int(ClockSettings.font.lfWidth); }, 0}),
    tivoran::test::PrintedName());

TEST(Settings, AFaceNameOfFortyCharactersIsReadAsItsFirstThirtyOne) {
    // 26 capitals and 14 small letters. The field has 32 characters, the last one for the
    // terminating zero, so the name ends after "e".
    const std::string face40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    SaverRun run;
    writeProfile(run, "[Screen Saver.Tivoran Rav3]\nFontFaceName=" + face40 + "\n");
    EXPECT_EQ(runWithSettings(run, [&] { EXPECT_EQ(ClockSettings.font.lfFaceName, face40.substr(0, 31)); }), kWoke);
}

TEST(Settings, ReadsTheSixteenKeysInOrderWithTheirDefaults) {
    SaverRun run;
    // The check is empty because only the calls made while loading matter; they are read from the
    // trace after the run.
    EXPECT_EQ(runWithSettings(run, [] {}), kWoke);
    std::vector<std::string> reads;
    // Keeps the profile reads of the saver's own section and cuts off " = " with the result, so
    // that the comparison covers the arguments alone. rfind with position 0 tests whether the line
    // begins with the text.
    for (const std::string& line : traceLines(run.trace()))
        if (line.rfind("GetPrivateProfile", 0) == 0 && line.find("\"Screen Saver.Tivoran Rav3\"") != std::string::npos)
            reads.push_back(line.substr(0, line.find(" = ")));
    const std::string s = "(\"Screen Saver.Tivoran Rav3\", ";
    // The order is part of the expectation. The number in each integer read is its default; in the
    // last read, 32 is the size of the buffer, with room for the terminating zero.
    const std::vector<std::string> expected = {
        "GetPrivateProfileInt" + s + "\"Speed\", 250, \"control.ini\")",
        "GetPrivateProfileInt" + s + "\"PWProtected\", 0, \"control.ini\")",
        "GetPrivateProfileInt" + s + "\"FontHeight\", 0, \"control.ini\")",
        "GetPrivateProfileInt" + s + "\"FontWidth\", 0, \"control.ini\")",
        "GetPrivateProfileInt" + s + "\"FontEscapement\", 0, \"control.ini\")",
        "GetPrivateProfileInt" + s + "\"FontOrientation\", 0, \"control.ini\")",
        "GetPrivateProfileInt" + s + "\"FontWeight\", 0, \"control.ini\")",
        "GetPrivateProfileInt" + s + "\"FontItalic\", 0, \"control.ini\")",
        "GetPrivateProfileInt" + s + "\"FontUnderline\", 0, \"control.ini\")",
        "GetPrivateProfileInt" + s + "\"FontStrikeOut\", 0, \"control.ini\")",
        "GetPrivateProfileInt" + s + "\"FontCharSet\", 0, \"control.ini\")",
        "GetPrivateProfileInt" + s + "\"FontOutPrecision\", 0, \"control.ini\")",
        "GetPrivateProfileInt" + s + "\"FontClipPrecision\", 0, \"control.ini\")",
        "GetPrivateProfileInt" + s + "\"FontQuality\", 0, \"control.ini\")",
        "GetPrivateProfileInt" + s + "\"FontPitchAndFamily\", 0, \"control.ini\")",
        "GetPrivateProfileString" + s + "\"FontFaceName\", \"MS Sans Serif\", 32, \"control.ini\")",
    };
    EXPECT_EQ(reads, expected);
}

TEST(Settings, StoringWritesTheSixteenKeysInOrderAsSignedDecimals) {
    SaverRun run;
    EXPECT_EQ(runWithSettings(run,
                              [] {
                                  // Above 32767, so that the file must show it as a negative
                                  // number: 40000 - 65536 = -25536.
                                  ClockSettings.speed = 40000;
                                  ClockSettings.pwProtected = 1;
                                  LOGFONT& f = ClockSettings.font;
                                  // `f` refers to the global record, so this sets what will be
                                  // stored. The values follow the order of the fields, with
                                  // different ones in many of them so that a swapped key shows.
                                  f = LOGFONT{-27, 0, 900, -900, 700, 1, 0, 1, 255, 3, 2, 1, 34, "Arial"};
                                  // Storing must only read the record. The copy is compared byte
                                  // by byte with the font afterwards.
                                  LOGFONT before = f;
                                  SaveClockSettings();
                                  EXPECT_EQ(ClockSettings.speed, 40000) << "the record is not changed";
                                  EXPECT_EQ(std::memcmp(&before, &f, sizeof f), 0);
                              }),
              kWoke);
    // The file did not exist before, so its whole text is known: one section, the keys in the
    // order they were written.
    EXPECT_EQ(readProfile(run),
              "[Screen Saver.Tivoran Rav3]\n"
              "Speed=-25536\nPWProtected=1\n"
              "FontHeight=-27\nFontWidth=0\nFontEscapement=900\nFontOrientation=-900\nFontWeight=700\n"
              "FontItalic=1\nFontUnderline=0\nFontStrikeOut=1\nFontCharSet=255\nFontOutPrecision=3\n"
              "FontClipPrecision=2\nFontQuality=1\nFontPitchAndFamily=34\n"
              "FontFaceName=Arial\n");
}

TEST(Settings, StoringTouchesOnlyTheSaversKeysAndReadsBackWhatWasStored) {
    SaverRun run;
    // The saver's section stands between two others and has only three of its keys, so storing
    // must both replace lines and add new ones without disturbing its neighbours.
    writeProfile(run,
                 "[Screen Saver.Tivoran]\nintroType=5\n\n"
                 "[Screen Saver.Tivoran Rav3]\nSpeed=-25536\nFontItalic=300\nFontFaceName=Courier New\n\n"
                 "[ScreenSaver]\nPassword=QWERT\n");
    // Stores the values just as they were loaded.
    EXPECT_EQ(runWithSettings(run, [] { SaveClockSettings(); }), kWoke);
    const std::string text = readProfile(run);
    // Everything up to the first empty line is the section before the saver's, and it must be
    // unchanged.
    EXPECT_EQ(text.substr(0, text.find("\n\n") + 2), "[Screen Saver.Tivoran]\nintroType=5\n\n");
    EXPECT_NE(text.find("\n\n[ScreenSaver]\nPassword=QWERT\n"), std::string::npos) << text;
    // The three keys keep their places and their order. Speed returns to -25536 after being held
    // as 40000, while the italic flag comes back as 44, because the record kept only one byte of
    // the 300.
    EXPECT_NE(text.find("\nSpeed=-25536\nFontItalic=44\nFontFaceName=Courier New\n"), std::string::npos) << text;

    SaverRun again;
    // The second run uses the directory of the first and so loads the file that was just stored.
    again.options.profileDirectory = run.options.profileDirectory;
    EXPECT_EQ(runWithSettings(again,
                              [] {
                                  EXPECT_EQ(ClockSettings.speed, 40000);
                                  EXPECT_EQ(ClockSettings.font.lfItalic, 44);
                                  EXPECT_STREQ(ClockSettings.font.lfFaceName, "Courier New");
                              }),
              kWoke);
}

TEST(Settings, WriteProfileIntegerWritesTheSigned16BitValue) {
    struct Case {
        const char* key;
        INT16 value;
    };
    // Static, so that the callback below can use the table without capturing it. The values are
    // the two ends of the signed 16-bit range, zero, and -1.
    static const Case cases[] = {{"Zero", 0}, {"Minus", -1}, {"Lowest", -32768}, {"Highest", 32767}};
    SaverRun run;
    EXPECT_EQ(runWithSettings(run,
                              [] {
                                  // Writes them all before reading any, so a later write that
                                  // damaged an earlier key would show. The default of 7 is none of
                                  // the values, so a missing key cannot pass for a stored one.
                                  for (const Case& c : cases) WriteProfileInteger("Test", c.key, c.value);
                                  for (const Case& c : cases)
                                      EXPECT_EQ(INT16(GetPrivateProfileInt("Test", c.key, 7, "control.ini")), c.value);
                              }),
              kWoke);
    EXPECT_EQ(readProfile(run), "[Test]\nZero=0\nMinus=-1\nLowest=-32768\nHighest=32767\n");
}

TEST(Settings, TheCommonStringsAreLoadedWhenTheSaverWindowIsMade) {
    SaverRun run;
    EXPECT_EQ(runWithSettings(run,
                              [] {
                                  // The umlauts are single ANSI bytes. Two literals are split
                                  // after \xFC because the next letters, b and f, are hex digits
                                  // and would be taken into the escape; the n after \xC4 is not
                                  // one.
                                  EXPECT_STREQ(PasswordProtectedKey, "PWProtected");
                                  EXPECT_STREQ(ProfileFileName, "control.ini");
                                  EXPECT_STREQ(PasswordSection, "ScreenSaver");
                                  EXPECT_STREQ(PasswordKey, "Password");
                                  EXPECT_STREQ(MismatchText,
                                               "Das neue Kennwort und die Kontrolleingabe stimmen nicht \xFC"
                                               "berein.\n\nVersuchen Sie es erneut.");
                                  EXPECT_STREQ(ChangeCaption, "\xC4ndere Kennwort...");
                                  EXPECT_STREQ(WrongOldText,
                                               "Das alte Kennwort stimmt nicht.\n\nPr\xFC"
                                               "fen Sie die Eingabe und versuchen Sie es erneut.");
                              }),
              kWoke);
    // In id order, each with its buffer's size.
    std::vector<std::string> loads;
    // Cuts off the first argument, leaving the id, the buffer's size and the length returned.
    for (const std::string& line : traceLines(run.trace()))
        if (line.rfind("LoadString(", 0) == 0) loads.push_back(line.substr(line.find(", ") + 2));
    // The load of 1007 comes first, then 1000 to 1006. The length leaves out the terminating zero:
    // 1003 gives 8, the length of "Password", and 1005 gives 18, with the umlaut in the caption
    // counted as one byte. Each length is below its buffer's size, so no string is cut.
    const std::vector<std::string> expected = {"1007, 40) = 25", "1000, 22) = 11", "1001, 13) = 11",
                                               "1002, 22) = 11", "1003, 16) = 8",  "1004, 255) = 90",
                                               "1005, 30) = 18", "1006, 255) = 84"};
    EXPECT_EQ(loads, expected);
}

}  // namespace
