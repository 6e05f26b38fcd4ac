// Remembers each file's last good text, keyed by the name the program used.
#include "win16/kernel/profile_recall.h"

namespace win16 {

std::optional<ProfileFile> ProfileRecall::answer(const std::filesystem::path& path, ProfileRead read) {
    if (read.outcome == ProfileRead::Outcome::Read) return lastRead_.insert_or_assign(path, std::move(read.file)).first->second;
    auto it = lastRead_.find(path);
    if (it == lastRead_.end()) return std::nullopt;
    return it->second;
}

}  // namespace win16
