// Escapes for control bytes in lines of output.
#include "win16/base/visible_text.h"

#include <cstdio>

namespace win16 {

void appendVisible(std::string& out, unsigned char c) {
    switch (c) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
    }
    // Bytes from 0x80 up pass unchanged, so an ANSI letter such as 0xE4 stays one byte.
    if (c >= 0x20 && c != 0x7F) {
        out += char(c);
        return;
    }
    // The longest escape takes four characters and a terminator, so eight bytes hold it: 0x1B
    // becomes \x1B.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
    out += buffer;
}

std::string visibleText(std::string_view text) {
    std::string out;
    for (char c : text) appendVisible(out, static_cast<unsigned char>(c));
    return out;
}

}  // namespace win16
