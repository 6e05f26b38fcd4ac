// Test names for tables of cases: the words of a case's description (its runs of letters and
// digits, German letters and a minus sign spelt out) joined by "_", so that ctest and a
// failure name the case.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

namespace tivoran::test {

inline std::string caseName(const std::string& description) {
    static const char* const kSpelt[][2] = {{"\u00e4", "ae"}, {"\u00f6", "oe"}, {"\u00fc", "ue"}, {"\u00c4", "Ae"},
                                            {"\u00d6", "Oe"}, {"\u00dc", "Ue"}, {"\u00df", "ss"}};
    auto isAlnum = [&](std::size_t i) { return std::isalnum(static_cast<unsigned char>(description[i])) != 0; };
    std::string name, word;
    auto endWord = [&] {
        if (!word.empty()) name += (name.empty() ? "" : "_") + word;
        word.clear();
    };
    for (std::size_t i = 0; i < description.size(); ++i) {
        std::string letters = isAlnum(i) ? std::string(1, description[i]) : "";
        for (const auto& spelt : kSpelt)
            if (description.compare(i, std::strlen(spelt[0]), spelt[0]) == 0) {
                letters = spelt[1];
                i += std::strlen(spelt[0]) - 1;
            }
        if (!letters.empty()) {
            word += letters;
            continue;
        }
        endWord();
        // A minus sign before a number; a hyphen between words or numbers says nothing.
        const bool minus = description[i] == '-' && (i == 0 || !isAlnum(i - 1)) && i + 1 < description.size() &&
                           std::isdigit(static_cast<unsigned char>(description[i + 1]));
        if (minus) {
            word = "minus";
            endWord();
        }
    }
    endWord();
    return name.empty() ? "none" : name;
}

// For INSTANTIATE_TEST_SUITE_P over cases with a `name`.
struct NamedCase {
    template <class Info>
    std::string operator()(const Info& info) const {
        return caseName(info.param.name);
    }
};

// For INSTANTIATE_TEST_SUITE_P: each case named by how it prints (its PrintTo).
struct PrintedName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return caseName(::testing::PrintToString(info.param));
    }
};

// For INSTANTIATE_TEST_SUITE_P: each case named by what `describe` says of it.
template <class Describe>
auto namedBy(Describe describe) {
    return [describe](const auto& info) { return caseName(describe(info.param)); };
}

}  // namespace tivoran::test
