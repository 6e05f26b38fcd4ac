// Raster operations. Every ROP3 (and every ROP2, which is a ROP3 that ignores the source) is
// reduced to an AND mask and an XOR mask per pixel, dest := (dest & and) ^ xor, so one loop
// serves all 256 of them; the fast paths pick out the common ones.
#pragma once

#include <cstdint>
#include <optional>

#include "win16/windows.h"

namespace win16 {

// The masks of one operation for one solid pattern colour. Each mask depends on the source
// pixel bit by bit: where a source bit is 0 the base applies, where it is 1 base ^ bySource.
struct RopMasks {
    std::uint32_t andBase = 0, andBySource = 0, xorBase = 0, xorBySource = 0;

    std::uint32_t apply(std::uint32_t dest, std::uint32_t source) const {
        return (dest & (andBase ^ (andBySource & source))) ^ (xorBase ^ (xorBySource & source));
    }
};

class RasterOp {
public:
    // The common operations, by their truth-table byte.
    static constexpr std::uint8_t kSrcCopy = 0xCC, kPatCopy = 0xF0, kDstInvert = 0x55, kNop = 0xAA;

    // `code` is the truth table: bit pattern*4 + source*2 + dest holds the result's bit.
    constexpr explicit RasterOp(std::uint8_t code) : code_(code) {}
    static constexpr RasterOp fromRop3(DWORD rop) { return RasterOp(std::uint8_t(rop >> 16)); }
    // R2_BLACK (1) to R2_WHITE (16); other values give no operation.
    static bool isRop2(int mode) { return mode >= 1 && mode <= 16; }
    static RasterOp fromRop2(int mode);

    constexpr std::uint8_t code() const { return code_; }
    constexpr bool usesSource() const { return ((code_ >> 2) ^ code_) & 0x33; }
    constexpr bool usesPattern() const { return ((code_ >> 4) ^ code_) & 0x0F; }
    constexpr bool usesDest() const { return ((code_ >> 1) ^ code_) & 0x55; }

    // Pixels are 0x00RRGGBB: the masks leave the unused top byte 0.
    RopMasks masks(std::uint32_t pattern) const;
    // What every pixel becomes without a source, where that leaves nothing of the destination.
    std::optional<std::uint32_t> solidColor(std::uint32_t pattern) const;
    // The definition, one bit at a time; the masks are checked against it.
    std::uint32_t evaluate(std::uint32_t pattern, std::uint32_t source, std::uint32_t dest) const;

private:
    bool bit(int pattern, int source, int dest) const {
        return (code_ >> (pattern * 4 + source * 2 + dest)) & 1;
    }
    std::uint8_t code_;
};

}  // namespace win16
