// Nothing of a password stays in the saver's memory: after a wrong and a right attempt, the
// memory of the binary as it exits (everything freed still there) holds neither text typed,
// in its own letters or in capitals, nor its stored form; and in saver mode no other process
// of the user may read that memory or have it dumped.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/memory_at_exit.h"
#include "support/saver_profile.h"
#include "support/saver_run.h"
#include "support/temp_folder.h"

using namespace tivoran::test;

namespace {

struct Secret {
    const char* typed;
    const char* upper;
    const char* stored;  // worked out by hand from the scramble
};

struct ResidueCase {
    const char* name;
    Secret wrong, right;
};

const ResidueCase kResidueCases[] = {
    {"ShortWrongLongRight", {"Falsch", "FALSCH", "fK!?Iy"},
     {"Kennwort2026geheimXY", "KENNWORT2026GEHEIMXY", "Eqj@2?F|z/^X.sdF;*Xc"}},
    {"LongWrongShortRight", {"Wolke42falschesWort", "WOLKE42FALSCHESWORT", "<ajU1426WczC8%Jh|G-"},
     {"Geheim", "GEHEIM", "aM\"+Jg"}},
};

// One key command a character, so that the script itself never holds the text in one piece.
void typeKeys(std::ofstream& script, unsigned& time, const std::string& text) {
    for (char c : text) {
        const bool capital = c >= 'A' && c <= 'Z';
        const char key = capital || (c >= '0' && c <= '9') ? c : char(c - 'a' + 'A');
        script << "at " << (time += 10) << " key " << (capital ? "SHIFT+" : "") << key << "\n";
    }
}

class ResidueTest : public ::testing::TestWithParam<ResidueCase> {};

TEST_P(ResidueTest, NoTextTypedNorItsStoredFormIsLeftInMemory) {
    if (::geteuid() != 0) GTEST_SKIP() << "reading a process that is not dumpable needs CAP_SYS_PTRACE";
    const ResidueCase& c = GetParam();
    TempFolder folder;
    const std::filesystem::path profiles = folder.path() / "profile";
    std::filesystem::create_directories(profiles);
    std::ofstream(profiles / "control.ini", std::ios::binary)
        << "[Screen Saver.Tivoran Rav3]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=" << c.right.stored << "\r\n";
    const std::filesystem::path scriptFile = folder.path() / "attempts.script";
    {
        std::ofstream script(scriptFile);
        unsigned time = 0;
        script << "at " << (time += 10) << " key SPACE\n";
        typeKeys(script, time, c.wrong.typed);
        script << "at " << (time += 10) << " key RETURN\n";
        script << "at " << (time += 10) << " key RETURN\n";
        script << "at " << (time += 10) << " key SPACE\n";
        typeKeys(script, time, c.right.typed);
        script << "at " << (time += 10) << " key RETURN\n";
    }
    MemoryAtExit run = runAndReadMemoryAtExit(TIVORAN_BINARY, {"/s"},
                                              {{"WIN16_DISPLAY", "headless"},
                                               {"WIN16_DIR", profiles.string()},
                                               {"WIN16_DESKTOP", "#336699"},
                                               {"WIN16_SCRIPT", scriptFile.string()}},
                                              (folder.path() / "errors.txt").string());
    ASSERT_EQ(run.result.status, 0) << "the right password ends the saver\n" << run.result.errors;
    ASSERT_NE(run.memory.find("PWProtected"), std::string::npos) << "the memory was read: it holds the key names";
    for (const Secret& s : {c.wrong, c.right})
        for (const char* needle : {s.typed, s.upper, s.stored})
            EXPECT_EQ(run.memory.find(needle), std::string::npos) << "memory holds \"" << needle << "\"";
}

INSTANTIATE_TEST_SUITE_P(Table, ResidueTest, ::testing::ValuesIn(kResidueCases), NamedCase{});

// In saver mode no process of the same user may attach to the saver or read its memory, and it
// leaves no core; configuration mode stays an ordinary program.
TEST(SaverMemory, IsNotDumpableInSaverModeAlone) {
    for (const char* mode : {"/s", "/c"}) {
        SaverRun run;
        run.commandLine = mode;
        const bool saver = std::string(mode) == "/s";
        run.script = win16::Script::Builder()
                         .at(10, [saver](win16::ScriptHost&) { EXPECT_EQ(::prctl(PR_GET_DUMPABLE), saver ? 0 : 1); })
                         .at(20, saver ? "key SPACE" : "key ESCAPE")
                         .build();
        EXPECT_EQ(run.run(), saver ? 0 : 1) << mode;
    }
}

}  // namespace
