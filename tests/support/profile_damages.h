// What another program of the user can do to control.ini while a protected saver runs: each
// damage must leave the protection and the password that the run started with.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tivoran::test {

// The password that protects the runs these damages meet, and another one.
constexpr const char* kStartPassword = "Geheim";
constexpr const char* kOtherPassword = "Neu";

// The saver's section with protection on, then `extra` (more settings of that section), and the
// password section with the stored form of kStartPassword.
std::string protectedSettings(const std::string& extra = "");

struct ProfileDamage {
    const char* name;
    std::function<void(const std::filesystem::path& file)> apply;
    const char* wrong;  // a password that must not open after it
    friend void PrintTo(const ProfileDamage& d, std::ostream* os) { *os << d.name; }
};

// Rewritten, emptied, random bytes, section renamed, key lines removed, removed, replaced by a
// FIFO, a folder or links.
const std::vector<ProfileDamage>& profileDamages();

}  // namespace tivoran::test
