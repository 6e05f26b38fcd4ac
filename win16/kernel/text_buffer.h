// Copies a text into a caller's buffer the way the platform's calls do: cut to the buffer's
// size less one, always terminated, the count copied returned.
#pragma once

#include <string_view>

#include "win16/windows.h"

namespace win16 {

// 0 and nothing written when there is no buffer or no room for the terminator.
int copyToBuffer(std::string_view text, LPSTR buffer, int size);

}  // namespace win16
