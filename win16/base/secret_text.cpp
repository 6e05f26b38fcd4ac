// A change that could leave old characters behind builds the new text in new secret storage
// and lets the old one go, cleared. The new storage is made at its final size, zeroed (the
// terminator included), so that it is allocated once and never moved while it is filled.
#include "win16/base/secret_text.h"

#include <algorithm>

namespace win16 {

void SecretText::assign(std::string_view text) {
    std::vector<char, SecretAllocator<char>> next(text.size() + 1);
    std::copy(text.begin(), text.end(), next.begin());
    chars_.swap(next);
}

void SecretText::replace(std::size_t from, std::size_t count, std::string_view with) {
    const std::string_view text = *this;
    from = std::min(from, text.size());
    count = std::min(count, text.size() - from);
    std::vector<char, SecretAllocator<char>> next(text.size() - count + with.size() + 1);
    auto end = std::copy(text.begin(), text.begin() + std::ptrdiff_t(from), next.begin());
    end = std::copy(with.begin(), with.end(), end);
    std::copy(text.begin() + std::ptrdiff_t(from + count), text.end(), end);
    chars_.swap(next);
}

// In place: appending leaves no old copy, and a reallocation clears the storage it leaves.
SecretText& SecretText::operator+=(std::string_view more) {
    chars_.pop_back();
    chars_.insert(chars_.end(), more.begin(), more.end());
    chars_.push_back('\0');
    return *this;
}

}  // namespace win16
