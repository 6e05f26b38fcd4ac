// Fuzz target: the PNG decoder. Any bytes give a picture of the size it says, or a message.
// The chunks' checksums are put right first, or nearly every mutation would end at the first
// checksum and the decoder would see little but refusals.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "win16/display/png.h"

namespace {

std::uint32_t bigEndian(const unsigned char* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

void fixChecksums(std::vector<unsigned char>& png) {
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = bigEndian(&png[at]);
        if (length > png.size() - at - 12) return;
        const uLong crc = crc32(0, &png[at + 4], uInt(length + 4));
        unsigned char* out = &png[at + 8 + length];
        out[0] = (unsigned char)(crc >> 24), out[1] = (unsigned char)(crc >> 16), out[2] = (unsigned char)(crc >> 8),
        out[3] = (unsigned char)crc;
        at += length + 12;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<unsigned char> png(data, data + size);
    fixChecksums(png);
    std::string error;
    std::optional<win16::Picture> picture = win16::decodePng(png, error);
    if (!picture) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (picture->width <= 0 || picture->height <= 0 ||
        picture->pixels.size() != std::size_t(picture->width) * std::size_t(picture->height))
        std::abort();
    return 0;
}
