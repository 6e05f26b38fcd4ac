// Nothing of a password stays in the saver's memory: after a wrong and a right attempt, the
// memory of the binary as it exits (everything freed still there), and of one still running
// after a wrong attempt, holds neither text typed, in its own letters or in capitals, whole or
// one key a record, nor its stored form; the pages that hold one are kept out of swap; and no
// other process of the user may read that memory or have it dumped.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstddef>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "resources/resource_files.h"
#include "shell/procedures.h"
#include "support/case_name.h"
#include "support/forked_task.h"
#include "support/child_process.h"
#include "support/memory_at_exit.h"
#include "support/password_attempts.h"
#include "support/saver_profile.h"
#include "support/sway_test.h"
#include "support/headless_sway.h"
#include "support/temp_folder.h"
#include "support/x11_server_test.h"
#include "win16/display/display.h"
#include "win16/windows.h"

using namespace tivoran::test;
using namespace std::chrono_literals;

namespace {

struct Secret {
    const char* typed;
    const char* upper;
    const char* stored;  // worked out by hand from the scramble
};

// Not "Falsch": the wrong-password box says "Falsches Kennwort!" while it is up.
const Secret kWrong{"Donnerstag", "DONNERSTAG", "EjcL%Z&>Lx"};
const Secret kRight{"Kennwort2026geheimXY", "KENNWORT2026GEHEIMXY", "Eqj@2?F|z/^X.sdF;*Xc"};

std::string protectedProfile(const Secret& right) {
    return std::string("[Screen Saver.Tivoran Rav3]\r\nSpeed=60000\r\nPWProtected=1\r\n[Screen Saver.Tivoran]\r\n"
                       "introType=-3\r\n[ScreenSaver]\r\nPassword=") +
           right.stored + "\r\n";
}

// What a typed key leaves in a record that the displays and the platform's queue keep for it:
// an input event holds the key's code (the capital) beside its character, a WM_KEYDOWN
// message the code, a WM_CHAR message the character. Other records (the key's release,
// Shift) may lie between those of two keys that follow each other.
struct KeyTrace {
    const char* record;
    std::size_t size;
    std::string (*bytes)(char typed);
    std::size_t key;  // where in those bytes the key's code or character lies, to look for
};

// The bytes of a record from one field to the end of the next, which lies right behind it.
template <class First, class Second>
std::string twoFields(const First& first, const Second& second) {
    return std::string(reinterpret_cast<const char*>(&first), reinterpret_cast<const char*>(&second) + sizeof second);
}
static_assert(offsetof(win16::InputEvent, character) == offsetof(win16::InputEvent, vk) + sizeof(BYTE));
static_assert(offsetof(MSG, wParam) == offsetof(MSG, message) + sizeof(UINT));

const KeyTrace kKeyTraces[] = {
    {"input event", sizeof(win16::InputEvent),
     [](char c) {
         const auto e = win16::InputEvent::key(win16::InputEvent::Kind::KeyDown, BYTE(std::toupper(c)), BYTE(c), false);
         return twoFields(e.vk, e.character);
     },
     1},
    {"WM_KEYDOWN message", sizeof(MSG),
     [](char c) {
         MSG m{};
         m.message = WM_KEYDOWN;
         m.wParam = WPARAM(std::toupper(c));
         return twoFields(m.message, m.wParam);
     },
     sizeof(UINT)},
    {"WM_CHAR message", sizeof(MSG),
     [](char c) {
         MSG m{};
         m.message = WM_CHAR;
         m.wParam = WPARAM(BYTE(c));
         return twoFields(m.message, m.wParam);
     },
     sizeof(UINT)},
};
constexpr std::size_t kMostRecordsApart = 8;
// What is left of a buffer that later keys wrote over in part: any of so many keys in a row.
constexpr std::size_t kShortestPart = 6;

// Whether the keys of `text` follow the record at `at` in that order, each 1 to
// kMostRecordsApart records after the one before.
bool followsInRecords(const std::string& memory, std::string_view text, std::size_t at, const KeyTrace& trace) {
    if (text.empty()) return true;
    const std::string next = trace.bytes(text[0]);
    for (std::size_t n = 1; n <= kMostRecordsApart; ++n) {
        const std::size_t there = at + n * trace.size;
        if (there + next.size() > memory.size()) return false;
        if (memory.compare(there, next.size(), next) == 0 && followsInRecords(memory, text.substr(1), there, trace))
            return true;
    }
    return false;
}

// Looked for by the key's byte: the record's other bytes are mostly zeros, as so much memory is.
bool heldInRecords(const std::string& memory, std::string_view text, const KeyTrace& trace) {
    const std::string first = trace.bytes(text[0]);
    for (std::size_t key = memory.find(first[trace.key], trace.key); key != std::string::npos;
         key = memory.find(first[trace.key], key + 1)) {
        const std::size_t at = key - trace.key;
        if (memory.compare(at, first.size(), first) == 0 && followsInRecords(memory, text.substr(1), at, trace))
            return true;
    }
    return false;
}

void expectNoneOf(const std::string& memory, std::initializer_list<Secret> secrets, const char* when = "at exit") {
    ASSERT_NE(memory.find("PWProtected"), std::string::npos) << "the memory was read: it holds the key names";
    for (const Secret& s : secrets) {
        for (const char* needle : {s.typed, s.upper, s.stored})
            EXPECT_EQ(memory.find(needle), std::string::npos) << when << ", memory holds \"" << needle << "\"";
        const std::string_view typed = s.typed;
        for (const KeyTrace& trace : kKeyTraces)
            for (std::size_t from = 0; from + kShortestPart <= typed.size(); ++from)
                EXPECT_FALSE(heldInRecords(memory, typed.substr(from, kShortestPart), trace))
                    << when << ", memory holds the keys \"" << typed.substr(from, kShortestPart) << "\", one in each "
                    << trace.record;
    }
}

struct ResidueCase {
    const char* name;
    Secret wrong, right;
};

const ResidueCase kResidueCases[] = {
    {"ShortWrongLongRight", kWrong, kRight},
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
    std::ofstream(profiles / "control.ini", std::ios::binary) << protectedProfile(c.right);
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
    expectNoneOf(run.memory, {c.wrong, c.right});
}

INSTANTIATE_TEST_SUITE_P(Table, ResidueTest, ::testing::ValuesIn(kResidueCases), NamedCase{});

// A protected saver on a desktop of the test's own, X11 or Wayland, and a user's attempts at
// its prompt (support/password_attempts.h).
class DesktopResidue {
protected:
    virtual ~DesktopResidue() = default;
    virtual std::map<std::string, std::string> desktopEnv() const = 0;
    virtual LockedScreen screen() = 0;

    void writeProfile() { std::ofstream(profiles.path() / "control.ini", std::ios::binary) << protectedProfile(kRight); }
    std::map<std::string, std::string> env() const {
        std::map<std::string, std::string> env = desktopEnv();
        env["WIN16_DIR"] = profiles.path().string();
        return env;
    }

    // A wrong and a right attempt: nothing of the wrong one while its box is up, nothing of
    // either at exit. A step that fails leaves the saver to its time limit.
    void expectNothingLeftAtExit() {
        std::atomic<pid_t> saver{0};
        std::future<MemoryAtExit> run = std::async(std::launch::async, [&] {
            return runAndReadMemoryAtExit(TIVORAN_BINARY, {"/s"}, env(), (profiles.path() / "errors.txt").string(), 20s,
                                          &saver);
        });
        const LockedScreen user = screen();
        const std::optional<win16::Framebuffer> prompt = attempt(user, kWrong.typed);
        bool ok = prompt && refusalShows(user, *prompt);
        if (ok) expectNoneOf(writableMemoryOf(saver), {kWrong}, "while the wrong-password box is up");
        ok = ok && refusalTakenAway(user) && attempt(user, kRight.typed);
        EXPECT_TRUE(ok) << "the attempts were made";
        MemoryAtExit memory = run.get();
        ASSERT_EQ(memory.result.status, 0) << "the right password ends the saver\n" << memory.result.errors;
        expectNoneOf(memory.memory, {kWrong, kRight});
    }

    // Keys that come while the saver is busy arrive together, and a display's buffer or the
    // platform's queue then holds them all at once: here the saver is stopped while the user
    // types a wrong password. Once it is turned away, the running saver holds nothing of it.
    void expectNothingLeftOfABurst() {
        ChildProcess saver({TIVORAN_BINARY, "/s"}, env());
        const LockedScreen user = screen();
        LockedScreen hurried = user;
        hurried.type = [&](const std::string& text) {
            ::kill(saver.pid(), SIGSTOP);
            const bool typed = user.type(text);
            ::kill(saver.pid(), SIGCONT);
            return typed;
        };
        const std::optional<win16::Framebuffer> prompt = attempt(hurried, kWrong.typed);
        ASSERT_TRUE(prompt && refusalShows(user, *prompt) && refusalTakenAway(user)) << saver.errors();
        expectNoneOf(writableMemoryOf(saver.pid()), {kWrong}, "after a burst");
        EXPECT_TRUE(attempt(user, kRight.typed));
        EXPECT_EQ(saver.waitFor(10s), 0) << saver.errors();
    }

    // The pages that hold a password are locked (VmLck, in kB); not asked of a saver built with
    // AddressSanitizer, which turns mlock into nothing.
    void expectLockedPages() {
#ifdef __SANITIZE_ADDRESS__
        GTEST_SKIP() << "AddressSanitizer turns mlock into nothing, in the saver built with it too";
#endif
        rlimit budget{};
        ASSERT_EQ(::getrlimit(RLIMIT_MEMLOCK, &budget), 0);
        if (budget.rlim_cur < 64 * 1024) GTEST_SKIP() << "the locked memory allowed is too small to tell";
        ChildProcess saver({TIVORAN_BINARY, "/s"}, env());
        const LockedScreen user = screen();
        const std::optional<win16::Framebuffer> prompt = attempt(user, kWrong.typed);
        ASSERT_TRUE(prompt && refusalShows(user, *prompt)) << saver.errors();
        std::ifstream status("/proc/" + std::to_string(saver.pid()) + "/status");
        long locked = -1;
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmLck:")) locked = std::stol(line.substr(6));
        EXPECT_GE(locked, 4) << "no page of the saver's is locked";
        EXPECT_TRUE(refusalTakenAway(user) && attempt(user, kRight.typed));
        EXPECT_EQ(saver.waitFor(10s), 0) << saver.errors();
    }

    TempFolder profiles;  // the saver's, with its errors at exit
};

// On an X server, where the keys come through Xlib and the X11 keyboard.
class X11Residue : public X11ServerTest, public DesktopResidue {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "reading a process that is not dumpable needs CAP_SYS_PTRACE";
        if (!Xvfb::installed() || !onPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
        startServer({640, 480});
        if (HasFatalFailure() || IsSkipped()) return;
        client->paintRoot(win16::Framebuffer(640, 480, 0x000000));
        writeProfile();
    }
    std::map<std::string, std::string> desktopEnv() const override {
        return {{"WIN16_DISPLAY", "x11"}, {"DISPLAY", server->name()}};
    }
    LockedScreen screen() override { return lockedScreen(); }
};

TEST_F(X11Residue, NoTextTypedOnTheXKeyboardIsLeftInMemory) { expectNothingLeftAtExit(); }

TEST_F(X11Residue, NothingOfKeysThatCameTogetherStaysInTheRunningSaver) { expectNothingLeftOfABurst(); }

TEST_F(X11Residue, ThePagesThatHoldAPasswordAreKeptOutOfSwap) { expectLockedPages(); }

// On a Wayland compositor, where the keys come through the seat's keymap.
class WaylandResidue : public SwayTest, public DesktopResidue {
protected:
    void SetUp() override {
        SwayTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (::geteuid() != 0) GTEST_SKIP() << "reading a process that is not dumpable needs CAP_SYS_PTRACE";
        sway = std::make_unique<HeadlessSway>(folder.path(), std::vector{HeadlessSway::Output{}}, "#000000");
        ASSERT_TRUE(sway->running()) << sway->log();
        writeProfile();
    }
    std::map<std::string, std::string> desktopEnv() const override { return sway->clientEnv(); }
    LockedScreen screen() override {
        return {[this](const std::string& k) { return sway->key(k); },
                [this](const std::string& t) { return sway->type(t); }, [this] { return sway->screenshot(); }};
    }

    std::unique_ptr<HeadlessSway> sway;
};

TEST_F(WaylandResidue, NoTextTypedOnTheWaylandKeyboardIsLeftInMemory) { expectNothingLeftAtExit(); }

TEST_F(WaylandResidue, NothingOfKeysThatCameTogetherStaysInTheRunningSaver) { expectNothingLeftOfABurst(); }

// From the platform's start, in every mode (the change-password dialog takes passwords too), no
// process of the same user may attach to the saver or read its memory, and it leaves no core.
WORD ReportDumpable(HINSTANCE, HINSTANCE, LPSTR, UINT) { return WORD(10 + ::prctl(PR_GET_DUMPABLE)); }

TEST(SaverMemory, IsNotDumpableWhenTheProgramStartsInEveryMode) {
    TempFolder folder;
    std::ofstream(folder.path() / "empty.script") << "";
    for (const char* mode : {"/s", "/c"}) {
        ForkedTask task([&] {
            ::setenv("WIN16_DISPLAY", "headless", 1);
            ::setenv("WIN16_DIR", folder.path().c_str(), 1);
            ::setenv("WIN16_SCRIPT", (folder.path() / "empty.script").c_str(), 1);
            char program[] = "tivoran-rav3";
            std::string argument = mode;
            char* argv[] = {program, argument.data(), nullptr};
            win16::RunTask(2, argv, {ReportDumpable, tivoranFiles(), tivoranProcedures()});
            return 0;
        });
        EXPECT_EQ(task.wait(), 10) << mode << ": the entry function found the process dumpable\n" << task.errors();
    }
}

}  // namespace
