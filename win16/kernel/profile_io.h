// Profile files on disk: a read that takes only what a profile file can be, and a write that
// changes the file as it is now, under a lock, replacing it in one step.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "win16/kernel/profile_file.h"

namespace win16 {

// A real profile file is a few kilobytes; one this large is something else.
constexpr std::size_t kProfileSizeLimit = 4 << 20;

struct ProfileRead {
    enum class Outcome { Read, Absent, Unusable };
    Outcome outcome = Outcome::Absent;
    ProfileFile file;     // empty unless Read
    std::string problem;  // Unusable: why, as words that follow the file's name
};

// Reads without blocking. Absent: there is no such file (or folder). Unusable: a FIFO, a
// device, a folder, a file above the size limit or one that cannot be read.
ProfileRead readProfileFile(const std::filesystem::path& path);

// Changes a profile's text; false refuses the change.
using ProfileEdit = std::function<bool(ProfileFile&)>;

struct ProfileWrite {
    // Written: the file holds the edit (or already did). Refused: the edit refused the change.
    // Unusable: the file is something else, as a read tells. Failed: a step on the disk failed.
    enum class Outcome { Written, Refused, Unusable, Failed };
    Outcome outcome = Outcome::Refused;
    std::string problem;  // Unusable or Failed: why, as words that follow the file's name
};

// Applies `edit` to the file as it is on disk at the moment, under the file's lock, so that
// writers in other processes never undo each other's changes, and replaces the file in one
// step (a temporary file beside it with the file's mode and owner, flushed, renamed over it).
// A link is followed to where the file lives. Anything but Written changes nothing.
ProfileWrite writeProfileFile(const std::filesystem::path& path, const ProfileEdit& edit);

}  // namespace win16
