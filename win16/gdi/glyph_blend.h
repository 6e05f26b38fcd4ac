// Blending one row of a glyph's coverage onto pixels: the per-pixel reference and the fast
// row that skips empty runs, stores full ones and blends the rest four pixels at a time.
#pragma once

#include <cstdint>
#include <cstring>

namespace win16 {

// under * (255 - alpha) + over * alpha, divided by 255 and rounded; exact at 0 and 255.
inline std::uint32_t blendChannel(std::uint32_t under, std::uint32_t over, std::uint32_t alpha) {
    std::uint32_t v = under * (255 - alpha) + over * alpha + 128;
    return (v + (v >> 8)) >> 8;
}

// A blended pixel keeps no top byte; a pixel without coverage is left as it is.
inline std::uint32_t blendPixel(std::uint32_t under, std::uint32_t over, std::uint32_t alpha) {
    if (alpha == 255) return over;
    return blendChannel(under >> 16 & 0xFF, over >> 16 & 0xFF, alpha) << 16 |
           blendChannel(under >> 8 & 0xFF, over >> 8 & 0xFF, alpha) << 8 |
           blendChannel(under & 0xFF, over & 0xFF, alpha);
}

inline void blendRowReference(std::uint32_t* dest, const std::uint8_t* coverage, int count,
                              std::uint32_t color) {
    for (int x = 0; x < count; ++x)
        if (coverage[x]) dest[x] = blendPixel(dest[x], color, coverage[x]);
}

namespace glyph_blend {

// Four pixels as bytes, as pixels, and as channels one per 16-bit lane (the sums of
// blendChannel stay below 2^16); their four coverage bytes.
using Bytes = std::uint8_t __attribute__((vector_size(16)));
using Pixels = std::uint32_t __attribute__((vector_size(16)));
using Channels = std::uint16_t __attribute__((vector_size(32)));
using Coverage = std::uint8_t __attribute__((vector_size(4)));

// Four pixels by their four coverage bytes. The top byte's lane blends towards 0 at full
// strength wherever there is coverage, so it ends as the reference leaves it.
inline void blendFour(std::uint32_t* dest, std::uint32_t coverage, Channels over) {
    Coverage c;
    std::memcpy(&c, &coverage, 4);
    Pixels a = __builtin_convertvector(c, Pixels);
    Pixels perChannel = a | a << 8 | a << 16 | ((Pixels)(a != 0) & 0xFF000000);
    Bytes alphaBytes, pixels;
    std::memcpy(&alphaBytes, &perChannel, 16);
    std::memcpy(&pixels, dest, 16);
    Channels under = __builtin_convertvector(pixels, Channels);
    Channels alpha = __builtin_convertvector(alphaBytes, Channels);
    Channels v = under * (255 - alpha) + over * alpha + 128;
    Bytes blended = __builtin_convertvector((v + (v >> 8)) >> 8, Bytes);
    std::memcpy(dest, &blended, 16);
}

}  // namespace glyph_blend

// `color` is 0x00RRGGBB, as the reference stores it.
inline void blendRow(std::uint32_t* dest, const std::uint8_t* coverage, int count, std::uint32_t color) {
    using namespace glyph_blend;
    Channels over{};
    for (int i = 0; i < 16; i += 4) {
        over[i] = std::uint16_t(color & 0xFF);
        over[i + 1] = std::uint16_t(color >> 8 & 0xFF);
        over[i + 2] = std::uint16_t(color >> 16 & 0xFF);
    }
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        std::uint32_t four;
        std::memcpy(&four, coverage + x, 4);
        if (four == 0) continue;
        if (four == 0xFFFFFFFF) {
            dest[x] = dest[x + 1] = dest[x + 2] = dest[x + 3] = color;
            continue;
        }
        blendFour(dest + x, four, over);
    }
    blendRowReference(dest + x, coverage + x, count - x, color);
}

}  // namespace win16
