// The one-colour parts of the damage that drawing leaves: replayed as a display replays them
// (the pixels of the damage less the fills, then the fills in their order) over the picture
// before, they give the picture after; and the drawings that paint one colour alone are fills.
#include <gtest/gtest.h>

#include <functional>

#include "gdi_test_screen.h"
#include "support/case_name.h"
#include "win16/gdi/blitter.h"
#include "win16/gdi/shape_drawer.h"

using gdi_test::TestScreen;
using win16::Brush;
using win16::DeviceContext;
using win16::Framebuffer;
using win16::Pen;
using win16::Rect;
using win16::Region;
using win16::SolidFill;
using win16::SolidFills;

namespace {

// Draws on a small patterned screen, takes the damage and the fills that the drawing left, and
// checks that replaying both over the earlier picture gives the later one. A table pairs each
// drawing with the number of fills it must leave, and one parameterised test runs it: pattern,
// copy of the picture, drawing, takeDamage, replay. The copy has to come before the drawing, and
// damage and fills are taken in one call. A last test works on a SolidFills list alone, filled
// beyond its limit.
constexpr int kSize = 16;

// Every pixel its own, so that a pixel left out or filled wrongly shows.
void paintPattern(Framebuffer& screen) {
    // Column and row go into separate bytes, so that pixel (3, 2) becomes 0x030237 and no other
    // pixel of the 16 by 16 screen has that value.
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) screen.at(x, y) = std::uint32_t(0x10000 * x + 0x100 * y + 0x37);
}

Framebuffer replayed(const Framebuffer& before, const Framebuffer& after, const Region& damage, const SolidFills& fills) {
    Framebuffer shown = before;
    Region rest = damage;
    // Pixels under a fill must not be copied from the later picture: the copy would hide a fill
    // that is missing there or has the wrong colour.
    for (const SolidFill& f : fills.fills()) rest.subtract(f.area);
    for (const Rect& r : rest.rects())
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) shown.at(x, y) = after.at(x, y);
    // Later fills paint over earlier ones, so the order of the list decides the colour wherever
    // two of them overlap.
    for (const SolidFill& f : fills.fills())
        for (int y = f.area.top; y < f.area.bottom; ++y)
            for (int x = f.area.left; x < f.area.right; ++x) shown.at(x, y) = f.color;
    return shown;
}

void frame(TestScreen& t, DeviceContext& dc, const Rect& r) {
    // The null brush leaves the inside alone, so that the rectangle paints just its four edges.
    t.gdi.select(dc, t.gdi.stockObject(NULL_BRUSH));
    t.gdi.shapes().rectangle(dc, r);
}

void fill(TestScreen& t, DeviceContext& dc, const Rect& r, COLORREF color) {
    t.gdi.shapes().fillRect(dc, r, Brush{BS_SOLID, color});
}

struct Drawing {
    const char* name;
    std::function<void(TestScreen&)> draw;
    // How many fills must be left after the whole drawing, which can be fewer than were painted: a
    // fill with a pixel set inside it counts 0.
    std::size_t fills;
};

const Drawing kDrawings[] = {
    {"a black frame is four fills", [](TestScreen& t) { frame(t, t.dc(), {2, 2, 12, 10}); }, 4},
    {"a framed rectangle is its edges and its inside",
     [](TestScreen& t) { t.gdi.shapes().rectangle(t.dc(), {2, 2, 12, 10}); }, 5},
    {"PatBlt BLACKNESS is a fill", [](TestScreen& t) { t.gdi.blits().patBlt(t.dc(), {1, 1, 9, 5}, BLACKNESS); }, 1},
    {"a fill covered whole by a later one stays under it",
     [](TestScreen& t) {
         fill(t, t.dc(), {2, 2, 8, 8}, RGB(255, 0, 0));
         // The later area contains the earlier one whole, yet both are expected in the list; the
         // replay paints the red first and then hides it.
         fill(t, t.dc(), {0, 0, 10, 10}, RGB(0, 0, 255));
     },
     2},
    {"fills that overlap keep their order",
     [](TestScreen& t) {
         fill(t, t.dc(), {2, 2, 8, 8}, RGB(255, 0, 0));
         // The areas share columns and rows 5 to 7, as right and bottom are exclusive; replayed in
         // the wrong order, those nine pixels would end up red.
         fill(t, t.dc(), {5, 5, 12, 12}, RGB(0, 0, 255));
     },
     2},
    {"a pixel set inside a fill takes it off",
     [](TestScreen& t) {
         fill(t, t.dc(), {2, 2, 8, 8}, RGB(255, 0, 0));
         t.gdi.shapes().setPixel(t.dc(), {4, 4}, RGB(0, 255, 0));
     },
     0},
    {"a pixel set inside an area damaged before takes the fill there off",
     [](TestScreen& t) {
         // The inversion damages the whole screen first, so the pixel set later lies in damage
         // already there. The fill must go all the same, or the replay would paint (4, 4) red.
         t.gdi.blits().patBlt(t.dc(), {0, 0, kSize, kSize}, DSTINVERT);
         fill(t, t.dc(), {2, 2, 8, 8}, RGB(255, 0, 0));
         t.gdi.shapes().setPixel(t.dc(), {4, 4}, RGB(0, 255, 0));
     },
     0},
    {"a block copied over part of a fill takes it off",
     [](TestScreen& t) {
         fill(t, t.dc(), {2, 2, 8, 8}, RGB(255, 0, 0));
         // The copy covers just columns and rows 6 and 7 of the fill, but the fill is dropped
         // whole and its other pixels come from the later picture.
         t.gdi.blits().bitBlt(t.dc(), {6, 6, 12, 12}, &t.dc(), {0, 0}, SRCCOPY);
     },
     0},
    {"a drawing beside a fill leaves it",
     [](TestScreen& t) {
         fill(t, t.dc(), {0, 0, 4, 4}, RGB(255, 0, 0));
         t.gdi.shapes().setPixel(t.dc(), {10, 10}, RGB(0, 255, 0));
     },
     1},
    {"an XOR pen keeps something of what was there",
     [](TestScreen& t) {
         DeviceContext& dc = t.dc();
         // XOR mixes the pen with the pixel below, so over the pattern the edges do not get one
         // colour.
         dc.rop2 = R2_XORPEN;
         frame(t, dc, {2, 2, 12, 10});
     },
     0},
    {"an inverted area is no fill", [](TestScreen& t) { t.gdi.blits().patBlt(t.dc(), {1, 1, 9, 5}, DSTINVERT); }, 0},
    {"a fill through a clip with a hole is no fill",
     [](TestScreen& t) {
         Region clip(Rect{0, 0, kSize, kSize});
         // A fill is one rectangle; kept as {2, 2, 10, 10} it would paint the hole too.
         clip.subtract({4, 4, 6, 6});
         fill(t, t.dc({0, 0}, clip), {2, 2, 10, 10}, RGB(255, 0, 0));
     },
     0},
};

class SolidFillsTest : public ::testing::TestWithParam<Drawing> {};

TEST_P(SolidFillsTest, ReplayedOverThePictureBeforeTheyGiveThePictureAfter) {
    TestScreen t(kSize, kSize);
    paintPattern(t.screen);
    const Framebuffer before = t.screen;
    GetParam().draw(t);
    Region damage;
    SolidFills fills;
    t.screen.takeDamage(damage, fills);
    // The picture alone would not show a lost fill, since with an empty list the replay copies the
    // whole damage and still matches.
    EXPECT_EQ(fills.fills().size(), GetParam().fills);
    gdi_test::expectPixels(replayed(before, t.screen, damage, fills), t.screen);
    EXPECT_TRUE(t.screen.pendingFills().empty()) << "taken with the damage";
}

INSTANTIATE_TEST_SUITE_P(Table, SolidFillsTest, ::testing::ValuesIn(kDrawings),
                         [](const auto& info) { return tivoran::test::caseName(info.param.name); });

// Past the most fills a list kept, the last one painted over a pixel must still be the last
// fill there: no earlier one may come after it.
TEST(SolidFills, BeyondTheMostTheLastFillOverAPixelStaysTheLast) {
    SolidFills fills;
    // One-pixel fills side by side bring the list to its limit before a wider fill in another
    // colour goes over the first four.
    for (std::size_t i = 0; i < SolidFills::kMostFills; ++i) fills.painted(Rect::ofSize(int(i), 0, 1, 1), 1);
    fills.painted({0, 0, 4, 1}, 2);
    for (int x = 0; x < 4; ++x) {
        // 0 is neither of the two colours painted, so a pixel that no fill covers fails as well.
        std::uint32_t filled = 0;
        for (const SolidFill& f : fills.fills())
            if (f.area.contains({x, 0})) filled = f.color;
        EXPECT_EQ(filled, 2u) << "pixel " << x;
    }
    EXPECT_LE(fills.fills().size(), SolidFills::kMostFills);
}

}  // namespace
