// Profile files as the disk may hold them: every line end, files that are no profile file at
// all, modes and owners, links, and temporary files left by a writer that died.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/forked_task.h"
#include "support/profile_file_test.h"
#include "win16/kernel/profile_io.h"

namespace fs = std::filesystem;
using tivoran::test::ForkedTask;

namespace {

// Sets up a real folder with files, links, locks or leftovers, sends reads and writes through the
// fixture's getString, getInt and put, and then compares bytes, modes and owners on disk. Work
// that needs another identity, a resource limit or a sudden death runs in a forked child, so the
// test process keeps its own rights and limits. The child's exit status comes back through wait,
// and asUser also leaves the child's stderr in errors_, which the next asUser call overwrites.
class ProfileDiskTest : public tivoran::test::ProfileFileTest {
protected:
    // Runs `body` in a child as a user without root's rights (nobody), owning the folder and,
    // with `ownFiles`, its files, so that permissions count as they do for every user; as the
    // test's own user when that is not root.
    int asUser(const std::function<void()>& body, bool ownFiles = true) {
        // Permission bits do not hold root back, so a test run as root has to change identity
        // before a refusal can be seen at all.
        const bool root = ::geteuid() == 0;
        if (root) chownAll(kNobody, kNobody, ownFiles);
        ForkedTask task([&] {
            // The group goes first, because after setuid the process no longer has the right to
            // change it. Status 98 keeps a failed switch apart from the 0 of a body that ran.
            if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return 98;
            body();
            return 0;
        });
        int status = task.wait();
        errors_ = task.errors();
        return status;
    }
    // Takes the folder and what lies directly in it. lchown changes a link itself and not its
    // target, so a link to /dev/zero leaves the device's owner alone.
    void chownAll(uid_t uid, gid_t gid, bool files = true) {
        ::lchown(folder_.c_str(), uid, gid);
        if (files)
            for (const auto& entry : fs::directory_iterator(folder_)) ::lchown(entry.path().c_str(), uid, gid);
    }
    // Goes by the last extension, so ".control.ini.123.tmp" counts and the lock file
    // ".control.ini.lock" does not.
    std::vector<fs::path> temporaries() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.path().extension() == ".tmp") found.push_back(entry.path());
        return found;
    }
    // Looks at a link itself and not at its target. The mask drops the file type and keeps the
    // permission bits with setuid, setgid and sticky; a path that is not there gives 0, as st
    // starts zeroed.
    static mode_t modeOf(const fs::path& path) {
        struct stat st{};
        ::lstat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    static constexpr uid_t kNobody = 65534;
    std::string errors_;
};

TEST_F(ProfileDiskTest, EachLineEndEndsALineAndAnEditKeepsEveryOtherByte) {
    struct Case {
        const char* name;
        std::string before, after;
    };
    // Before and after differ only in -40 against -20, which have the same length, so a line end
    // that the write changed or added shows as a difference in bytes.
    const Case cases[] = {
        {"CRLF", "[S]\r\nFontHeight=-40\r\n[Other]\r\nA=1\r\n", "[S]\r\nFontHeight=-20\r\n[Other]\r\nA=1\r\n"},
        {"LF", "[S]\nFontHeight=-40\n[Other]\nA=1\n", "[S]\nFontHeight=-20\n[Other]\nA=1\n"},
        {"a lone CR mid-line", "[S]\nFontHeight=-40\r[Other]\nA=1\n", "[S]\nFontHeight=-20\r[Other]\nA=1\n"},
        {"CR only", "[S]\rFontHeight=-40\r[Other]\rA=1\r", "[S]\rFontHeight=-20\r[Other]\rA=1\r"},
        {"no final line end", "[S]\nFontHeight=-40\n[Other]\nA=1", "[S]\nFontHeight=-20\n[Other]\nA=1"},
        {"mixed", "; x\r\n[S]\rFontHeight=-40\n\r\n[Other]\n\rA=1", "; x\r\n[S]\rFontHeight=-20\n\r\n[Other]\n\rA=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.before);
        // The integer call answers with 16 unsigned bits, so -40 comes back as 65536 - 40 = 65496.
        EXPECT_EQ(getInt("S", "FontHeight", 0), UINT(-40 & 0xFFFF));
        EXPECT_EQ(getString("Other", "A"), "1");
        EXPECT_EQ(getString("S", "A"), "-") << "A belongs to [Other]";
        ASSERT_TRUE(put("S", "FontHeight", "-20"));
        EXPECT_EQ(read(), c.after);
        EXPECT_EQ(getString("Other", "A"), "1");
    }
}

// The file has nothing but CR line ends, so the added key, the blank line before the new section
// and the section's own lines must end in CR as well.
TEST_F(ProfileDiskTest, ANewLineTakesTheFilesOwnLineEnd) {
    write("[S]\rA=1\r");
    ASSERT_TRUE(put("S", "B", "2"));
    ASSERT_TRUE(put("T", "C", "3"));
    EXPECT_EQ(read(), "[S]\rA=1\rB=2\r\r[T]\rC=3\r");
}

// What stands where control.ini should be, and what reading and writing it must then do
// within bounded time and memory.
struct FileKind {
    const char* name;
    // Called in the test's own process with a fresh folder and the path of control.ini in it,
    // before asUser gives the ownership away.
    std::function<void(const fs::path& folder, const fs::path& file)> make;
    std::string reads;  // the value of [s] k, "-" for the default
    // Whether put succeeds. If so, the second round must read the new value; if not, the file's
    // description must stay the same.
    bool writable;
    bool told;  // one line on stderr: the file is no profile file, or the write failed
};

// Condenses what lstat shows into a text that can be compared before and after. Content is read
// for regular files alone, since opening a FIFO without a writer would block. The mode is printed
// in decimal, so 0644 appears as 420.
std::string describe(const fs::path& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return "absent";
    std::string kind = S_ISLNK(st.st_mode) ? "link to " + fs::read_symlink(path).string()
                       : S_ISFIFO(st.st_mode) ? "fifo"
                       : S_ISDIR(st.st_mode)  ? "folder"
                                              : "file";
    std::string text = kind + " mode " + std::to_string(st.st_mode & 07777);
    // std::hash promises equal results only within one run of a program; that is enough, as both
    // descriptions are made by the same process.
    if (S_ISREG(st.st_mode)) text += " bytes " + std::to_string(std::hash<std::string>{}(tivoran::test::readFile(path)));
    return text;
}

// The stream is a temporary that closes at the end of its statement, so the text is on its way
// before the mode changes. A mode of 0444 or 000 set earlier would stand in the way of writing it.
void makeFile(const fs::path& file, const std::string& text, fs::perms perms) {
    std::ofstream(file, std::ios::binary) << text;
    fs::permissions(file, perms);
}

TEST_F(ProfileDiskTest, WhatIsNoProfileFileReadsAsAbsentAndRefusesWrites) {
    using P = fs::perms;
    const std::string content = "[s]\nk=old\n";
    const FileKind kinds[] = {
        {"FIFO", [](const fs::path&, const fs::path& f) { ::mkfifo(f.c_str(), 0644); }, "-", false, true},
        {"link to /dev/zero", [](const fs::path&, const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "-",
         false, true},
        {"folder", [](const fs::path&, const fs::path& f) { fs::create_directory(f); }, "-", false, true},
        {"5 MB", [&](const fs::path&, const fs::path& f) {
             // The 5242880 semicolons follow lines that are in order, so a reader that took just
             // the start would find "old"; the default shows that the file is refused as a whole.
             makeFile(f, content + std::string(5 << 20, ';'), P::owner_read | P::owner_write);
         }, "-", false, true},
        {"0444", [&](const fs::path&, const fs::path& f) {
             makeFile(f, content, P::owner_read | P::group_read | P::others_read);
         }, "old", false, true},
        {"000", [&](const fs::path&, const fs::path& f) { makeFile(f, content, P::none); }, "-", false, true},
        {"a link to a file", [&](const fs::path& d, const fs::path& f) {
             makeFile(d / "real.ini", content, P::owner_read | P::owner_write);
             // A relative target is looked up from the folder of the link, so this means the
             // real.ini next to it.
             fs::create_symlink("real.ini", f);
         }, "old", true, false},
        {"a dangling link", [](const fs::path&, const fs::path& f) { fs::create_symlink("real.ini", f); }, "-", true,
         false},
        {"a dangling link into a missing folder",
         [](const fs::path&, const fs::path& f) { fs::create_symlink("missing/real.ini", f); }, "-", false, true},
    };
    for (const FileKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // A new folder for each kind drops the lock file of the last one and the ownership that
        // asUser gave away.
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        kind.make(folder_, file_);
        // The description leaves out the owner, so the chown in asUser does not make it differ.
        const std::string before = describe(file_);
        const int status = asUser([&] {
            struct rusage start, end;
            getrusage(RUSAGE_SELF, &start);
            // The first round meets what make left behind, the second what the first put made of
            // it.
            for (int twice = 0; twice < 2; ++twice) {
                EXPECT_EQ(getString("s", "k"), twice && kind.writable ? "new" : kind.reads);
                EXPECT_EQ(getInt("s", "n", 5), 5u);
                EXPECT_EQ(put("s", "k", "new"), kind.writable);
            }
            getrusage(RUSAGE_SELF, &end);
            // ru_maxrss is a peak, counted in kilobytes on Linux, so memory that was taken and
            // given back still shows. The bound is 64 MiB, which reading /dev/zero without a limit
            // would pass.
            EXPECT_LT(end.ru_maxrss - start.ru_maxrss, 64 * 1024) << "kilobytes more";
        });
        EXPECT_EQ(status, 0) << "killed by SIGALRM (14) when it hung";
        // Two rounds of three calls run into the same bad file, yet a single line is expected: the
        // complaint comes once per process and not once per call.
        EXPECT_EQ(std::count(errors_.begin(), errors_.end(), '\n'), kind.told ? 1 : 0) << errors_;
        if (kind.told) {
            EXPECT_NE(errors_.find(file_), std::string::npos) << errors_;
        }
        if (!kind.writable) {
            EXPECT_EQ(describe(file_), before) << "nothing changes on disk";
            continue;
        }
        EXPECT_TRUE(fs::is_symlink(file_)) << "the link stays a link";
        EXPECT_EQ(getString("s", "k"), "new");
        // Both writable kinds point to real.ini. One was made with 0600 and keeps it, the other is
        // created by the write.
        EXPECT_EQ(modeOf(folder_ / "real.ini"), 0600u);
    }
}

TEST_F(ProfileDiskTest, ANewFileIsTheOwnersAloneAndAnOldOneKeepsItsMode) {
    // A umask of 0 takes no bits away, so the 0600 below has to come from the write itself. The
    // umask belongs to the whole process and is put back at the end.
    const mode_t previous = ::umask(0);
    ASSERT_TRUE(put("ScreenSaver", "Password", "QWERT"));
    EXPECT_EQ(modeOf(file_), 0600u) << "it may hold the password";
    for (mode_t mode : {0640u, 0644u, 0604u, 0600u}) {
        ::chmod(file_.c_str(), mode);
        ::umask(077);
        // The mode in decimal, such as 416 for 0640, is a different value in each round, so put
        // has a real change to make.
        ASSERT_TRUE(put("s", "k", std::to_string(mode).c_str()));
        EXPECT_EQ(modeOf(file_), mode) << "the umask has no say over an existing file";
    }
    ::umask(previous);
}

TEST_F(ProfileDiskTest, ATemporaryFileHasItsFinalModeFromTheStartAndALeftOverOneGoes) {
    // A writer dies (SIGXFSZ) in the middle of writing its temporary file, which stays.
    struct Case {
        const char* name;
        bool exists;
        mode_t mode;
    };
    for (const Case c : {Case{"new file", false, 0600}, Case{"0640 file", true, 0640}}) {
        SCOPED_TRACE(c.name);
        fs::remove(file_);
        if (c.exists) {
            write("[s]\nk=old\n");
            ::chmod(file_.c_str(), c.mode);
        }
        ForkedTask writer([&] {
            ::umask(0);
            // Past four bytes the kernel sends SIGXFSZ, whose default action also dumps core; the
            // core limit of 0 prevents that file. With the umask at 0, a temporary file created
            // too open would show its real mode.
            struct rlimit none{0, 0}, small{4, 4};
            setrlimit(RLIMIT_CORE, &none);
            // A child inherits an ignored signal as ignored, and then the write would merely fail
            // instead of killing the writer.
            std::signal(SIGXFSZ, SIG_DFL);
            setrlimit(RLIMIT_FSIZE, &small);
            put("s", "k", "a value longer than four bytes");
            return 0;
        });
        // Death by a signal is reported as 128 plus its number, the way a shell does it.
        EXPECT_EQ(writer.wait(), 128 + SIGXFSZ);
        std::vector<fs::path> left = temporaries();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(modeOf(left[0]), c.mode) << "never readable by more people than the file";
        // The writer died before its temporary file could replace control.ini, so readers still
        // get the old text, or none.
        EXPECT_EQ(getString("s", "k"), c.exists ? "old" : "-");

        // One planted by hand of the same naming goes as well; another file stays.
        std::ofstream(folder_ / ".control.ini.123.tmp") << "stale";
        std::ofstream(folder_ / ".control.ini.notes.tmp") << "not ours";
        ASSERT_TRUE(put("s", "k", "new"));
        // One put has cleared away both the dead writer's file and the planted one with a number
        // in its name, while the one with a word in that place is left.
        EXPECT_EQ(temporaries(), std::vector<fs::path>{folder_ / ".control.ini.notes.tmp"});
        // The next round expects exactly one temporary file, so this one must not stay.
        fs::remove(folder_ / ".control.ini.notes.tmp");
        EXPECT_EQ(getString("s", "k"), "new");
    }
}

TEST_F(ProfileDiskTest, AWriteThatWouldMakeTheFileTooLargeToReadIsRefused) {
    write("[s]\nk=old\n");
    // "[s]\nk=\n" takes 7 bytes, so a value of the limit less 7 makes the file exactly as large as
    // may be.
    const std::string justFits(win16::kProfileSizeLimit - std::string("[s]\nk=\n").size(), 'v');
    EXPECT_TRUE(put("s", "k", justFits.c_str()));
    EXPECT_EQ(getString("s", "k", "-", 4), "vvv");
    EXPECT_FALSE(put("s", "k", (justFits + "v").c_str()));
    // The refused write has left the earlier file in place, still at the limit.
    EXPECT_EQ(read().size(), win16::kProfileSizeLimit);
}

TEST_F(ProfileDiskTest, AWriterThatNeverLetsGoOfTheLockMakesOthersFailNotHang) {
    write("[s]\nk=old\n");
    const fs::path lockName = folder_ / ".control.ini.lock";
    ForkedTask holder([&]() -> int {
        // flock asks for no write access, so a read-only descriptor can hold the exclusive lock.
        int fd = ::open(lockName.c_str(), O_RDONLY | O_CREAT, 0644);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return 1;
        for (;;) ::pause();
    });
    int probe = -1;
    for (int wait = 0; wait < 1000; ++wait) {  // until the holder has it
        if (probe < 0) probe = ::open(lockName.c_str(), O_RDONLY);
        // The probe has an open file of its own, so its lock conflicts with the holder's. A
        // refusal means the holder is in place; success means it was too early, and the lock is
        // given back at once for the holder to take.
        if (probe >= 0 && ::flock(probe, LOCK_EX | LOCK_NB) != 0) break;
        if (probe >= 0) ::flock(probe, LOCK_UN);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(probe);
    EXPECT_FALSE(put("s", "k", "new")) << "after waiting for the lock a while";
    EXPECT_EQ(read(), "[s]\nk=old\n");
    holder.kill(SIGKILL);
    // Once the child is reaped its descriptor is closed, and the lock has gone with it before the
    // next put asks for it.
    holder.wait();
    EXPECT_TRUE(put("s", "k", "new")) << "the lock went with the holder";
}

// The folder belongs to the user, so a rename over the file would succeed whatever the file's mode
// is; the write must refuse because of the file's own 0444.
TEST_F(ProfileDiskTest, AFileTheUserMayNotWriteStaysAsItWas) {
    write("[s]\nk=old\n");
    ::chmod(file_.c_str(), 0444);
    EXPECT_EQ(asUser([&] { EXPECT_FALSE(put("s", "k", "new")); }), 0);
    EXPECT_EQ(read(), "[s]\nk=old\n");
    EXPECT_EQ(modeOf(file_), 0444u);
    EXPECT_EQ(strayFiles(), 0);
}

// The file's own mode would allow the write, but replacing a file needs a new name in its folder,
// and that takes write permission there.
TEST_F(ProfileDiskTest, AReadOnlyFolderMakesTheWriteFail) {
    write("[s]\nk=old\n");
    EXPECT_EQ(asUser([&] {
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(put("s", "k", "new"));
        // Without this, a test that does not run as root could no longer delete anything in the
        // folder.
        fs::permissions(folder_, fs::perms::owner_all);
    }), 0);
    EXPECT_EQ(read(), "[s]\nk=old\n");
}

TEST_F(ProfileDiskTest, ALockFileThatRootMadeDoesNotLockTheUserOut) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    // Under this umask a file that root creates with default rights is closed to other users,
    // which is the hard case for a shared lock file.
    const mode_t previous = ::umask(077);
    ASSERT_TRUE(put("s", "k", "by root"));  // as a run with sudo: the lock file is root's
    ::umask(previous);
    ::chown(file_.c_str(), kNobody, kNobody);
    // The false leaves the lock file to root. The folder still goes to nobody, who must be able to
    // put a new file in it.
    EXPECT_EQ(asUser([&] { EXPECT_TRUE(put("s", "k", "by nobody")); }, false), 0);
    EXPECT_EQ(getString("s", "k"), "by nobody");
}

// What takes the lock file's place is opened without waiting and refused unless it is a regular
// file of one name; a lock file's mode is its owner's to keep.
TEST_F(ProfileDiskTest, ALockFileIsARegularFileOfItsOwnWhoseModeIsNeverChanged) {
    const fs::path lock = folder_ / ".control.ini.lock";
    struct LockKind {
        const char* name;
        std::function<void()> make;
        bool writable;
    };
    const LockKind kinds[] = {
        {"FIFO", [&] { ::mkfifo(lock.c_str(), 0644); }, false},
        {"a hard link to control.ini", [&] { fs::create_hard_link(file_, lock); }, false},
        {"a hard link elsewhere", [&] {
             // An empty regular file, so only its link count of 2 tells it from a proper lock
             // file.
             std::ofstream(folder_ / "other") << "";
             fs::create_hard_link(folder_ / "other", lock);
         }, false},
        {"a link", [&] { fs::create_symlink("control.ini", lock); }, false},
        {"a folder", [&] { fs::create_directory(lock); }, false},
        {"a file of mode 0600", [&] {
             std::ofstream(lock) << "";
             fs::permissions(lock, fs::perms(0600));
         }, true},
    };
    for (const LockKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        write("[s]\nk=old\n");
        ::chmod(file_.c_str(), 0600);
        kind.make();
        const mode_t lockMode = modeOf(lock);
        // The put runs in a child, so an open that waits for the other end of the FIFO does not
        // hang the test itself.
        ForkedTask task([&] { return put("s", "k", "new") == kind.writable ? 0 : 1; });
        EXPECT_EQ(task.wait(), 0) << "killed by SIGALRM (14) when it hung";
        EXPECT_EQ(getString("s", "k"), kind.writable ? "new" : "old");
        // A hard link shares its inode with control.ini, so a chmod meant for the lock would open
        // the password file too.
        EXPECT_EQ(modeOf(file_), 0600u) << "the password file stays its owner's";
        EXPECT_EQ(modeOf(lock), lockMode);
    }
}

TEST_F(ProfileDiskTest, AFileOfAnotherOwnerKeepsItsOwnerOrIsNotWritten) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another owner";
    // Root writing a user's file leaves it the user's.
    write("[s]\nk=old\n");
    ::chmod(file_.c_str(), 0666);
    chownAll(kNobody, kNobody);
    // A replacement file belongs to its creator, root, until it is handed to the old owner, which
    // root may do and an ordinary user may not.
    ASSERT_TRUE(put("s", "k", "by root"));
    struct stat st{};
    ::stat(file_.c_str(), &st);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNobody);
    EXPECT_EQ(modeOf(file_), 0666u);

    // A user may write root's file that all may write, but cannot keep root its owner: refused.
    ::chown(file_.c_str(), 0, 0);
    EXPECT_EQ(asUser([&] { EXPECT_FALSE(put("s", "k", "by nobody")); }, false), 0);
    ::stat(file_.c_str(), &st);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(read(), "[s]\nk=by root\n");
    EXPECT_EQ(strayFiles(), 0);
}

}  // namespace
