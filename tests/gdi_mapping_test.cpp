// Coordinate mapping: MM_TEXT with its origins, the anisotropic mapping that the arrow control
// paints with, and the isotropic mode's equal scales.
#include <gtest/gtest.h>

#include "win16/gdi/coordinate_mapping.h"

using win16::CoordinateMapping;
using win16::Point;
using win16::Rect;

// Drives a CoordinateMapping by itself, with no context or screen, and compares the device points
// it gives. Per axis the rule is device = (logical - window origin) * viewport extent / window
// extent + viewport origin, rounded to the nearest pixel. The mode has to be set before the
// extents: text mode refuses them and holds both at 1, while the origins work in either case.
TEST(CoordinateMapping, TextModeMovesByTheOriginsAndKeepsItsExtents) {
    CoordinateMapping m;
    m.setWindowOrg({5, 2});
    m.setViewportOrg({100, 50});
    EXPECT_EQ(m.toDevice(Point{5, 2}), (Point{100, 50}));
    EXPECT_EQ(m.toDevice(Point{6, 10}), (Point{101, 58}));
    EXPECT_FALSE(m.setWindowExt({15, 15}));
    EXPECT_FALSE(m.setViewportExt({30, 30}));
    EXPECT_EQ(m.toDevice(Point{6, 10}), (Point{101, 58}));
}

TEST(CoordinateMapping, TextModeMapsAsOneToOneExtentsDo) {
    // The text mode's integer path against the scaled modes' rounding, out to the device limit.
    struct Case {
        Point logical, windowOrg, viewportOrg;
    };
    const int big = 0x7FFFFFFF;
    // The fourth case subtracts -2^31 from 2^31 - 1, which overflows 32 bits, so the difference
    // must be taken in a wider type. In the last the huge values cancel and leave exactly (-5, 5).
    const Case cases[] = {
        {{0, 0}, {0, 0}, {0, 0}},
        {{-7, 12}, {3, -4}, {100, 50}},
        {{1 << 24, -(1 << 24)}, {0, 0}, {1, -1}},
        {{big, -big - 1}, {-big - 1, big}, {big, -big - 1}},
        {{big, big}, {big, big}, {-5, 5}},
    };
    for (const Case& c : cases) {
        CoordinateMapping text, scaled;
        // The extents stay at their initial 1 by 1, so the scaled path should give the same points
        // as the text path.
        ASSERT_TRUE(scaled.setMode(MM_ANISOTROPIC));
        for (CoordinateMapping* m : {&text, &scaled}) {
            m->setWindowOrg(c.windowOrg);
            m->setViewportOrg(c.viewportOrg);
        }
        EXPECT_EQ(text.toDevice(c.logical), scaled.toDevice(c.logical)) << c.logical.x << ", " << c.logical.y;
    }
}

TEST(CoordinateMapping, AnisotropicScalesEachAxisByItsExtents) {
    // The arrow control: 15 x 15 logical units over a client area of 30 x 45 at (10, 20).
    CoordinateMapping m;
    ASSERT_TRUE(m.setMode(MM_ANISOTROPIC));
    m.setViewportOrg({10, 20});
    EXPECT_TRUE(m.setViewportExt({30, 45}));
    m.setWindowOrg({0, 0});
    EXPECT_TRUE(m.setWindowExt({15, 15}));
    EXPECT_EQ(m.toDevice(Point{0, 0}), (Point{10, 20}));
    // x is 7 * 30 / 15 + 10 = 24 and y is 7 * 45 / 15 + 20 = 41.
    EXPECT_EQ(m.toDevice(Point{7, 7}), (Point{24, 41}));
    EXPECT_EQ(m.toDevice(Point{15, 15}), (Point{40, 65}));
    // Lengths are scaled but not moved: the origin of 10 must not show up in the result.
    EXPECT_EQ(m.lengthToDeviceX(1), 2);
    EXPECT_EQ(m.lengthToLogicalY(45), 15);
}

TEST(CoordinateMapping, RoundsToTheNearestPixel) {
    CoordinateMapping m;
    m.setMode(MM_ANISOTROPIC);
    m.setWindowExt({3, 3});
    m.setViewportExt({2, 2});
    EXPECT_EQ(m.toDevice(Point{1, 2}), (Point{1, 1}));    // 0.67 and 1.33
    EXPECT_EQ(m.toDevice(Point{3, -3}), (Point{2, -2}));
    m.setWindowExt({4, 4});
    EXPECT_EQ(m.toDevice(Point{1, 3}), (Point{1, 2}));    // 0.5 up, 1.5 up
}

TEST(CoordinateMapping, IsotropicKeepsBothScalesEqual) {
    CoordinateMapping m;
    m.setMode(MM_ISOTROPIC);
    m.setWindowExt({10, 10});
    m.setViewportExt({100, -50});
    // The viewport asks for scales of 10 and 5. The smaller size wins, so x shrinks from 100 to
    // 50, while y keeps its sign.
    EXPECT_EQ(m.viewportExt(), (Point{50, -50}));
    EXPECT_EQ(m.toDevice(Point{10, 10}), (Point{50, -50}));
    m.setViewportExt({20, 200});
    EXPECT_EQ(m.viewportExt(), (Point{20, 20}));
}

TEST(CoordinateMapping, RejectsUnknownModesAndZeroExtents) {
    CoordinateMapping m;
    EXPECT_FALSE(m.setMode(0));
    EXPECT_FALSE(m.setMode(2));
    EXPECT_EQ(m.mode(), MM_TEXT);
    m.setMode(MM_ANISOTROPIC);
    EXPECT_FALSE(m.setWindowExt({0, 5}));
    EXPECT_FALSE(m.setViewportExt({5, 0}));
    // A refused pair is dropped whole: the valid 5 beside the zero is not taken either.
    EXPECT_EQ(m.windowExt(), (Point{1, 1}));
}

TEST(CoordinateMapping, BackToTextModeResetsTheExtents) {
    CoordinateMapping m;
    m.setMode(MM_ANISOTROPIC);
    m.setWindowExt({15, 15});
    m.setViewportExt({30, 30});
    m.setMode(MM_TEXT);
    // Had the old extents survived, this point would map to (8, 8).
    EXPECT_EQ(m.toDevice(Point{4, 4}), (Point{4, 4}));
}

TEST(CoordinateMapping, AFlippedMappingGivesRectanglesInOrder) {
    CoordinateMapping m;
    m.setMode(MM_ANISOTROPIC);
    m.setViewportOrg({0, 10});
    m.setViewportExt({1, -1});
    // Logical y 0 maps to 10 and y 3 to 7, so top and bottom trade places and must be put back in
    // order.
    EXPECT_EQ(m.toDevice(Rect{0, 0, 4, 3}), (Rect{0, 7, 4, 10}));
}

TEST(CoordinateMapping, HugeCoordinatesStayWithinTheRasterisersRange) {
    CoordinateMapping m;
    m.setMode(MM_ANISOTROPIC);
    m.setWindowExt({1, 1});
    m.setViewportExt({32767, 32767});
    // 32767 * 32767 is about 2^30, far beyond the limit of 2^24, so the result must be clamped.
    Point p = m.toDevice(Point{32767, -32768});
    EXPECT_LE(p.x, 1 << 24);
    EXPECT_GE(p.y, -(1 << 24));
}
