// What each profile file answers in this task. In a saver run every file answers every read as
// it was at its first read (its text, or no file), as the platform of the time kept profile
// files in memory: nothing done to control.ini while the screen is locked turns the protection
// off or changes the password that opens it. Elsewhere a file that reads well answers for
// itself (a password set in the configuration dialog is read back), and one that later reads as
// absent or unusable (moved away, grown past the size limit, a FIFO) with its last good text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "win16/kernel/profile_io.h"

namespace win16 {

// All that a saver run keeps of its profile files, as one export, may take this much: the
// platform of the time had the same limit on its profile files.
constexpr std::size_t kKeptProfilesLimit = 64 << 10;

class ProfileRecall {
public:
    enum class Rule {
        LastGood,   // a file that reads well answers for itself
        FirstRead,  // a saver run: each file answers as it was at its first read in the task
    };

    struct Answer {
        std::optional<ProfileFile> file;  // nullopt: the caller's defaults
        std::string problem;              // the file was unusable: why, as words that follow its name
        // FirstRead: the file is there but could not be read or kept at its first read, so the
        // task cannot know its settings; `problem` says why.
        bool refused = false;
    };

    explicit ProfileRecall(Rule rule = Rule::LastGood) : rule_(rule) {}

    // The answer for a read of `path`; `read` reads the file, and only when the rule needs it.
    Answer answer(const std::filesystem::path& path, const std::function<ProfileRead()>& read);

    // The task's own write of `path` with `edit`, which `write` carries out on the disk. Under
    // FirstRead a kept text takes the edit as well, so that the task reads back what it wrote,
    // and a write after which the kept texts would no longer fit the limit is refused.
    bool write(const std::filesystem::path& path, const ProfileEdit& edit, const std::function<bool()>& write);

    // The kept texts as one opaque string, for a new process of the same run (a saver started
    // again after a crash) to seed: at most kKeptProfilesLimit bytes, which a saver run never
    // exceeds; nullopt when they do not fit (only under LastGood).
    std::optional<SecretText> exportTexts() const;
    // Takes the texts of an export, before the task's first read; false, taking nothing, when
    // `exported` is no export or the task has kept a profile already.
    bool seed(std::string_view exported);

private:
    using Kept = std::map<std::filesystem::path, std::optional<ProfileFile>>;  // nullopt: no file

    static std::size_t exportSize(const Kept& kept);

    Rule rule_;
    Kept kept_;
};

}  // namespace win16
