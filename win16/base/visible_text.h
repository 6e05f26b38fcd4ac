// Text for one line of output (stderr, the trace): control bytes, which would cut the line
// short (a NUL) or garble it, written as escapes.
#pragma once

#include <string>
#include <string_view>

namespace win16 {

// Appends `c`, or its escape: \n, \r, \t, or \xNN for the other control bytes and DEL.
void appendVisible(std::string& out, unsigned char c);
std::string visibleText(std::string_view text);

}  // namespace win16
