// Fuzz target: the PNG decoder. Any bytes give a picture of the size it says, or a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "win16/display/png.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    std::optional<win16::Picture> picture = win16::decodePng(std::span<const unsigned char>(data, size), error);
    if (!picture) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (picture->width <= 0 || picture->height <= 0 ||
        picture->pixels.size() != std::size_t(picture->width) * std::size_t(picture->height))
        std::abort();
    return 0;
}
