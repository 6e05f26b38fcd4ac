// Keeps each file's text, keyed by the path the program's name stands for, and writes the kept
// texts out as one string: a mark, then per file its path, whether it was there and its text,
// each length as four bytes, low byte first.
#include "win16/kernel/profile_recall.h"

#include <cstdint>

namespace win16 {
namespace {

// Answers reads of profiles from kept texts under one of two rules. With FirstRead the first
// result for a path, even that there is no file, answers every later read, and a write changes the
// kept text along with the disk. With LastGood each answer reads again, and the kept text steps in
// when the file is absent or unusable. exportTexts and seed carry the kept texts over to another
// object through one string, which must stay within kKeptProfilesLimit.
constexpr std::string_view kMark = "win16 kept profiles 1\n";
constexpr std::size_t kLengthSize = 4;
constexpr char kNoFile = 0, kFile = 1;

constexpr const char* kTooLarge = "does not fit in the 64 KiB of profile text that a saver run keeps";

// Must match byte for byte what exportTexts writes for a file, as the limit is checked with it. A
// path of 10 bytes with 20 bytes of text takes 4 + 10 + 1 + 4 + 20 = 39.
std::size_t entrySize(const std::filesystem::path& path, const std::optional<ProfileFile>& file) {
    return kLengthSize + path.native().size() + 1 + kLengthSize + (file ? file->text().size() : 0);
}

void appendField(SecretText& out, std::string_view field) {
    char length[kLengthSize];
    for (std::size_t i = 0; i < kLengthSize; ++i) length[i] = char((field.size() >> (8 * i)) & 0xFF);
    out += std::string_view(length, kLengthSize);
    out += field;
}

// The next length and the bytes it counts, taken off the front of `in`.
std::optional<std::string_view> takeField(std::string_view& in) {
    if (in.size() < kLengthSize) return std::nullopt;
    std::size_t length = 0;
    // Through uint8_t, since a plain char of 0x80 or more may be negative and would set all the
    // higher bits of the length.
    for (std::size_t i = 0; i < kLengthSize; ++i) length |= std::size_t(std::uint8_t(in[i])) << (8 * i);
    in.remove_prefix(kLengthSize);
    if (length > in.size()) return std::nullopt;
    std::string_view field = in.substr(0, length);
    in.remove_prefix(length);
    return field;
}

}  // namespace

std::size_t ProfileRecall::exportSize(const Kept& kept) {
    std::size_t size = kMark.size();
    for (const auto& [path, file] : kept) size += entrySize(path, file);
    return size;
}

ProfileRecall::Answer ProfileRecall::answer(const std::filesystem::path& path, const std::function<ProfileRead()>& read) {
    if (rule_ == Rule::FirstRead) {
        if (auto it = kept_.find(path); it != kept_.end()) return {it->second, {}};
        ProfileRead first = read();
        if (first.outcome == ProfileRead::Outcome::Unusable) return {std::nullopt, std::move(first.problem), true};
        std::optional<ProfileFile> file;
        if (first.outcome == ProfileRead::Outcome::Read) file = std::move(first.file);
        // Neither a text that is too large nor an unusable file is kept, so the next call for that
        // path reads again.
        if (exportSize(kept_) + entrySize(path, file) > kKeptProfilesLimit) return {std::nullopt, kTooLarge, true};
        return {kept_.emplace(path, std::move(file)).first->second, {}};
    }
    ProfileRead now = read();
    if (now.outcome == ProfileRead::Outcome::Read) return {kept_.insert_or_assign(path, std::move(now.file)).first->second, {}};
    // A missing file is no problem here: the kept text, if any, is the answer, and the problem
    // stays empty.
    auto it = kept_.find(path);
    Answer answer{it == kept_.end() ? std::nullopt : it->second, {}};
    if (now.outcome == ProfileRead::Outcome::Unusable) answer.problem = std::move(now.problem);
    return answer;
}

bool ProfileRecall::write(const std::filesystem::path& path, const ProfileEdit& edit, const std::function<bool()>& write) {
    auto it = kept_.find(path);
    if (rule_ == Rule::LastGood || it == kept_.end()) return write();
    ProfileFile after = it->second ? *it->second : ProfileFile();
    if (!edit(after)) return false;
    // The old entry is part of exportSize, so taking it off first cannot go below zero.
    if (exportSize(kept_) - entrySize(path, it->second) + entrySize(path, after) > kKeptProfilesLimit) return false;
    // The kept text changes only after the write succeeds, so a failure leaves later answers as
    // they were.
    if (!write()) return false;
    it->second = std::move(after);
    return true;
}

std::optional<SecretText> ProfileRecall::exportTexts() const {
    // Under LastGood, answer keeps texts without checking the limit, so the total can be too large
    // here.
    if (exportSize(kept_) > kKeptProfilesLimit) return std::nullopt;
    SecretText out = kMark;
    for (const auto& [path, file] : kept_) {
        appendField(out, path.native());
        out += std::string_view(file ? &kFile : &kNoFile, 1);
        appendField(out, file ? file->text() : SecretText());
    }
    return out;
}

bool ProfileRecall::seed(std::string_view exported) {
    if (!kept_.empty() || exported.size() > kKeptProfilesLimit || !exported.starts_with(kMark)) return false;
    exported.remove_prefix(kMark.size());
    Kept seeded;
    while (!exported.empty()) {
        std::optional<std::string_view> path = takeField(exported);
        // The check for an empty rest guards the front() below, in case the string ends right
        // after a path.
        if (!path || path->empty() || exported.empty()) return false;
        const char there = exported.front();
        exported.remove_prefix(1);
        std::optional<std::string_view> text = takeField(exported);
        if (!text || (there != kFile && there != kNoFile) || (there == kNoFile && !text->empty())) return false;
        std::optional<ProfileFile> file;
        if (there == kFile) file = ProfileFile(*text);
        // A path that comes twice refuses the whole string; kept_ is set only once everything has
        // been read, so a refusal leaves it empty.
        if (!seeded.emplace(std::filesystem::path(std::string(*path)), std::move(file)).second) return false;
    }
    kept_ = std::move(seeded);
    return true;
}

}  // namespace win16
