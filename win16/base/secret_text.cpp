// A change that could leave old characters behind builds the new text in new secret storage
// and lets the old one go, cleared.
#include "win16/base/secret_text.h"

#include <algorithm>

namespace win16 {

void SecretText::assign(std::string_view text) {
    std::vector<char, SecretAllocator<char>> next;
    next.reserve(text.size() + 1);
    next.insert(next.end(), text.begin(), text.end());
    next.push_back('\0');
    chars_.swap(next);
}

void SecretText::replace(std::size_t from, std::size_t count, std::string_view with) {
    const std::string_view text = *this;
    from = std::min(from, text.size());
    count = std::min(count, text.size() - from);
    std::vector<char, SecretAllocator<char>> next;
    next.reserve(text.size() - count + with.size() + 1);
    next.insert(next.end(), text.begin(), text.begin() + std::ptrdiff_t(from));
    next.insert(next.end(), with.begin(), with.end());
    next.insert(next.end(), text.begin() + std::ptrdiff_t(from + count), text.end());
    next.push_back('\0');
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
