// The table of known stored forms, read once, and the profile's password of a run.
#include "support/stored_password.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/saver_profile.h"

namespace tivoran::test {

namespace {

// Looks stored passwords up in a table file instead of computing them, and reads the one that a
// run left in its profile. Typed text goes through ansi first, since the table's rows hold
// single-byte text once bytesOf has decoded them. The file is read on first use and the rows are
// shared from then on.
const char kTable[] = TIVORAN_SOURCE_DIR "/tests/data/stored_passwords.txt";

// "41 6b" as bytes; "-" is the empty text.
std::string bytesOf(const std::string& hex) {
    std::string out;
    if (hex == "-") return out;
    std::istringstream in(hex);
    for (unsigned byte; in >> std::hex >> byte;) out += char(byte);
    return out;
}

std::vector<KnownPassword> readTable() {
    std::ifstream in(kTable, std::ios::binary);
    // Thrown out of knownPasswords, this leaves its static unset, so the next call tries the file
    // again.
    if (!in) throw std::runtime_error(std::string("cannot read ") + kTable);
    std::vector<KnownPassword> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // Fields are split at tabs alone, because the hex bytes within a field are separated by
        // spaces.
        std::istringstream fields(line);
        std::string name, typed, stored;
        std::getline(fields, name, '\t');
        std::getline(fields, typed, '\t');
        std::getline(fields, stored, '\t');
        rows.push_back({name, bytesOf(typed), bytesOf(stored)});
    }
    return rows;
}

}  // namespace

std::string ansi(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the top two bits: C3 84 becomes C0 | 04 = C4. Other bytes pass
        // unchanged.
        if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size())
            out += char(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        else
            out += char(c);
    }
    return out;
}

const std::vector<KnownPassword>& knownPasswords() {
    static const std::vector<KnownPassword> rows = readTable();
    return rows;
}

std::string storedForm(const std::string& typed) {
    const std::string text = ansi(typed);
    for (const KnownPassword& row : knownPasswords())
        if (row.typed == text) return row.stored;
    ADD_FAILURE() << "\"" << typed << "\" is not in " << kTable << "; add it with the stored form that "
                  << "stored_passwords.py beside it gives";
    // ADD_FAILURE does not end the test, so the caller still needs a value.
    return "(unknown stored form of " + typed + ")";
}

std::string storedPassword(const SaverRun& run) { return profileValue(run, "ScreenSaver", "Password"); }

}  // namespace tivoran::test
