// KERNEL's profile calls on real files: a bare name lives in the platform's profile folder, a
// name with a folder is taken as given. Each call reads the file afresh, so hand edits show,
// except where ProfileRecall answers for the file: in a saver run, from its first read on.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

#include "win16/base/ansi.h"
#include "win16/base/run_stopped.h"
#include "win16/base/secret_memory.h"
#include "win16/base/visible_text.h"
#include "win16/kernel/kernel.h"
#include "win16/kernel/profile_io.h"
#include "win16/kernel/text_buffer.h"
#include "win16/task/platform.h"

using win16::ApiCall;
using win16::ProfileFile;
using win16::ProfileRead;

namespace {

bool hasFolder(std::string_view name) { return name.find('/') != std::string_view::npos; }

// Empty for a bare name when the run has no profile folder: such a file reads as missing and
// takes no writes, rather than landing in whatever folder the run was started from.
std::filesystem::path profilePath(std::string_view name) {
    if (hasFolder(name)) return std::filesystem::path(name);
    const std::filesystem::path& folder = win16::Platform::current().options().profileDirectory;
    return folder.empty() ? std::filesystem::path() : folder / name;
}

// Said once per file and run: a profile file that is something else (a FIFO, a device, a huge
// file) would otherwise read silently as empty, and a write that failed (a full disk) would
// lose the settings without a word.
void tellOnce(const std::filesystem::path& path, const std::string& problem, const char* consequence) {
    static std::mutex guard;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> lock(guard);
    if (!told.insert(consequence + path.string()).second) return;
    std::fprintf(stderr, "win16: profile file '%s' %s; %s\n", win16::visibleText(path.string()).c_str(), problem.c_str(),
                 consequence);
}

constexpr const char* kLost = "what was to be stored in it is lost";

void reportUnusable(const std::filesystem::path& path, const std::string& problem) {
    tellOnce(path, problem, "it is not written, and reads as it read earlier in this run, or as empty");
}

// A task that cannot know its settings, a screen saver's protection among them, does not start.
[[noreturn]] void refuseRun(const std::filesystem::path& path, const std::string& problem) {
    throw win16::RunStopped{2, "profile file '" + path.string() + "' " + problem +
                                   "; a screen saver does not start without its settings"};
}

std::optional<ProfileFile> loadProfile(LPCSTR file) {
    if (!file || !*file) return std::nullopt;
    std::filesystem::path path = profilePath(file);
    if (path.empty()) return std::nullopt;
    auto read = [&] { return win16::readProfileFile(path); };
    if (!win16::Platform::exists()) {
        ProfileRead now = read();
        if (now.outcome == ProfileRead::Outcome::Unusable) reportUnusable(path, now.problem);
        if (now.outcome != ProfileRead::Outcome::Read) return std::nullopt;
        return std::move(now.file);
    }
    win16::ProfileRecall::Answer answer = win16::Platform::current().kernel().profileRecall().answer(path, read);
    if (answer.refused) refuseRun(path, answer.problem);
    if (!answer.problem.empty()) reportUnusable(path, answer.problem);
    return std::move(answer.file);
}

// Optional sign, decimal digits, then anything. The number is clamped to -32768..65535 and
// given as its 16 bits: only 0 reads as 0, however many digits a number has.
UINT parseProfileInt(std::string_view text) {
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    const unsigned long limit = negative ? 32768 : 65535;
    unsigned long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = std::min(limit, value * 10 + unsigned(c - '0'));
    }
    return negative ? UINT(-value) : UINT(value);
}

// The keys, each terminated, and one more terminator; when they do not fit, the last one that
// does is cut and doubly terminated, as the platform does.
int copyKeyList(const std::vector<std::string>& keys, LPSTR buffer, int size) {
    std::string list;
    for (const std::string& key : keys) list += key + '\0';
    if (list.size() < std::size_t(size)) {
        list.copy(buffer, list.size());
        buffer[list.size()] = '\0';
        return int(list.size());
    }
    if (size < 2) return win16::copyToBuffer("", buffer, size);
    list.copy(buffer, std::size_t(size - 2));
    buffer[size - 2] = buffer[size - 1] = '\0';
    return size - 2;
}

// The write itself, as the disk has the file now. A bare name's folder is made when needed.
bool writeToDisk(const std::filesystem::path& path, bool inProfileFolder, const win16::ProfileEdit& edit) {
    // A look first, without the lock: a write that changes nothing needs no folder, no lock.
    ProfileRead now = win16::readProfileFile(path);
    if (now.outcome == ProfileRead::Outcome::Unusable) {
        reportUnusable(path, now.problem);
        return false;  // writing would lose what cannot be read
    }
    const win16::SecretText before = now.file.text();
    if (!edit(now.file)) return false;
    if (now.file.text() == before) return true;

    std::error_code error;
    if (inProfileFolder && !path.parent_path().empty()) std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        tellOnce(path, "cannot be written: its folder cannot be made: " + error.message(), kLost);
        return false;
    }
    win16::ProfileWrite written = win16::writeProfileFile(path, edit);
    if (written.outcome == win16::ProfileWrite::Outcome::Unusable) reportUnusable(path, written.problem);
    if (written.outcome == win16::ProfileWrite::Outcome::Failed) tellOnce(path, written.problem, kLost);
    return written.outcome == win16::ProfileWrite::Outcome::Written;
}

}  // namespace

UINT WINAPI GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    ApiCall call("GetPrivateProfileInt", section, key, defaultValue, file);
    std::optional<ProfileFile> profile = loadProfile(file);
    std::optional<win16::SecretText> value;
    if (profile && section && key) value = profile->value(section, key);
    return call.result(value ? parseProfileInt(*value) : UINT(defaultValue));
}

int WINAPI GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                   int size, LPCSTR file) {
    ApiCall call("GetPrivateProfileString", section, key, defaultValue, size, file);
    if (!buffer || size <= 0) return call.result(0);
    // The stored form of a password is only scrambled: the trace does not show it, and the
    // program's buffer for it stays out of swap.
    const bool secret = key && win16::ansiCompareIgnoringCase(key, "Password") == 0;
    if (secret) win16::lockSecret(buffer, std::size_t(size));
    if (win16::tracer().enabled()) win16::tracer().secrets().note(buffer, std::size_t(size), secret);
    std::optional<ProfileFile> profile = loadProfile(file);
    std::string_view fallback = defaultValue ? defaultValue : "";
    if (!profile || !section) return call.result(win16::copyToBuffer(fallback, buffer, size));
    if (!key) {
        std::vector<std::string> keys = profile->keys(section);
        if (keys.empty()) return call.result(win16::copyToBuffer(fallback, buffer, size));
        return call.result(copyKeyList(keys, buffer, size));
    }
    std::optional<win16::SecretText> value = profile->value(section, key);
    return call.result(win16::copyToBuffer(value ? std::string_view(*value) : fallback, buffer, size));
}

BOOL WINAPI WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    ApiCall call("WritePrivateProfileString", section, key, value, file);
    if (call.failed() || !section || !file || !*file) return call.result(BOOL(FALSE));
    auto edit = [&](ProfileFile& profile) {
        if (!key) {
            profile.removeSection(section);
            return true;
        }
        if (!value) {
            profile.removeKey(section, key);
            return true;
        }
        return profile.setValue(section, key, value);
    };
    std::filesystem::path path = profilePath(file);
    if (path.empty()) return call.result(BOOL(FALSE));
    auto write = [&] { return writeToDisk(path, !hasFolder(file), edit); };
    if (!win16::Platform::exists()) return call.result(BOOL(write()));
    return call.result(BOOL(win16::Platform::current().kernel().profileRecall().write(path, edit, write)));
}
