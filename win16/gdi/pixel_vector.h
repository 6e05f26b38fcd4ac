// Four pixels at a time through the compiler's vector extension, so that the raster loops are
// vectorised at every optimisation level, not only where the auto-vectoriser chooses to.
#pragma once

#include <cstdint>
#include <cstring>

namespace win16 {

using PixelVector = std::uint32_t __attribute__((vector_size(16)));
constexpr int kPixelsPerVector = 4;

inline PixelVector loadPixels(const std::uint32_t* p) {
    PixelVector v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void storePixels(std::uint32_t* p, PixelVector v) { std::memcpy(p, &v, sizeof v); }

inline PixelVector splatPixel(std::uint32_t value) { return PixelVector{} + value; }

}  // namespace win16
