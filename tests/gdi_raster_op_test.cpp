// Raster operations: the AND/XOR masks of every ROP3 against the operation's truth table, and
// the ROP2s as the ROP3s that ignore the source.
#include <gtest/gtest.h>

#include <random>

#include "gdi_test_screen.h"
#include "win16/gdi/raster_op.h"

using win16::RasterOp;

// Checks RasterOp by computing results in two ways: masks() takes the pattern first and apply()
// then combines destination and source, while evaluate() works from the three operands directly.
// All 256 codes must agree on random 24-bit operands. The named operations are then compared with
// plain bit expressions, and the pen modes with the codes they stand for.
TEST(RasterOp, MasksAgreeWithTheTruthTableForEveryOperation) {
    std::mt19937 random(gdi_test::testSeed());
    for (int code = 0; code < 256; ++code) {
        RasterOp op{std::uint8_t(code)};
        for (int i = 0; i < 200; ++i) {
            std::uint32_t p = random() & 0xFFFFFF, s = random() & 0xFFFFFF, d = random() & 0xFFFFFF;
            ASSERT_EQ(op.masks(p).apply(d, s), op.evaluate(p, s, d))
                << "rop 0x" << std::hex << code << " p " << p << " s " << s << " d " << d;
        }
    }
}

TEST(RasterOp, KeepsTheUnusedTopByteZero) {
    // With every operand zero, codes such as 0x55, NOT destination, turn zeros into ones. They
    // must do so in the low 24 bits only, as a pixel with a filled top byte would no longer equal
    // its colour.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(RasterOp{std::uint8_t(code)}.masks(0).apply(0, 0) >> 24, 0u) << code;
}

TEST(RasterOp, NamedOperationsDoWhatTheirNamesSay) {
    // The three values differ in their bits, so mixed-up operands show: SRCAND, for example, must
    // give 0x3355AA & 0x0F0F0F = 0x03050A.
    const std::uint32_t p = 0x00F0CC, s = 0x3355AA, d = 0x0F0F0F;
    struct Case {
        DWORD rop;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {SRCCOPY, s},           {SRCAND, s & d},          {SRCINVERT, s ^ d},
        {SRCPAINT, s | d},      {MERGECOPY, s & p},       {NOTSRCCOPY, ~s & 0xFFFFFF},
        {PATCOPY, p},           {PATINVERT, p ^ d},       {DSTINVERT, ~d & 0xFFFFFF},
        {BLACKNESS, 0},         {WHITENESS, 0xFFFFFF},    {SRCERASE, s & ~d & 0xFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RasterOp::fromRop3(c.rop).masks(p).apply(d, s), c.expected) << std::hex << c.rop;
}

TEST(RasterOp, Rop2IsTheRop3ThatIgnoresTheSource) {
    struct Case {
        int rop2;
        std::uint8_t rop3;
    };
    // A code is the operation applied to pattern 0xF0, source 0xCC and destination 0xAA. XOR of
    // pen and destination is therefore 0xF0 ^ 0xAA = 0x5A, and NOT destination is 0x55.
    const Case cases[] = {{R2_BLACK, 0x00}, {R2_NOT, 0x55}, {R2_XORPEN, 0x5A}, {R2_COPYPEN, 0xF0},
                          {11 /* R2_NOP */, 0xAA}, {R2_WHITE, 0xFF}};
    for (const Case& c : cases) EXPECT_EQ(RasterOp::fromRop2(c.rop2).code(), c.rop3) << c.rop2;
    for (int mode = 1; mode <= 16; ++mode) EXPECT_FALSE(RasterOp::fromRop2(mode).usesSource()) << mode;
}

TEST(RasterOp, KnowsWhichOperandsAnOperationReads) {
    // A wrong answer here would make a caller demand a source that is not needed, or leave out one
    // that is.
    EXPECT_TRUE(RasterOp::fromRop3(SRCCOPY).usesSource());
    EXPECT_FALSE(RasterOp::fromRop3(SRCCOPY).usesPattern());
    EXPECT_FALSE(RasterOp::fromRop3(SRCCOPY).usesDest());
    EXPECT_TRUE(RasterOp::fromRop3(MERGECOPY).usesPattern());
    EXPECT_FALSE(RasterOp::fromRop3(PATCOPY).usesSource());
    EXPECT_TRUE(RasterOp::fromRop3(DSTINVERT).usesDest());
    EXPECT_FALSE(RasterOp::fromRop3(BLACKNESS).usesDest());
}
