// Profile files written by several processes at once, and by writers killed at random moments:
// no write undoes another's change of another key, and the file is always whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/forked_task.h"
#include "support/profile_file_test.h"

namespace fs = std::filesystem;
using tivoran::test::ChildProcess;
using tivoran::test::ForkedTask;

// POSIX leaves this declaration to the program; SpawnedWriter passes it on so that the writer
// inherits the environment.
extern char** environ;

namespace {

using ProfileConcurrencyTest = tivoran::test::ProfileFileTest;

struct Key {
    const char* section;
    const char* name;
};

// The order matters: tests pick Speed, PWProtected and FontFaceName by the indices 0, 1 and 15,
// and the last key written tells which round a save completed.
const Key kSaverKeys[] = {
    {"Screen Saver.Tivoran Rav3", "Speed"},          {"Screen Saver.Tivoran Rav3", "PWProtected"},
    {"Screen Saver.Tivoran Rav3", "FontHeight"},     {"Screen Saver.Tivoran Rav3", "FontWidth"},
    {"Screen Saver.Tivoran Rav3", "FontEscapement"}, {"Screen Saver.Tivoran Rav3", "FontOrientation"},
    {"Screen Saver.Tivoran Rav3", "FontWeight"},     {"Screen Saver.Tivoran Rav3", "FontItalic"},
    {"Screen Saver.Tivoran Rav3", "FontUnderline"},  {"Screen Saver.Tivoran Rav3", "FontStrikeOut"},
    {"Screen Saver.Tivoran Rav3", "FontCharSet"},    {"Screen Saver.Tivoran Rav3", "FontOutPrecision"},
    {"Screen Saver.Tivoran Rav3", "FontClipPrecision"}, {"Screen Saver.Tivoran Rav3", "FontQuality"},
    {"Screen Saver.Tivoran Rav3", "FontPitchAndFamily"}, {"Screen Saver.Tivoran Rav3", "FontFaceName"},
};

// A process that writes `keys` `rounds` times, round r writing "PREFIX-r" into each.
std::unique_ptr<ForkedTask> startWriter(const std::string& file, std::vector<Key> keys, int rounds,
                                        std::string prefix) {
    // The task captures copies, so it doesn't depend on the caller's arguments. The first failed
    // write ends it with 1, which wait() hands to the test.
    return std::make_unique<ForkedTask>([=] {
        for (int r = 1; r <= rounds; ++r)
            for (const Key& k : keys)
                if (!WritePrivateProfileString(k.section, k.name, (prefix + "-" + std::to_string(r)).c_str(),
                                               file.c_str()))
                    return 1;
        return 0;
    });
}

TEST_F(ProfileConcurrencyTest, TwoProcessesSavingDifferentKeysKeepEachOthersChanges) {
    struct Pair {
        const char* name;
        std::vector<Key> first, second;
        const char* startingFile;  // nullptr: none
    };
    // The two key sets of a pair never overlap. The pairs cover a shared section, separate
    // sections, a file that both writers may try to create, and sections that both have to add.
    const Pair pairs[] = {
        {"two dialogs: interval and protection", {kSaverKeys[0]}, {kSaverKeys[1]}, "[Screen Saver.Tivoran Rav3]\nSpeed=250\nPWProtected=0\n"},
        {"intro choice and the dialog's sixteen keys", {{"Screen Saver.Tivoran", "introType"}},
         std::vector<Key>(std::begin(kSaverKeys), std::end(kSaverKeys)), "[Screen Saver.Tivoran]\nintroType=-1\n"},
        {"password and face name, no file yet", {{"ScreenSaver", "Password"}}, {kSaverKeys[15]}, nullptr},
        {"two new sections", {{"A", "a"}, {"A", "b"}}, {{"B", "c"}, {"B", "d"}}, "; by hand\n"},
    };
    constexpr int kRounds = 40;
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        fs::remove(file_);
        if (pair.startingFile) write(pair.startingFile);
        // Both writers are started before either is waited for, so that their saves can overlap.
        auto first = startWriter(file_, pair.first, kRounds, "first");
        auto second = startWriter(file_, pair.second, kRounds, "second");
        EXPECT_EQ(first->wait(), 0);
        EXPECT_EQ(second->wait(), 0);
        // Each key must hold its own writer's round 40. A save that put back a copy of the file
        // read before the other's last save would leave an older round there, or no key at all.
        const std::string last = "-" + std::to_string(kRounds);
        for (const Key& k : pair.first) EXPECT_EQ(getString(k.section, k.name), "first" + last) << k.name;
        for (const Key& k : pair.second) EXPECT_EQ(getString(k.section, k.name), "second" + last) << k.name;
        if (pair.startingFile) {
            EXPECT_EQ(read().substr(0, 1), std::string(pair.startingFile, 1)) << "the file's start is kept";
        }
        EXPECT_EQ(strayFiles(), 0);
    }
}

TEST_F(ProfileConcurrencyTest, TwoSavesOfOneKeyLeaveOneOfThemWhole) {
    const std::string a(300, 'a'), b(300, 'b');
    auto first = startWriter(file_, {{"s", "k"}}, 40, a);
    auto second = startWriter(file_, {{"s", "k"}}, 40, b);
    EXPECT_EQ(first->wait(), 0);
    EXPECT_EQ(second->wait(), 0);
    // The whole file is compared, so a mixture of the two values, a second "k" line or remains of
    // a longer text would fail. Either writer may come last, but its last value always ends in
    // -40.
    EXPECT_TRUE(read() == "[s]\nk=" + a + "-40\n" || read() == "[s]\nk=" + b + "-40\n") << read();
}

// A signal handler may portably set only this type. The handler runs in the forked child, so the
// parent's copy stays 0 and the next run's child starts with 0 again.
volatile std::sig_atomic_t dialogAskedToStop = 0;

TEST_F(ProfileConcurrencyTest, ASaverRunWritingTheIntroChoiceLosesNothingOfAConfigurationSave) {
    // The saver writes "introType" at its first intro step when the key is absent, while a
    // configuration dialog elsewhere saves its sixteen keys over and over.
    const fs::path folder = folder_;
    std::ofstream(folder / "run.script") << "at 400 end\n";
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // The file is rewritten without "introType" for each run, so the saver has a reason to
        // write it every time.
        write("[Screen Saver.Tivoran Rav3]\nSpeed=100\n");
        ForkedTask dialog([&] {
            std::signal(SIGUSR1, [](int) { dialogAskedToStop = 1; });
            int round = 1;
            // The stop flag is looked at only between rounds. A round once begun is finished,
            // which leaves the same number in every font key.
            for (; !dialogAskedToStop; ++round)
                for (const Key& k : kSaverKeys) {
                    // Speed stays at 100 so that the saver's settings don't change under it. The
                    // comparison goes through std::string to compare the text, not the pointers.
                    const std::string value = k.name == std::string("Speed") ? "100" : std::to_string(round);
                    if (!put(k.section, k.name, value.c_str())) return 1;
                }
            return 0;
        });
        // Gives the child time to install its handler and start saving before the saver runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ChildProcess saver({TIVORAN_BINARY, "/s"}, {{"WIN16_DISPLAY", "headless"},
                                                    {"WIN16_DIR", folder.string()},
                                                    {"WIN16_DESKTOP", "#000000"},
                                                    {"WIN16_SCRIPT", (folder / "run.script").string()}});
        // 3 is the result of a script that ends while the saver is still up.
        EXPECT_EQ(saver.waitFor(std::chrono::seconds(20)), 3) << saver.errors();
        dialog.kill(SIGUSR1);
        EXPECT_EQ(dialog.wait(), 0) << "every save of the dialog succeeded";
        EXPECT_EQ(getString("Screen Saver.Tivoran", "introType"), "-1") << read();
        // FontFaceName is written last in a round, so it holds the number of the last full one. If
        // that is "37", the other font keys must say "37" as well.
        const std::string last = getString("Screen Saver.Tivoran Rav3", "FontFaceName");
        for (const Key& k : kSaverKeys)
            EXPECT_EQ(getString(k.section, k.name), k.name == std::string("Speed") ? "100" : last) << k.name;
    }
}

// A writer process of its own (tests/helpers/profile_writer.cpp), started without copying this
// one, which under AddressSanitizer would cost more than the save: it saves `keys` with `value`
// until it is killed.
class SpawnedWriter {
public:
    SpawnedWriter(const std::string& file, const std::string& value, const std::vector<Key>& keys) {
        std::vector<std::string> args{TIVORAN_PROFILE_WRITER, file, value};
        for (const Key& k : keys) args.insert(args.end(), {k.section, k.name});
        std::vector<char*> argv;
        // The pointers lead into `args`, which therefore mustn't grow after this loop and must
        // outlive the spawn call.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        // Close-on-exec keeps both pipe ends out of the writer, except for the copy made as its
        // standard output, which doesn't inherit the flag. On failure both members stay -1 and
        // started() gives false.
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        // posix_spawn returns the error itself, and the pid has no defined value after a failure,
        // so it is set back to -1.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // With this process's write end closed, a writer that dies early closes the pipe, and
        // started() sees its end instead of waiting out the timeout.
        started_ = fds[0];
    }
    ~SpawnedWriter() {
        if (started_ >= 0) ::close(started_);
    }
    // Waits for the byte it writes when it begins to save.
    bool started() {
        // Waits at most 10 seconds. A closed pipe also ends the poll, but then the read gives 0
        // bytes and the result is false.
        pollfd p{started_, POLLIN, 0};
        char byte;
        return pid_ > 0 && ::poll(&p, 1, 10000) == 1 && ::read(started_, &byte, 1) == 1;
    }
    // Needs a started() that returned true, because kill with a pid of -1 addresses every process
    // it may signal. The result follows the shell's habit: 128 + 9 = 137 after SIGKILL, or the
    // plain exit status if the writer had already ended by itself.
    int kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }

private:
    pid_t pid_ = -1;
    int started_ = -1;
};

// A writer killed at any moment of its save leaves the old file or the new one, whole, and at
// most its own temporary file, which the next save removes.
TEST_F(ProfileConcurrencyTest, KillsAtRandomMomentsOfSavesLoseNothing) {
    constexpr int kKills = 600;
    std::vector<Key> keys(std::begin(kSaverKeys), std::end(kSaverKeys));
    keys.push_back({"Screen Saver.Tivoran", "introType"});
    keys.push_back({"ScreenSaver", "Password"});
    std::string start = "; kept by hand\n";
    // Each key gets a section line of its own, so the same section name appears many times. The
    // comments at both ends reveal a file that was cut short.
    for (const Key& k : keys) start += std::string("[") + k.section + "]\n" + k.name + "=v0\n";
    start += "; the end\n";
    write(start);
    ::chmod(file_.c_str(), 0600);

    // The fixed seed repeats the delays, but not the exact moment of a kill, which also depends on
    // scheduling.
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> delayMicroseconds(0, 8000);
    int leftovers = 0, killedMidway = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        // No earlier writer used this value, so finding it in a key proves that this writer saved
        // it.
        const std::string next = "v" + std::to_string(kill);
        std::vector<std::string> before;
        for (const Key& k : keys) before.push_back(getString(k.section, k.name));
        SpawnedWriter writer(file_, next, keys);
        // The delay is counted from the first save, not from the start of the process, so the
        // kills don't fall into program loading.
        ASSERT_TRUE(writer.started());
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ASSERT_EQ(writer.kill(), 128 + SIGKILL);

        const std::string text = read();
        ASSERT_TRUE(text.starts_with("; kept by hand\n") && text.ends_with("; the end\n")) << "kill " << kill << ":\n" << text;
        // The writer goes through the keys in order: those it saved come first.
        std::size_t saved = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::string now = getString(keys[i].section, keys[i].name);
            ASSERT_TRUE(now == before[i] || now == next) << "kill " << kill << ", " << keys[i].name << "=" << now;
            // Ends as the position after the last key this writer changed: with keys 0 to 4 saved
            // it is 5.
            if (now == next && now != before[i]) saved = i + 1;
        }
        // Adds 1 if the kill came within the first pass over the 18 keys. After a full pass all of
        // them hold the new value and `saved` is 18.
        killedMidway += saved > 0 && saved < keys.size();
        int temporaries = 0;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().extension() != ".tmp") continue;
            ++temporaries;
            struct stat st{};
            ::stat(entry.path().c_str(), &st);
            // The profile itself was set to 0600, and its temporary copy holds the same password.
            EXPECT_EQ(st.st_mode & 0777, 0600u) << "a temporary file readable by others";
        }
        ASSERT_LE(temporaries, 1) << "an older one was not removed";
        leftovers += temporaries;
    }
    // One undisturbed save has to clear away what the last kill may have left.
    ASSERT_TRUE(put("ScreenSaver", "Password", "last"));
    EXPECT_EQ(strayFiles(), 0);
    std::printf("%d kills: %d in the middle of a pass over the keys, %d leaving a temporary file\n", kKills,
                killedMidway, leftovers);
}

}  // namespace
