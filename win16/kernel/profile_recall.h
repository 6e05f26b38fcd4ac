// What each profile file held when it last read well in this task. A file that later reads
// as absent or unusable (moved away, grown past the size limit, replaced by a FIFO) answers
// with that, so settings that a run started with, a screen lock's above all, cannot be undone
// by making the file unreadable; a file that reads well always answers for itself.
#pragma once

#include <filesystem>
#include <map>
#include <optional>

#include "win16/kernel/profile_io.h"

namespace win16 {

class ProfileRecall {
public:
    // The profile that answers for `read` of `path`: the file itself when it was read, else
    // the text it last read as, else nothing (the caller's defaults).
    std::optional<ProfileFile> answer(const std::filesystem::path& path, ProfileRead read);

private:
    std::map<std::filesystem::path, ProfileFile> lastRead_;
};

}  // namespace win16
