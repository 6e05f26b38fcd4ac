// The one cut-and-terminate copy behind LoadString, GetPrivateProfileString and their kin.
#include "win16/kernel/text_buffer.h"

#include <algorithm>
#include <cstring>

namespace win16 {

int copyToBuffer(std::string_view text, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    std::size_t count = std::min(text.size(), std::size_t(size - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return int(count);
}

}  // namespace win16
