// A text that may be a password: it lives in secret memory only, never in the object itself as
// a short std::string would, and every change or end of it clears what it held.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "win16/base/secret_memory.h"

namespace win16 {

class SecretText {
public:
    SecretText() : chars_(1, '\0') {}
    SecretText(std::string_view text) { assign(text); }
    SecretText(const char* text) : SecretText(std::string_view(text ? text : "")) {}
    SecretText(const SecretText&) = default;
    SecretText& operator=(const SecretText&) = default;
    // A text moved from is empty, not without its terminator: a moved vector has no storage.
    SecretText(SecretText&& other) noexcept : SecretText() { chars_.swap(other.chars_); }
    SecretText& operator=(SecretText&& other) noexcept {
        chars_.swap(other.chars_);
        return *this;
    }
    SecretText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    SecretText& operator=(const char* text) { return *this = std::string_view(text ? text : ""); }

    const char* c_str() const { return chars_.data(); }
    std::size_t size() const { return chars_.size() - 1; }
    bool empty() const { return size() == 0; }
    char operator[](std::size_t i) const { return chars_[i]; }
    operator std::string_view() const { return {chars_.data(), size()}; }

    // The `count` characters from `from` become `with`.
    void replace(std::size_t from, std::size_t count, std::string_view with);
    SecretText& operator+=(std::string_view more);

    friend bool operator==(const SecretText& a, std::string_view b) { return std::string_view(a) == b; }
    friend bool operator==(const SecretText& a, const SecretText& b) { return std::string_view(a) == std::string_view(b); }

private:
    void assign(std::string_view text);

    std::vector<char, SecretAllocator<char>> chars_;  // the text and its terminator
};

}  // namespace win16
