// The stored form through the saver's own EncodePassword, so tests compare what it writes.
#include "support/stored_password.h"

#include "password/scramble.h"
#include "support/saver_profile.h"

namespace tivoran::test {

std::string ansi(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size())
            out += char(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        else
            out += char(c);
    }
    return out;
}

std::string storedForm(const std::string& typed) {
    std::string text = ansi(typed);
    EncodePassword(text.data());
    return text;
}

std::string storedPassword(const SaverRun& run) { return profileValue(run, "ScreenSaver", "Password"); }

}  // namespace tivoran::test
