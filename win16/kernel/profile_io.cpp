// Reading and replacing profile files. Every writer takes the file's lock before it reads, so
// the read-modify-write of one process never overlaps another's; readers take no lock, since
// a rename shows them either the old file or the new one, whole.
#include "win16/kernel/profile_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#include "win16/base/file_descriptor.h"
#include "win16/base/secret_memory.h"
#include "win16/kernel/profile_lock.h"

namespace win16 {
namespace {

ProfileRead unusable(std::string problem) { return {ProfileRead::Outcome::Unusable, {}, std::move(problem)}; }

ProfileWrite failed(std::string problem) { return {ProfileWrite::Outcome::Failed, std::move(problem)}; }

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(std::size_t(n));
    }
    return true;
}

// Where a chain of links ends: the file to read and replace, which need not exist yet.
std::optional<std::filesystem::path> followLinks(std::filesystem::path path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::error_code error;
        std::filesystem::path to = std::filesystem::read_symlink(path, error);
        if (error) return std::nullopt;
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    return std::nullopt;  // a loop
}

// Temporary files are ".NAME.DIGITS.tmp" beside the file NAME.
std::string temporaryPrefix(const std::filesystem::path& target) { return "." + target.filename().string() + "."; }

bool isTemporaryOf(std::string_view entry, std::string_view prefix) {
    constexpr std::string_view kSuffix = ".tmp";
    if (entry.size() <= prefix.size() + kSuffix.size() || !entry.starts_with(prefix) || !entry.ends_with(kSuffix))
        return false;
    std::string_view digits = entry.substr(prefix.size(), entry.size() - prefix.size() - kSuffix.size());
    return digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// Left by a writer killed in the middle of its save; under the lock nobody else writes one.
void removeStaleTemporaries(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::string prefix = temporaryPrefix(target);
    while (const dirent* entry = ::readdir(dir))
        if (isTemporaryOf(entry->d_name, prefix)) ::unlinkat(::dirfd(dir), entry->d_name, 0);
    ::closedir(dir);
}

// A new file beside `target` that no one else has, created with `mode` so that it is never
// readable by more people than the file it replaces; -1 when the folder refuses.
int createTemporaryBeside(const std::filesystem::path& target, mode_t mode, std::filesystem::path& temporary) {
    static std::minstd_rand names{std::random_device{}()};
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = target;
        temporary.replace_filename(temporaryPrefix(target) + std::to_string(names()) + ".tmp");
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void syncFolder(const std::filesystem::path& folder) {
    FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
}

// Why the system call just made failed, as words that follow the file's name.
std::string cannotWrite() { return std::string("cannot be written: ") + std::strerror(errno); }

// Puts `text` in place of `target` in one step. `old` is the file it replaces, if any: its
// mode and owner go to the new file, or nothing is written. Empty when done, else why not.
std::string replaceFile(const std::filesystem::path& target, std::string_view text, const struct stat* old) {
    // The umask has no say over an existing file's mode; a new profile may hold the password.
    const mode_t mode = old ? old->st_mode & 07777 : 0600;
    std::filesystem::path temporary;
    FileDescriptor file(createTemporaryBeside(target, mode, temporary));
    if (!file.valid()) return cannotWrite();
    bool ok = true;
    struct stat made;
    // The owner first: a chown clears the set-id bits that the fchmod then puts back.
    if (old && ::fstat(file.get(), &made) == 0 && (made.st_uid != old->st_uid || made.st_gid != old->st_gid))
        ok = ::fchown(file.get(), old->st_uid, old->st_gid) == 0;
    ok = ok && ::fchmod(file.get(), mode) == 0;
    ok = ok && writeAll(file.get(), text);
    ok = ok && ::fsync(file.get()) == 0;
    ok = file.close() && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        std::string problem = cannotWrite();
        ::unlink(temporary.c_str());
        return problem;
    }
    syncFolder(target.parent_path());
    return {};
}

}  // namespace

ProfileRead readProfileFile(const std::filesystem::path& path) {
    // Without blocking: a FIFO would otherwise wait in open() for a writer that never comes.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return unusable(std::string("cannot be read: ") + std::strerror(errno));
    }
    struct stat st;
    if (::fstat(file.get(), &st) != 0) return unusable(std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return unusable("is not a regular file");
    constexpr const char* kTooLarge = "is larger than 4 MB";
    if (std::size_t(st.st_size) > kProfileSizeLimit) return unusable(kTooLarge);
    // The file may hold a stored password: every buffer it passes through is secret memory.
    SecretText content;
    std::vector<char, SecretAllocator<char>> buffer(65536);
    for (;;) {
        ssize_t n = ::read(file.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return unusable(std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0) break;
        content += std::string_view(buffer.data(), std::size_t(n));
        if (content.size() > kProfileSizeLimit) return unusable(kTooLarge);  // grown while read
    }
    return {ProfileRead::Outcome::Read, ProfileFile(content), {}};
}

ProfileWrite writeProfileFile(const std::filesystem::path& path, const ProfileEdit& edit) {
    std::optional<std::filesystem::path> target = followLinks(path);
    if (!target) return failed("cannot be written: its links go round in a loop");
    ProfileLock lock(*target);
    if (!lock.held()) return failed(std::string("cannot be written: its lock file: ") + std::strerror(errno));
    removeStaleTemporaries(*target);

    ProfileRead now = readProfileFile(*target);
    if (now.outcome == ProfileRead::Outcome::Unusable) return {ProfileWrite::Outcome::Unusable, std::move(now.problem)};
    const SecretText before = now.file.text();
    if (!edit(now.file)) return {ProfileWrite::Outcome::Refused, {}};
    const SecretText after = now.file.text();
    if (after == before) return {ProfileWrite::Outcome::Written, {}};
    if (after.size() > kProfileSizeLimit) return failed("cannot be written: it would be larger than 4 MB");

    struct stat old;
    const bool exists = now.outcome == ProfileRead::Outcome::Read && ::stat(target->c_str(), &old) == 0;
    // The rename needs only the folder's permission; the file's own must count as well.
    if (exists && ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return failed(cannotWrite());
    std::string problem = replaceFile(*target, after, exists ? &old : nullptr);
    if (!problem.empty()) return failed(std::move(problem));
    return {ProfileWrite::Outcome::Written, {}};
}

}  // namespace win16
