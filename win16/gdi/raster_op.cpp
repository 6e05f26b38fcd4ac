// The reduction of a raster operation to its AND/XOR masks.
#include "win16/gdi/raster_op.h"

namespace win16 {

namespace {

constexpr std::uint32_t kColorBits = 0x00FFFFFF;

std::uint32_t allBits(bool b) { return b ? 0xFFFFFFFFu : 0u; }

}  // namespace

RasterOp RasterOp::fromRop2(int mode) {
    if (!isRop2(mode)) return RasterOp(kNop);
    // A ROP2's truth table is indexed pen*2 + dest; the source does not take part.
    int table = mode - 1;
    std::uint8_t code = 0;
    for (int p = 0; p < 2; ++p)
        for (int s = 0; s < 2; ++s)
            for (int d = 0; d < 2; ++d)
                if ((table >> (p * 2 + d)) & 1) code |= std::uint8_t(1 << (p * 4 + s * 2 + d));
    return RasterOp(code);
}

std::optional<std::uint32_t> RasterOp::solidColor(std::uint32_t pattern) const {
    const RopMasks m = masks(pattern & kColorBits);
    if (m.andBase & kColorBits) return std::nullopt;
    return m.xorBase & kColorBits;
}

RopMasks RasterOp::masks(std::uint32_t pattern) const {
    // For fixed pattern and source bits the result is a function of the dest bit d:
    // f(0) ^ (d & (f(0) ^ f(1))). The pattern is solid, so each mask selects per bit between
    // its value where the pattern bit is 0 and where it is 1.
    auto select = [&](bool whereZero, bool whereOne) {
        return (~pattern & allBits(whereZero)) | (pattern & allBits(whereOne));
    };
    auto andOf = [&](int p, int s) { return bit(p, s, 0) != bit(p, s, 1); };
    RopMasks m;
    std::uint32_t andWithSource = select(andOf(0, 1), andOf(1, 1));
    std::uint32_t xorWithSource = select(bit(0, 1, 0), bit(1, 1, 0));
    m.andBase = select(andOf(0, 0), andOf(1, 0));
    m.andBySource = m.andBase ^ andWithSource;
    m.xorBase = select(bit(0, 0, 0), bit(1, 0, 0)) & kColorBits;
    m.xorBySource = (m.xorBase ^ xorWithSource) & kColorBits;
    return m;
}

std::uint32_t RasterOp::evaluate(std::uint32_t pattern, std::uint32_t source, std::uint32_t dest) const {
    std::uint32_t result = 0;
    for (int b = 0; b < 24; ++b)
        if (bit((pattern >> b) & 1, (source >> b) & 1, (dest >> b) & 1)) result |= 1u << b;
    return result;
}

}  // namespace win16
