// Shapes on small screens: Rectangle's edges with every pen and brush, lines, polygons,
// fills, inversions and pixels, clipping and origins, pixel for pixel.
#include <gtest/gtest.h>

#include "gdi_test_screen.h"
#include "win16/gdi/shape_drawer.h"

using gdi_test::expectPicture;
using gdi_test::TestScreen;
using win16::Brush;
using win16::DeviceContext;
using win16::Pen;
using win16::Point;
using win16::Rect;
using win16::Region;

namespace {

// Draws shapes through a context on a tiny screen and compares the outcome with a picture that has
// one letter per pixel: # is black, . white, o this grey, and r, b and c are red, blue and cyan. A
// new context brings a black pen and a white brush, so the tests select others only where the
// default would not do. The grey ground makes an untouched pixel differ from both ink and fill.
// The last test swaps fixed pictures for random rectangles drawn twice, once with the fast paths
// and once without.
constexpr std::uint32_t kGrey = 0x808080;

// Creates a pen and selects it in one step. The replaced handle is dropped and the new object is
// not deleted, which is enough for tests whose Gdi ends with its screen.
void usePen(TestScreen& t, DeviceContext& dc, int style, int width, COLORREF color) {
    t.gdi.select(dc, t.gdi.addObject(Pen{style, width, color}));
}

void useBrush(TestScreen& t, DeviceContext& dc, UINT style, COLORREF color) {
    t.gdi.select(dc, t.gdi.addObject(Brush{style, color}));
}

}  // namespace

TEST(Shapes, RectangleOutlinesWithThePenAndFillsWithTheBrushRightAndBottomExclusive) {
    TestScreen t(8, 6, kGrey);
    // The right and bottom edges are exclusive: {1, 1, 6, 5} covers columns 1 to 5 and rows 1 to
    // 4, with the outline on the outermost pixels and the fill inside.
    t.gdi.shapes().rectangle(t.dc(), {1, 1, 6, 5});
    expectPicture(t.screen, {"oooooooo",
                             "o#####oo",
                             "o#...#oo",
                             "o#...#oo",
                             "o#####oo",
                             "oooooooo"});
}

TEST(Shapes, RectangleTakesItsCornersInEitherOrder) {
    TestScreen t(8, 6, kGrey);
    t.gdi.shapes().rectangle(t.dc(), {6, 5, 1, 1});
    expectPicture(t.screen, {"oooooooo",
                             "o#####oo",
                             "o#...#oo",
                             "o#...#oo",
                             "o#####oo",
                             "oooooooo"});
}

TEST(Shapes, RectangleWithoutAPenFillsOnePixelLessRightAndBelow) {
    TestScreen t(8, 6, kGrey);
    DeviceContext& dc = t.dc();
    t.gdi.select(dc, t.gdi.stockObject(NULL_PEN));
    t.gdi.select(dc, t.gdi.stockObject(BLACK_BRUSH));
    // With no outline to draw, the fill also loses the last column and row: columns 1 to 4 and
    // rows 1 to 3.
    t.gdi.shapes().rectangle(dc, {1, 1, 6, 5});
    expectPicture(t.screen, {"oooooooo",
                             "o####ooo",
                             "o####ooo",
                             "o####ooo",
                             "oooooooo",
                             "oooooooo"});
}

TEST(Shapes, RectangleWithAHollowBrushDrawsOnlyTheOutline) {
    TestScreen t(16, 16, kGrey);
    DeviceContext& dc = t.dc();
    useBrush(t, dc, BS_NULL, RGB(0, 0, 0));
    t.gdi.shapes().rectangle(dc, {0, 0, 16, 16});
    // At three by two pixels this rectangle is all outline, with no interior left to keep hollow.
    t.gdi.shapes().rectangle(dc, {2, 2, 5, 4});
    expectPicture(t.screen, {"################",
                             "#oooooooooooooo#",
                             "#o###oooooooooo#",
                             "#o###oooooooooo#",
                             "#oooooooooooooo#",
                             "#oooooooooooooo#",
                             "#oooooooooooooo#",
                             "#oooooooooooooo#",
                             "#oooooooooooooo#",
                             "#oooooooooooooo#",
                             "#oooooooooooooo#",
                             "#oooooooooooooo#",
                             "#oooooooooooooo#",
                             "#oooooooooooooo#",
                             "#oooooooooooooo#",
                             "################"});
}

TEST(Shapes, AnEmptyRectangleDrawsNothing) {
    TestScreen t(6, 4, kGrey);
    // One rectangle has no width and the other no height. Neither may leave a line of outline
    // behind.
    t.gdi.shapes().rectangle(t.dc(), {2, 1, 2, 3});
    t.gdi.shapes().rectangle(t.dc(), {1, 2, 4, 2});
    expectPicture(t.screen, {"oooooo", "oooooo", "oooooo", "oooooo"});
}

TEST(Shapes, AnXorPenInvertsEachOutlinePixelOnce) {
    TestScreen t(6, 5, 0xFFFFFF);
    DeviceContext& dc = t.dc();
    // A white pen under XOR turns the white ground black. A corner drawn by two edges would be
    // inverted twice and come back white, so each outline pixel must be visited once.
    dc.rop2 = R2_XORPEN;
    usePen(t, dc, PS_SOLID, 1, RGB(255, 255, 255));
    t.gdi.select(dc, t.gdi.stockObject(NULL_BRUSH));
    t.gdi.shapes().rectangle(dc, {0, 0, 5, 4});
    expectPicture(t.screen, {"#####.",
                             "#...#.",
                             "#...#.",
                             "#####.",
                             "......"});
}

TEST(Shapes, AWidePenStraddlesTheOutlineAndAnInsideFramePenKeepsWithin) {
    TestScreen t(12, 12, kGrey);
    DeviceContext& dc = t.dc();
    // The outline runs along columns 3 and 8, and a pen of 3 adds one pixel on either side: the
    // shape reaches from column 2 to column 9, leaving 5 and 6 for the brush.
    usePen(t, dc, PS_SOLID, 3, RGB(0, 0, 0));
    t.gdi.shapes().rectangle(dc, {3, 3, 9, 9});
    expectPicture(t.screen, {"oooooooooooo",
                             "oooooooooooo",
                             "oo########oo",
                             "oo########oo",
                             "oo########oo",
                             "oo###..###oo",
                             "oo###..###oo",
                             "oo########oo",
                             "oo########oo",
                             "oo########oo",
                             "oooooooooooo",
                             "oooooooooooo"});
    TestScreen u(12, 12, kGrey);
    DeviceContext& inside = u.dc();
    // This style moves the whole width inside, so the rectangle stays within columns 3 to 8
    // although its pen is two pixels wide.
    usePen(u, inside, PS_INSIDEFRAME, 2, RGB(0, 0, 0));
    u.gdi.shapes().rectangle(inside, {3, 3, 9, 9});
    expectPicture(u.screen, {"oooooooooooo",
                             "oooooooooooo",
                             "oooooooooooo",
                             "ooo######ooo",
                             "ooo######ooo",
                             "ooo##..##ooo",
                             "ooo##..##ooo",
                             "ooo######ooo",
                             "ooo######ooo",
                             "oooooooooooo",
                             "oooooooooooo",
                             "oooooooooooo"});
}

TEST(Shapes, LineToLeavesItsEndPointAndMovesThePosition) {
    TestScreen t(8, 6, 0xFFFFFF);
    DeviceContext& dc = t.dc();
    t.gdi.shapes().moveTo(dc, {1, 1});
    t.gdi.shapes().lineTo(dc, {6, 1});
    // The first line stops at column 5 and leaves out (6, 1). This one starts there, so the corner
    // is painted once, by the second line.
    t.gdi.shapes().lineTo(dc, {6, 5});
    Point previous = t.gdi.shapes().moveTo(dc, {0, 0});
    EXPECT_EQ(previous, (Point{6, 5}));
    // The diagonal ends at (3, 3), since (4, 4) is its excluded end point.
    t.gdi.shapes().lineTo(dc, {4, 4});
    expectPicture(t.screen, {"#.......",
                             ".######.",
                             "..#...#.",
                             "...#..#.",
                             "......#.",
                             "........"});
}

TEST(Shapes, ADottedPenLeavesGapsInTheBackgroundColourOrNothingWhenTransparent) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
        TestScreen t(14, 1, kGrey);
        DeviceContext& dc = t.dc();
        dc.bkMode = mode;
        usePen(t, dc, PS_DOT, 1, RGB(0, 0, 0));
        t.gdi.shapes().moveTo(dc, {0, 0});
        // The line has 13 pixels, in a pattern of three on and three off, so pixel 12 starts a new
        // dot. Pixel 13 is the end point and stays grey. The gaps turn white in opaque mode
        // because that is the default background colour.
        t.gdi.shapes().lineTo(dc, {13, 0});
        expectPicture(t.screen, {mode == OPAQUE ? "###...###...#o" : "###ooo###ooo#o"});
    }
}

TEST(Shapes, AWideLineIsOneShape) {
    TestScreen t(8, 5, 0xFFFFFF);
    DeviceContext& dc = t.dc();
    dc.rop2 = R2_NOT;  // a pixel painted twice would come back
    usePen(t, dc, PS_SOLID, 3, RGB(0, 0, 0));
    t.gdi.shapes().moveTo(dc, {1, 2});
    // A pen of 3 reaches one pixel around the line, so columns 0 to 7 and rows 1 to 3 are covered.
    // Unlike a thin line, a wide one includes its end point.
    t.gdi.shapes().lineTo(dc, {6, 2});
    expectPicture(t.screen, {"........",
                             "########",
                             "########",
                             "########",
                             "........"});
}

TEST(Shapes, APolygonOfARectanglesCornersFillsWhatRectangleFills) {
    TestScreen t(8, 6, kGrey);
    DeviceContext& dc = t.dc();
    t.gdi.select(dc, t.gdi.stockObject(NULL_PEN));
    t.gdi.select(dc, t.gdi.stockObject(BLACK_BRUSH));
    const POINT corners[] = {{1, 1}, {6, 1}, {6, 5}, {1, 5}};
    // Columns 1 to 5 and rows 1 to 4 are filled. That is the area of a Rectangle with its outline,
    // one column and one row more than Rectangle fills with the null pen.
    t.gdi.shapes().polygon(dc, corners);
    expectPicture(t.screen, {"oooooooo",
                             "o#####oo",
                             "o#####oo",
                             "o#####oo",
                             "o#####oo",
                             "oooooooo"});
}

TEST(Shapes, APolygonIsFilledWithTheBrushAndOutlinedWithThePen) {
    TestScreen t(9, 6, 0xFFFFFF);
    DeviceContext& dc = t.dc();
    useBrush(t, dc, BS_SOLID, RGB(0, 0, 255));
    // Three points are enough: the polygon closes itself with an edge from the last point back to
    // the first, here the arrow's right side.
    const POINT arrow[] = {{4, 1}, {1, 4}, {7, 4}};
    t.gdi.shapes().polygon(dc, arrow);
    expectPicture(t.screen, {".........",
                             "....#....",
                             "...#b#...",
                             "..#bbb#..",
                             ".#######.",
                             "........."});
}

TEST(Shapes, APolygonWithCrossingEdgesFollowsTheAlternateRule) {
    TestScreen t(7, 7, kGrey);
    DeviceContext& dc = t.dc();
    t.gdi.select(dc, t.gdi.stockObject(NULL_PEN));
    t.gdi.select(dc, t.gdi.stockObject(BLACK_BRUSH));
    // Two overlapping squares as one outline: the overlap is outside.
    const POINT shape[] = {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}, {6, 2}, {6, 6}, {0, 6}};
    // Rows 2 and 3 meet edges at x 0, 2, 4 and 6. The alternate rule fills between the first and
    // second and between the third and fourth, which leaves columns 2 and 3 open.
    t.gdi.shapes().polygon(dc, shape);
    expectPicture(t.screen, {"####ooo",
                             "####ooo",
                             "##oo##o",
                             "##oo##o",
                             "######o",
                             "######o",
                             "ooooooo"});
}

TEST(Shapes, FillRectIsRightAndBottomExclusiveAndIgnoresTheRop2) {
    TestScreen t(6, 4, kGrey);
    DeviceContext& dc = t.dc();
    // Black under XOR would leave the grey as it was, so the black result shows that the mode was
    // not used.
    dc.rop2 = R2_XORPEN;
    t.gdi.shapes().fillRect(dc, {1, 1, 4, 3}, Brush{BS_SOLID, RGB(0, 0, 0)});
    t.gdi.shapes().fillRect(dc, {5, 3, 4, 1}, Brush{BS_SOLID, RGB(0, 0, 0)});  // out of order: empty
    expectPicture(t.screen, {"oooooo",
                             "o###oo",
                             "o###oo",
                             "oooooo"});
}

TEST(Shapes, InvertRectTwiceRestoresThePicture) {
    TestScreen t(5, 3, 0xFFFFFF);
    DeviceContext& dc = t.dc();
    // The pixel is written straight into the framebuffer, where 0xFF0000 is red. Inverting gives
    // 0x00FFFF, cyan, and inverting again gives red.
    t.screen.at(1, 1) = 0xFF0000;
    t.gdi.shapes().invertRect(dc, {0, 0, 3, 2});
    expectPicture(t.screen, {"###..",
                             "#c#..",
                             "....."});
    t.gdi.shapes().invertRect(dc, {0, 0, 3, 2});
    expectPicture(t.screen, {".....",
                             ".r...",
                             "....."});
}

TEST(Shapes, DrawingStaysInsideTheClipAndMovesWithTheOrigin) {
    TestScreen t(8, 6, kGrey);
    // The clip is in screen coordinates, while the shape below is relative to the context's origin
    // (2, 1). The subtracted part makes a hole over columns 4 and 5, rows 2 and 3, as a window
    // lying on top would.
    Region clip(Rect{2, 1, 8, 6});
    clip.subtract({4, 2, 6, 4});
    DeviceContext& dc = t.dc({2, 1}, clip);
    t.gdi.select(dc, t.gdi.stockObject(BLACK_BRUSH));
    // Screen (0, 0) to (7, 5): the top row and left column lie outside the clip.
    t.gdi.shapes().rectangle(dc, {-2, -1, 5, 4});
    expectPicture(t.screen, {"oooooooo",
                             "oo#####o",
                             "oo##oo#o",
                             "oo##oo#o",
                             "oo#####o",
                             "oooooooo"});
}

TEST(Shapes, PixelsOutsideTheClipAreInvalid) {
    TestScreen t(6, 4, 0xFFFFFF);
    // The clip leaves screen columns 1 to 3 and rows 1 to 2. With the origin at (1, 1), context
    // point (2, 1) is the last pixel inside, and (3, 0) is already one column too far.
    DeviceContext& dc = t.dc({1, 1}, Region(Rect{1, 1, 4, 3}));
    EXPECT_EQ(t.gdi.shapes().setPixel(dc, {0, 0}, RGB(255, 0, 0)), RGB(255, 0, 0));
    EXPECT_EQ(t.screen.at(1, 1), 0xFF0000u);
    EXPECT_EQ(t.gdi.shapes().getPixel(dc, {0, 0}), RGB(255, 0, 0));
    EXPECT_EQ(t.gdi.shapes().getPixel(dc, {2, 1}), RGB(255, 255, 255));
    EXPECT_EQ(t.gdi.shapes().getPixel(dc, {3, 0}), win16::ShapeDrawer::kInvalidColor);
    EXPECT_EQ(t.gdi.shapes().setPixel(dc, {-1, 0}, 0), win16::ShapeDrawer::kInvalidColor);
    // The failed write must not have touched the screen: context (-1, 0) is screen (0, 1), which
    // exists but lies outside the clip.
    EXPECT_EQ(t.screen.at(0, 1), 0xFFFFFFu);
}

TEST(Shapes, DrawingRecordsWhatItChanged) {
    TestScreen t(16, 16);
    DeviceContext& dc = t.dc();
    t.gdi.shapes().rectangle(dc, {2, 3, 7, 9});
    EXPECT_EQ(t.screen.pendingDamage().all().bounds(), (Rect{2, 3, 7, 9}));
    win16::ScreenDamage presented;
    // Taking the damage empties the pending record. Without this the rectangle's area would still
    // be there, and the check after the line could not tell the two apart.
    t.screen.takeDamage(presented);
    t.gdi.shapes().moveTo(dc, {20, 20});
    // The line lies wholly beyond the 16 by 16 screen, so it must record no damage.
    t.gdi.shapes().lineTo(dc, {30, 20});
    EXPECT_TRUE(t.screen.pendingDamage().empty()) << "nothing on the screen changed";
}

TEST(Shapes, TheArrowControlsPictureScalesWithTheMapping) {
    // The divider and the up arrow of the arrow control, 15 x 15 units on 30 x 30 pixels.
    TestScreen t(30, 30, 0xC0C0C0);
    DeviceContext& dc = t.dc();
    dc.mapping.setMode(MM_ANISOTROPIC);
    dc.mapping.setViewportExt({30, 30});
    dc.mapping.setWindowExt({15, 15});
    t.gdi.shapes().moveTo(dc, {0, 7});
    // The units double to device points (0, 14) and (30, 14). The end point is left out, so the
    // line fills columns 0 to 29, the full width.
    t.gdi.shapes().lineTo(dc, {15, 7});
    for (int x = 0; x < 30; ++x) EXPECT_EQ(t.screen.at(x, 14), 0u) << x;
    useBrush(t, dc, BS_SOLID, RGB(0, 0, 0));
    // On the screen the corners are (14, 2), (6, 10) and (22, 10), the very pixels checked below
    // as apex and base.
    const POINT up[] = {{7, 1}, {3, 5}, {11, 5}};
    t.gdi.shapes().polygon(dc, up);
    EXPECT_EQ(t.screen.at(14, 2), 0u) << "apex";
    EXPECT_EQ(t.screen.at(14, 8), 0u) << "inside";
    EXPECT_EQ(t.screen.at(6, 10), 0u) << "base";
    EXPECT_EQ(t.screen.at(22, 10), 0u) << "base";
    EXPECT_EQ(t.screen.at(14, 12), 0xC0C0C0u) << "below the base";
    EXPECT_EQ(t.screen.at(5, 5), 0xC0C0C0u) << "beside";
}

TEST(Shapes, EveryShapeGoesThroughBothOriginsAndBothExtents) {
    // Device x = (x - 1) * 2 + 2, y = (y - 1) * 2 + 1.
    TestScreen t(10, 8, 0xFFFFFF);
    DeviceContext& dc = t.dc();
    dc.mapping.setMode(MM_ANISOTROPIC);
    dc.mapping.setViewportOrg({2, 1});
    dc.mapping.setWindowOrg({1, 1});
    dc.mapping.setViewportExt({2, 2});
    dc.mapping.setWindowExt({1, 1});
    t.gdi.shapes().fillRect(dc, {1, 1, 3, 2}, Brush{BS_SOLID, RGB(255, 0, 0)});
    // The filled rectangle covers columns 2 to 5 and rows 1 and 2. This one takes columns 4 and 5
    // and rows 1 to 4, so it turns red into cyan in the upper half and white into black in the
    // lower.
    t.gdi.shapes().invertRect(dc, {2, 1, 3, 3});
    t.gdi.shapes().moveTo(dc, {1, 4});
    t.gdi.shapes().lineTo(dc, {5, 4});  // the default pen: one pixel whatever the mapping
    // Without the null pen the square would get a black outline, which would cover the blue of
    // this 2 by 2 shape.
    t.gdi.select(dc, t.gdi.stockObject(NULL_PEN));
    useBrush(t, dc, BS_SOLID, RGB(0, 0, 255));
    const POINT square[] = {{4, 1}, {5, 1}, {5, 2}, {4, 2}};
    t.gdi.shapes().polygon(dc, square);
    expectPicture(t.screen, {"..........",
                             "..rrcc..bb",
                             "..rrcc..bb",
                             "....##....",
                             "....##....",
                             "..........",
                             "..........",
                             "..########"});
}

TEST(Shapes, AClipBeyondTheScreenIsCutToIt) {
    TestScreen t(4, 4, kGrey);
    DeviceContext& dc = t.dc({0, 0}, Region(Rect{-50, -50, 50, 50}));
    // The point lies within the clip that was given but off the four-pixel screen. Unless the clip
    // is cut to the screen, the write would land outside the picture's memory.
    EXPECT_EQ(t.gdi.shapes().setPixel(dc, {10, 1}, 0), win16::ShapeDrawer::kInvalidColor);
    EXPECT_EQ(t.gdi.shapes().getPixel(dc, {-1, 0}), win16::ShapeDrawer::kInvalidColor);
    t.gdi.select(dc, t.gdi.stockObject(BLACK_BRUSH));
    t.gdi.shapes().rectangle(dc, {-10, 2, 10, 30});
    expectPicture(t.screen, {"oooo", "oooo", "####", "####"});
}

TEST(Shapes, RectanglesMatchTheGeneralLoops) {
    // Rectangle with the pens and brushes the saver and the dialogs use, on a context that a
    // partly covered window would have, fast paths against the general loops.
    std::mt19937 random(gdi_test::testSeed());
    // Both ends are included. The span is made unsigned so that the remainder cannot be negative,
    // and low is added afterwards, which allows ranges that start below zero.
    auto between = [&](int low, int high) { return low + int(random() % unsigned(high - low + 1)); };
    for (int round = 0; round < 300; ++round) {
        TestScreen fast(27, 21), general(27, 21);
        general.gdi.setFastPaths(false);
        // Both screens start with the same noise, so raster operations that read the destination
        // meet many values, and a stray write is likely to show.
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 27; ++x) fast.screen.at(x, y) = general.screen.at(x, y) = random() & 0xFFFFFF;
        Region clip(Rect{0, 0, 27, 21});
        // Half of the rounds cut a hole into the clip, which splits rows into pieces. The hole may
        // run over the screen's edge.
        if (random() % 2) clip.subtract(Rect::ofSize(between(0, 26), between(0, 20), between(1, 9), between(1, 9)));
        Point origin{between(-2, 3), between(-2, 3)};
        const int styles[] = {PS_SOLID, PS_SOLID, PS_INSIDEFRAME, PS_DOT, PS_NULL};
        // One pen in four is three pixels wide, which needs the wide outline; the rest have width
        // 0 or 1.
        Pen pen{styles[random() % 5], random() % 4 ? between(0, 1) : 3, COLORREF(random() & 0xFFFFFF)};
        Brush brush{random() % 2 ? UINT(BS_NULL) : UINT(BS_SOLID), COLORREF(random() & 0xFFFFFF)};
        int rop2 = random() % 2 ? R2_COPYPEN : between(1, 16);
        // Sizes start at -2, so empty rectangles and ones with swapped corners occur too, and
        // positions from -4 let shapes hang over the edges.
        Rect r = Rect::ofSize(between(-4, 26), between(-4, 20), between(-2, 30), between(-2, 24));
        // All random choices are made before this loop, so both screens get the same pen, brush,
        // mode and rectangle, and only the drawing path differs.
        for (TestScreen* t : {&fast, &general}) {
            DeviceContext& dc = t->dc(origin, clip);
            t->gdi.select(dc, t->gdi.addObject(pen));
            t->gdi.select(dc, t->gdi.addObject(brush));
            dc.rop2 = rop2;
            t->gdi.shapes().rectangle(dc, r);
        }
        ASSERT_TRUE(gdi_test::samePixels(fast.screen, general.screen)) << "round " << round;
        // The recorded damage must match as well: a fast path that painted correctly but recorded
        // too little would leave part of the change unpresented.
        ASSERT_EQ(fast.screen.pendingDamage().all().bounds(), general.screen.pendingDamage().all().bounds()) << "round " << round;
    }
}
