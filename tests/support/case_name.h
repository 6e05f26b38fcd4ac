// Test names for tables of cases: the case's description with only its letters and digits.
#pragma once

#include <cctype>
#include <string>

namespace tivoran::test {

inline std::string caseName(const char* description) {
    std::string name;
    for (const char* p = description; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

inline std::string caseName(const std::string& description) { return caseName(description.c_str()); }

// For INSTANTIATE_TEST_SUITE_P over cases with a `name`.
struct NamedCase {
    template <class Info>
    std::string operator()(const Info& info) const {
        return caseName(info.param.name);
    }
};

}  // namespace tivoran::test
