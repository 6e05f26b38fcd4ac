// The framebuffer's layout: every row starts on a cache line and rows lie an odd number of
// lines apart, for small frames and for screen-sized ones (which take their memory in 2 MiB
// pages); copies keep their pixels.
#include <gtest/gtest.h>

#include <cstdint>

#include "win16/display/framebuffer.h"

using win16::Framebuffer;

TEST(Framebuffer, RowsStartOnCacheLinesAnOddNumberOfLinesApart) {
    constexpr int kLine = 64;
    const std::pair<int, int> sizes[] = {{1, 1}, {15, 3}, {17, 5}, {640, 480}, {1920, 1080}, {3840, 2160}};
    for (auto [width, height] : sizes) {
        Framebuffer fb(width, height, 0x123456);
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(fb.row(0)) % kLine, 0u);
        int lineBytes = fb.stride() * 4;
        EXPECT_EQ(lineBytes % kLine, 0);
        EXPECT_EQ(lineBytes / kLine % 2, 1);
        EXPECT_GE(fb.stride(), width);
        EXPECT_EQ(fb.at(width - 1, height - 1), 0x123456u);
    }
}

TEST(Framebuffer, CopiesAndMovesKeepThePixels) {
    Framebuffer original(1920, 1080, 0);
    original.at(0, 0) = 1, original.at(1919, 1079) = 2, original.at(960, 540) = 3;
    Framebuffer copy = original;
    original.at(0, 0) = 9;
    Framebuffer moved = std::move(copy);
    EXPECT_EQ(moved.at(0, 0), 1u);
    EXPECT_EQ(moved.at(1919, 1079), 2u);
    EXPECT_EQ(moved.at(960, 540), 3u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(moved.row(0)) % 64, 0u);
    Framebuffer small(4, 4, 7);
    small = moved;  // a small frame's memory given up for a large one
    EXPECT_EQ(small.at(1919, 1079), 2u);
}
