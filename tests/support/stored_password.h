// Passwords as "control.ini" holds them: known stored forms of typed passwords, worked out
// apart from the saver's code (tests/data/stored_passwords.txt), and the one a run's profile
// holds after it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "support/saver_run.h"

namespace tivoran::test {

// A script types UTF-8 as ANSI; this is the same conversion, for the Latin-1 letters.
std::string ansi(const std::string& utf8);

// One row of the table: a password as typed (ANSI) and its stored form.
struct KnownPassword {
    std::string name, typed, stored;
};

// A failing row shows as its name, never as the bytes of a password.
inline void PrintTo(const KnownPassword& row, std::ostream* out) { *out << row.name; }

const std::vector<KnownPassword>& knownPasswords();

// The stored form of a password typed as `typed` (UTF-8), from the table; a failure of the
// test when the table lacks it.
std::string storedForm(const std::string& typed);

// "Password" in the section "ScreenSaver" of the run's profile; "(absent)" without one.
std::string storedPassword(const SaverRun& run);

}  // namespace tivoran::test
