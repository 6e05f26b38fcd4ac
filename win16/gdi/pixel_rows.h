// The inner loops over one row of pixels, vectorised: fills, XORs and the general AND/XOR
// raster operation, with and without a source row.
#pragma once

#include <cstdint>
#include <cwchar>

#include "win16/gdi/pixel_vector.h"
#include "win16/gdi/raster_op.h"

namespace win16 {

// The C library's wide-character fill is a 32-bit fill tuned for the machine it runs on.
static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));

inline void fillRow(std::uint32_t* dest, int count, std::uint32_t value) {
    std::wmemset(reinterpret_cast<wchar_t*>(dest), wchar_t(value), std::size_t(count));
}

// dest := (dest & andMask) ^ xorMask, the operations that ignore the source.
inline void maskRow(std::uint32_t* dest, int count, std::uint32_t andMask, std::uint32_t xorMask) {
    PixelVector a = splatPixel(andMask), x = splatPixel(xorMask);
    int i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector)
        storePixels(dest + i, (loadPixels(dest + i) & a) ^ x);
    for (; i < count; ++i) dest[i] = (dest[i] & andMask) ^ xorMask;
}

// Any ROP3 with a source row; `source` may not overlap `dest` except exactly.
inline void ropRow(std::uint32_t* dest, const std::uint32_t* source, int count, const RopMasks& m) {
    PixelVector a0 = splatPixel(m.andBase), as = splatPixel(m.andBySource);
    PixelVector x0 = splatPixel(m.xorBase), xs = splatPixel(m.xorBySource);
    int i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector) {
        PixelVector s = loadPixels(source + i);
        storePixels(dest + i, (loadPixels(dest + i) & (a0 ^ (as & s))) ^ (x0 ^ (xs & s)));
    }
    for (; i < count; ++i) dest[i] = m.apply(dest[i], source[i]);
}

// dest := dest & other (BLACKONWHITE) or dest | other (WHITEONBLACK), for the stretch's
// combining of dropped rows.
inline void andRow(std::uint32_t* dest, const std::uint32_t* other, int count) {
    int i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector)
        storePixels(dest + i, loadPixels(dest + i) & loadPixels(other + i));
    for (; i < count; ++i) dest[i] &= other[i];
}

inline void orRow(std::uint32_t* dest, const std::uint32_t* other, int count) {
    int i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector)
        storePixels(dest + i, loadPixels(dest + i) | loadPixels(other + i));
    for (; i < count; ++i) dest[i] |= other[i];
}

}  // namespace win16
