// Pattern fills, block transfers and stretches on small screens: exact pictures for the cases
// that matter (overlapping moves, the stretch modes, the shrink of the intro) and seeded
// random comparisons of the fast paths against the general loops.
#include <gtest/gtest.h>

#include <random>

#include "gdi_test_screen.h"
#include "win16/gdi/block_transfer.h"
#include "win16/gdi/span_painter.h"
#include "win16/gdi/stretch_transfer.h"

using gdi_test::expectPicture;
using gdi_test::expectPixels;
using gdi_test::picture;
using win16::BlockTransfer;
using win16::Framebuffer;
using win16::Point;
using win16::RasterOp;
using win16::Rect;
using win16::Region;
using win16::SpanPainter;
using win16::StretchTransfer;

namespace {

// A plain copy does not use the pattern, so the tests that pass this operation give 0 for it.
const RasterOp kCopy = RasterOp::fromRop3(SRCCOPY);

// Leaves the top byte of each pixel clear, as in the colours of the character pictures.
Framebuffer randomScreen(std::mt19937& random, int w, int h) {
    Framebuffer fb(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) fb.at(x, y) = random() & 0xFFFFFF;
    return fb;
}

// Both ends are included and high must not be below low. For -8 and 23 the remainder is taken by
// 32, which gives -8 to 23.
int between(std::mt19937& random, int low, int high) {
    return low + int(random() % unsigned(high - low + 1));
}

// The rectangle is never empty but may hang over any edge or lie wholly outside: x = -8 with a
// width of 3 ends at -5. The code under test has to do its own clipping.
Rect randomRect(std::mt19937& random, int w, int h) {
    int x = between(random, -8, w), y = between(random, -8, h);
    return Rect::ofSize(x, y, between(random, 1, w), between(random, 1, h));
}

// The whole screen, or a few rectangles of it (a window partly covered).
Region randomClip(std::mt19937& random, int w, int h) {
    Region clip(Rect{0, 0, w, h});
    // Half the clips stay whole. In the others one to three rectangles are cut out, which may
    // split a row into several pieces or leave nothing at all.
    if (random() % 2)
        for (int i = between(random, 1, 3); i > 0; --i) clip.subtract(randomRect(random, w, h));
    return clip;
}

// Half the draws take an operation that programs commonly use, the rest any of the 256 codes,
// including those that combine source, pattern and destination.
RasterOp randomRop(std::mt19937& random) {
    static const DWORD common[] = {SRCCOPY, SRCAND, SRCINVERT, MERGECOPY, SRCPAINT, NOTSRCCOPY};
    if (random() % 2) return RasterOp::fromRop3(common[random() % 6]);
    return RasterOp(std::uint8_t(random()));
}

}  // namespace

TEST(SpanPainter, FillsExactlyTheAreaInsideTheClip) {
    Framebuffer fb(8, 6, 0xFFFFFF);
    Region clip(Rect{0, 0, 8, 6});
    // The hole covers columns 3 and 4, so each row of the area falls into two spans, columns 1 to
    // 2 and 5 to 6.
    clip.subtract({3, 0, 5, 6});
    Rect painted = SpanPainter(fb).fill({1, 1, 7, 4}, clip, RasterOp::fromRop3(PATCOPY), 0);
    // The result is the bounding rectangle of what was painted, so it spans the hole in the clip.
    EXPECT_EQ(painted, (Rect{1, 1, 7, 4}));
    expectPicture(fb, {"........",
                       ".##..##.",
                       ".##..##.",
                       ".##..##.",
                       "........",
                       "........"});
}

TEST(SpanPainter, FastPathsMatchTheGeneralLoop) {
    std::mt19937 random(gdi_test::testSeed());
    for (int round = 0; round < 300; ++round) {
        Framebuffer start = randomScreen(random, 23, 17);
        // Both sides start from the same random pixels, so an operation that reads the destination
        // gets equal input and a stray write outside the area shows up as well.
        Framebuffer fast = start, general = start;
        Rect area = randomRect(random, 23, 17);
        Region clip = randomClip(random, 23, 17);
        // Half the operations ignore the destination, so the constant fill runs too.
        RasterOp op = random() % 2 ? RasterOp(std::uint8_t(random() & 0xF0 ? 0xF0 : 0x0F)) : randomRop(random);
        std::uint32_t pattern = random() & 0xFFFFFF;
        SpanPainter(fast).fill(area, clip, op, pattern);
        SpanPainter slow(general);
        // Only the painter for the reference copy gives up its fast paths. The other keeps the
        // default.
        slow.setFastPaths(false);
        slow.fill(area, clip, op, pattern);
        ASSERT_TRUE(gdi_test::samePixels(fast, general)) << "round " << round << " rop " << int(op.code());
    }
}

TEST(SpanPainter, FramesMatchTheGeneralLoop) {
    // One-pixel frames mostly, whose side edges go down together, under clips that cut one
    // edge or both, and every kind of operation.
    std::mt19937 random(gdi_test::testSeed());
    for (int round = 0; round < 400; ++round) {
        const int w = 29, h = 19;
        Framebuffer start = randomScreen(random, w, h);
        Rect r = randomRect(random, w, h);
        // Three rounds in four use a pen of 1, the others 2 or 3.
        int pen = random() % 4 ? 1 : between(random, 2, 3);
        // The four edges must not overlap, because an inverting operation applied twice to a
        // corner would cancel itself. The top edge takes its rows first and stops at the
        // rectangle's bottom.
        Rect top{r.left, r.top, r.right, std::min(r.top + pen, r.bottom)};
        // Starts no higher than the top edge ends. With a height of 4 and a pen of 3, the top
        // takes rows 0 to 2, the bottom row 3, and the sides are left empty.
        Rect bottom{r.left, std::max(r.bottom - pen, top.bottom), r.right, r.bottom};
        Rect left{r.left, top.bottom, std::min(r.left + pen, r.right), bottom.top};
        // Gives way to the left edge in the same manner: a rectangle one pixel wide has a left
        // edge and an empty right one.
        Rect right{std::max(r.right - pen, left.right), top.bottom, r.right, bottom.top};
        Region clip = randomClip(random, w, h);
        // The binary operations are numbered 1 to 16, so this range covers them all, with the
        // plain pen copy drawn more often.
        RasterOp op = random() % 2 ? RasterOp::fromRop2(R2_COPYPEN) : RasterOp::fromRop2(between(random, 1, 16));
        std::uint32_t pattern = random() & 0xFFFFFF;
        Framebuffer fast = start, general = start;
        SpanPainter::FrameEdges fastPainted = SpanPainter(fast).frame({top, bottom, left, right}, clip, op, pattern);
        SpanPainter slow(general);
        slow.setFastPaths(false);
        SpanPainter::FrameEdges generalPainted = slow.frame({top, bottom, left, right}, clip, op, pattern);
        ASSERT_TRUE(gdi_test::samePixels(fast, general)) << "round " << round << " rop " << int(op.code());
        // The rectangles reported for the edges must agree too, not just the pixels.
        ASSERT_EQ(fastPainted, generalPainted) << "round " << round;
    }
}

TEST(BlockTransfer, MovesAnOverlappingAreaAsItStoodBefore) {
    struct Case {
        const char* name;
        Rect dest;
        Point source;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> start = {"rgb.",
                                            "#yc.",
                                            "m#o.",
                                            "...."};
    // Each case moves a 3 x 3 area by one pixel, so source and destination share most of their
    // pixels. Moving down row by row from the top would spread "rgb" over all rows, and moving
    // right from the left would smear the first column. Each direction therefore needs its own
    // copying order or a saved source.
    const Case cases[] = {
        {"down", {0, 1, 3, 4}, {0, 0}, {"rgb.", "rgb.", "#yc.", "m#o."}},
        {"up", {0, 0, 3, 3}, {0, 1}, {"#yc.", "m#o.", "....", "...."}},
        {"right", {1, 0, 4, 3}, {0, 0}, {"rrgb", "##yc", "mm#o", "...."}},
        {"left", {0, 0, 3, 3}, {1, 0}, {"gb..", "yc..", "#o..", "...."}},
        {"diagonal", {1, 1, 4, 4}, {0, 0}, {"rgb.", "#rgb", "m#yc", ".m#o"}},
    };
    for (bool fastPaths : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fastPaths ? " fast" : " general"));
            // A new picture for each case, since the transfer changes the one it works on.
            Framebuffer fb = picture(start);
            BlockTransfer blocks(fb);
            blocks.setFastPaths(fastPaths);
            blocks.transfer(c.dest, c.source, Region(fb.bounds()), kCopy, 0);
            expectPicture(fb, c.expected);
        }
}

TEST(BlockTransfer, AnOverlappingMoveUnderAPartlyCoveredClipReadsTheOldSource) {
    // Two pieces of clip on the same rows: the left one's write must not feed the right one.
    Framebuffer fb = picture({"rgbyc"});
    Region clip(fb.bounds());
    // Column 2 is covered and keeps its 'b', which leaves column 1 and columns 3 to 4 to be
    // written.
    clip.subtract({2, 0, 3, 1});
    BlockTransfer(fb).transfer({1, 0, 5, 1}, {0, 0}, clip, kCopy, 0);
    // Column 3 takes the 'b' of column 2, and column 4 the 'y' that column 3 held before. Had
    // column 3 been written first and then read, column 4 would show 'b'.
    expectPicture(fb, {"rrbby"});
}

TEST(BlockTransfer, LeavesPixelsWhoseSourceIsOffTheScreen) {
    Framebuffer fb = picture({"rg..",
                              "by.."});
    // The source lies two columns to the left of the destination. Column 1 would read column -1
    // and keeps its pixel, while columns 2 and 3 take columns 0 and 1. The returned rectangle
    // starts at column 2 for the same reason.
    Rect changed = BlockTransfer(fb).transfer({1, 0, 4, 2}, {-1, 0}, Region(fb.bounds()), kCopy, 0);
    EXPECT_EQ(changed, (Rect{2, 0, 4, 2}));
    expectPicture(fb, {"rgrg",
                       "byby"});
}

TEST(BlockTransfer, FastPathMatchesTheGeneralLoopWithOverlapsAndClips) {
    std::mt19937 random(gdi_test::testSeed());
    for (int round = 0; round < 400; ++round) {
        const int w = 29, h = 19;
        Framebuffer start = randomScreen(random, w, h);
        Rect dest = randomRect(random, w, h);
        // Mostly nearby sources, so that most transfers overlap themselves.
        Point source{dest.left + between(random, -5, 5), dest.top + between(random, -5, 5)};
        // Clip pieces add a second ordering problem to the overlap: the pieces as well as the
        // pixels within them must not overwrite what is still to be read.
        Region clip = randomClip(random, w, h);
        RasterOp op = randomRop(random);
        std::uint32_t pattern = random() & 0xFFFFFF;
        Framebuffer fast = start, general = start;
        BlockTransfer(fast).transfer(dest, source, clip, op, pattern);
        BlockTransfer slow(general);
        slow.setFastPaths(false);
        slow.transfer(dest, source, clip, op, pattern);
        ASSERT_TRUE(gdi_test::samePixels(fast, general)) << "round " << round;
    }
}

TEST(StretchTransfer, ShrinkCombinesTheDroppedPixelsAsTheModeSays) {
    // Four columns onto two: each dest pixel takes two source pixels.
    struct Case {
        int mode;
        const char* expected;
    };
    // The pairs are "#." and ".#". BLACKONWHITE combines them with AND, so one black pixel makes
    // the result black; WHITEONBLACK uses OR, so one white pixel wins. COLORONCOLOR drops pixels
    // and keeps columns 0 and 2, which are '#' and '.'.
    const Case cases[] = {{BLACKONWHITE, "##"}, {WHITEONBLACK, ".."}, {COLORONCOLOR, "#."}};
    for (const Case& c : cases) {
        Framebuffer fb = picture({"#..#", "...."});
        // The destination is the left half of row 1, so row 0 and the last two columns must come
        // out unchanged.
        StretchTransfer(fb).transfer({0, 1, 2, 2}, {0, 0, 4, 1}, Region(fb.bounds()), kCopy, 0, c.mode);
        EXPECT_EQ(gdi_test::describe(fb), std::string("#..#\n") + c.expected + "..\n") << c.mode;
    }
}

TEST(StretchTransfer, BlackOnWhiteKeepsThinDarkLinesOfAShrink) {
    Framebuffer fb = picture({"......",
                              "......",
                              "######",
                              "......",
                              "......",
                              "......"});
    // Source rows 2 and 3 fall together on destination row 1, where the black line wins over the
    // white row. Row 2 then takes rows 4 and 5, which are white, so the old line survives only in
    // the right half.
    StretchTransfer(fb).transfer({0, 0, 3, 3}, {0, 0, 6, 6}, Region(fb.bounds()), kCopy, 0, BLACKONWHITE);
    expectPicture(fb, {"......",
                       "###...",
                       "...###",
                       "......",
                       "......",
                       "......"});
}

TEST(StretchTransfer, EnlargeRepeatsPixels) {
    Framebuffer fb = picture({"rg..",
                              "by..",
                              "....",
                              "...."});
    // Each source pixel becomes a 2 x 2 block. None is dropped, so the mode has nothing to
    // combine. The destination covers its own source, so the 'g' at column 1 must be read before
    // the repeated 'r' lands on it.
    StretchTransfer(fb).transfer({0, 0, 4, 4}, {0, 0, 2, 2}, Region(fb.bounds()), kCopy, 0, BLACKONWHITE);
    expectPicture(fb, {"rrgg",
                       "rrgg",
                       "bbyy",
                       "bbyy"});
}

TEST(StretchTransfer, TheIntroShrinkReadsTheWholePictureBeforeWriting) {
    // The intro's first shrink step, by 1 pixel on every side instead of 32: from the whole
    // screen less its last column and row (5 x 5) onto 3 x 3 at (1, 1).
    Framebuffer fb = picture({"rrggbb",
                              "rrggbb",
                              "yyccmm",
                              "yyccmm",
                              "######",
                              "######"});
    // Destination offsets 0, 1 and 2 read source offsets 0, 1 and 3, from 5 * i / 3 rounded down,
    // in both directions. The first row written, "rrg", comes from row 0, and the last, "yyc",
    // from row 3, which the transfer itself also writes to.
    StretchTransfer(fb).transfer({1, 1, 4, 4}, {0, 0, 5, 5}, Region(fb.bounds()), kCopy, 0, COLORONCOLOR);
    expectPicture(fb, {"rrggbb",
                       "rrrgbb",
                       "yrrgmm",
                       "yyycmm",
                       "######",
                       "######"});
}

TEST(StretchTransfer, FastPathMatchesTheGeneralLoop) {
    std::mt19937 random(gdi_test::testSeed());
    for (int round = 0; round < 400; ++round) {
        const int w = 31, h = 23;
        Framebuffer start = randomScreen(random, w, h);
        Rect dest = randomRect(random, w, h);
        // Half the sources enclose their destination by up to 4 pixels a side, which gives gentle
        // shrinks onto themselves. The others are unrelated rectangles, so they also enlarge, or
        // stretch one way and shrink the other.
        Rect source = random() % 2 ? Rect{dest.left - between(random, 0, 4), dest.top - between(random, 0, 4),
                                          dest.right + between(random, 0, 4), dest.bottom + between(random, 0, 4)}
                                   : randomRect(random, w, h);
        Region clip = randomClip(random, w, h);
        RasterOp op = randomRop(random);
        // The three modes have consecutive values, so a range can pick among them.
        int mode = between(random, BLACKONWHITE, COLORONCOLOR);
        std::uint32_t pattern = random() & 0xFFFFFF;
        // The general loop runs once per round, and its result serves as the reference for both
        // orders of the fast path.
        Framebuffer general = start;
        StretchTransfer slow(general);
        slow.setFastPaths(false);
        slow.transfer(dest, source, clip, op, pattern, mode);
        // A limit far above any picture here selects the centre-out order, and 0 selects the
        // top-down one. The shift needs a long long, as 1 << 40 does not fit an int.
        for (long long centreOutLimit : {1LL << 40, 0LL}) {
            Framebuffer fast = start;
            StretchTransfer stretch(fast);
            stretch.setCentreOutLimit(centreOutLimit);
            stretch.transfer(dest, source, clip, op, pattern, mode);
            ASSERT_TRUE(gdi_test::samePixels(fast, general))
                << "round " << round << " dest " << dest.left << "," << dest.top << " " << dest.width() << "x"
                << dest.height() << " source " << source.left << "," << source.top << " " << source.width()
                << "x" << source.height() << " mode " << mode << (centreOutLimit ? " centre-out" : " top-down");
        }
    }
}

TEST(StretchTransfer, TheIntroShrinkStepsMatchTheGeneralLoop) {
    // Each step shrinks the last one's picture by 8 pixels on every side, in every mode.
    std::mt19937 random(gdi_test::testSeed());
    for (long long centreOutLimit : {1LL << 40, 0LL})
        for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR}) {
            Framebuffer fast = randomScreen(random, 97, 67);
            Framebuffer general = fast;
            StretchTransfer fastStretch(fast), slowStretch(general);
            fastStretch.setCentreOutLimit(centreOutLimit);
            slowStretch.setFastPaths(false);
            // The steps are 8, 16, 24 and 32. The last destination is 32 x 2 pixels, and one more
            // step would make its height negative.
            for (int s = 8; s < 33; s += 8) {
                Rect dest = Rect::ofSize(s, s, 97 - 2 * s - 1, 67 - 2 * s - 1);
                // The rectangle that the previous step wrote: its size is 97 - 2 * (s - 8) - 1,
                // which is 97 - 2 * s + 15. For s = 8 it is the screen less its last column and
                // row.
                Rect source = Rect::ofSize(s - 8, s - 8, 97 - 2 * s + 15, 67 - 2 * s + 15);
                fastStretch.transfer(dest, source, Region(fast.bounds()), kCopy, 0, mode);
                slowStretch.transfer(dest, source, Region(general.bounds()), kCopy, 0, mode);
                // The screens carry over from step to step, so comparing after each one stops at
                // the step where they first part.
                ASSERT_TRUE(gdi_test::samePixels(fast, general))
                    << "mode " << mode << " step " << s << (centreOutLimit ? " centre-out" : " top-down");
            }
        }
}

TEST(StretchTransfer, GentleShrinksMatchTheGeneralLoop) {
    // One column dropped in 9 to 40, as the intro's shrink does on real screens (long runs,
    // a few combined rows), onto itself and elsewhere, in every mode.
    struct Case {
        int width, height;
        Rect dest, source;
    };
    // The first case drops 8 of 299 columns, about one in 37, and the third 4 of 160, one in 40.
    // The first three write inside their own source. The last reads columns 0 to 139 and writes
    // from column 150, so nothing overlaps.
    const Case cases[] = {
        {300, 200, Rect::ofSize(4, 4, 291, 191), Rect::ofSize(0, 0, 299, 199)},
        {643, 97, Rect::ofSize(8, 8, 626, 80), Rect::ofSize(0, 0, 642, 96)},
        {161, 161, Rect::ofSize(2, 2, 156, 156), Rect::ofSize(0, 0, 160, 160)},
        {300, 120, Rect::ofSize(150, 10, 136, 95), Rect::ofSize(0, 0, 140, 100)},
    };
    std::mt19937 random(gdi_test::testSeed());
    for (const Case& c : cases)
        for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR}) {
            Framebuffer start = randomScreen(random, c.width, c.height);
            // The reference is made once for each case and mode, and `start` stays untouched so
            // that both orders begin from the same pixels.
            Framebuffer general = start;
            StretchTransfer slow(general);
            slow.setFastPaths(false);
            slow.transfer(c.dest, c.source, Region(general.bounds()), kCopy, 0, mode);
            for (long long centreOutLimit : {1LL << 40, 0LL}) {
                Framebuffer fast = start;
                StretchTransfer stretch(fast);
                stretch.setCentreOutLimit(centreOutLimit);
                stretch.transfer(c.dest, c.source, Region(fast.bounds()), kCopy, 0, mode);
                ASSERT_TRUE(gdi_test::samePixels(fast, general))
                    << c.width << "x" << c.height << " mode " << mode << (centreOutLimit ? " centre-out" : " top-down");
            }
        }
}
