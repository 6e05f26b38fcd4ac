// The one mapping between the platform's screen and the X root window: rectangles both ways,
// pointer positions on the monitor, beside it and in the pixels past the last whole block.
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "win16/display/x11/x11_placement.h"

using win16::Point;
using win16::Rect;
using win16::X11Placement;

namespace {

// A monitor of 641 by 481 at (100, 50), right of and below another one, at scale 2: a screen of
// 320 by 240 whose last column and row of root pixels belong to no whole block.
const X11Placement kPlacement{{100, 50, 741, 531}, 2};

TEST(X11Placement, TheScreenIsTheMonitorInWholeBlocks) {
    EXPECT_EQ(kPlacement.width(), 320);
    EXPECT_EQ(kPlacement.height(), 240);
}

TEST(X11Placement, RectanglesGoToTheirBlocksAndBackToEveryPixelTheyTouch) {
    EXPECT_EQ(kPlacement.toRoot(Rect{0, 0, 320, 240}), (Rect{100, 50, 740, 530}));
    EXPECT_EQ(kPlacement.toRoot(Rect{10, 20, 11, 21}), (Rect{120, 90, 122, 92}));
    EXPECT_EQ(kPlacement.toScreen(Rect{120, 90, 122, 92}), (Rect{10, 20, 11, 21}));
    EXPECT_EQ(kPlacement.toScreen(Rect{121, 91, 123, 93}), (Rect{10, 20, 12, 22})) << "half blocks count whole";
    EXPECT_EQ(kPlacement.toScreen(Rect{0, 0, 102, 52}), (Rect{-50, -25, 1, 1})) << "left of and above the monitor";
}

struct PointerCase {
    const char* name;
    Point root, screen;
};

void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }

class X11PlacementPointerTest : public ::testing::TestWithParam<PointerCase> {};

TEST_P(X11PlacementPointerTest, APointerIsOverOneScreenPixel) {
    EXPECT_EQ(kPlacement.toScreen(GetParam().root), GetParam().screen);
}

INSTANTIATE_TEST_SUITE_P(
    Table, X11PlacementPointerTest,
    ::testing::Values(PointerCase{"the monitor's corner", {100, 50}, {0, 0}},
                      PointerCase{"inside a block", {121, 91}, {10, 20}},
                      PointerCase{"the last whole block", {739, 529}, {319, 239}},
                      PointerCase{"past the last whole block", {740, 530}, {319, 239}},
                      PointerCase{"on the monitor to the left", {99, 50}, {319, 0}},
                      PointerCase{"on the monitor above", {101, 49}, {0, 239}},
                      PointerCase{"a monitor's width to the right", {741 + 20, 50}, {10, 0}}),
    tivoran::test::NamedCase());

TEST(X11Placement, AWarpGoesToItsBlocksCorner) {
    EXPECT_EQ(kPlacement.toRoot(Point{10, 20}), (Point{120, 90}));
    EXPECT_EQ(kPlacement.toScreen(kPlacement.toRoot(Point{319, 239})), (Point{319, 239}));
}

}  // namespace
