// Passwords as "control.ini" holds them: the stored form of a typed one, and the one a run's
// profile holds after it.
#pragma once

#include <string>

#include "support/saver_run.h"

namespace tivoran::test {

// A script types UTF-8 as ANSI; this is the same conversion, for the Latin-1 letters.
std::string ansi(const std::string& utf8);

// The stored form of a password typed as `typed` (UTF-8).
std::string storedForm(const std::string& typed);

// "Password" in the section "ScreenSaver" of the run's profile; "(absent)" without one.
std::string storedPassword(const SaverRun& run);

}  // namespace tivoran::test
