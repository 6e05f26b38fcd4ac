// The damage that drawing leaves, replayed as a server replays it (the steps in their order over
// the picture before, then the pixels of the rest from the picture after), gives the picture
// after; and the drawings that a server can repeat are steps: fills of one colour, blocks moved
// out of what the server already shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gdi_test_screen.h"
#include "support/case_name.h"
#include "win16/gdi/blitter.h"
#include "win16/gdi/shape_drawer.h"
#include "win16/gdi/text_drawer.h"

using gdi_test::TestScreen;
using win16::Brush;
using win16::DeviceContext;
using win16::Framebuffer;
using win16::Rect;
using win16::Region;
using win16::ScreenDamage;
using win16::ServerStep;

namespace {

// The screen's width and height. The table's rectangles are chosen against it: right and bottom
// are exclusive, so {8, 8, 16, 16} ends exactly at the screen's edge.
constexpr int kSize = 16;

// Every pixel its own, so that a pixel left out, filled or moved wrongly shows.
void paintPattern(Framebuffer& screen) {
    // Column and row go into separate bytes, so no two pixels share a value on a screen of up to
    // 256 by 256: (3, 2) becomes 0x30237.
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) screen.at(x, y) = std::uint32_t(0x10000 * x + 0x100 * y + 0x37);
}

// Starts from the old picture and takes from `after` only what the damage lists as pixels. A
// changed pixel that neither a step nor a pixel rectangle covers therefore keeps its old value and
// fails the comparison.
Framebuffer replayed(const Framebuffer& before, const Framebuffer& after, const ScreenDamage& damage) {
    Framebuffer shown = before;
    for (const ServerStep& s : damage.steps()) {
        // Needed when source and destination overlap. Moving rows 0 to 11 down by four, row 8 must
        // get the old row 4; read from `shown`, it would get row 0, which has just been written
        // there.
        const Framebuffer was = shown;  // a copy reads its source as it stood before
        for (int y = s.area.top; y < s.area.bottom; ++y)
            for (int x = s.area.left; x < s.area.right; ++x)
                shown.at(x, y) = s.kind == ServerStep::Kind::Fill
                                     ? s.color
                                     : was.at(s.from.x + x - s.area.left, s.from.y + y - s.area.top);
    }
    // The pixels come last because they hold the final picture: they correct whatever the steps
    // left beneath them, and their own order does not matter.
    for (const Rect& r : damage.pixels().rects())
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) shown.at(x, y) = after.at(x, y);
    return shown;
}

// The steps as letters: f a fill, m a move.
std::string kinds(const ScreenDamage& damage) {
    // Stays empty when the damage has no steps and everything goes as pixels, which is what "" in
    // the table expects.
    std::string out;
    for (const ServerStep& s : damage.steps()) out += s.kind == ServerStep::Kind::Fill ? 'f' : 'm';
    return out;
}

// The null brush leaves the inside untouched, so only the edges are drawn. It stays selected
// afterwards. The context is a parameter so that a caller can set its drawing mode first.
void frame(TestScreen& t, DeviceContext& dc, const Rect& r) {
    t.gdi.select(dc, t.gdi.stockObject(NULL_BRUSH));
    t.gdi.shapes().rectangle(dc, r);
}

void fill(TestScreen& t, const Rect& r, COLORREF color) { t.gdi.shapes().fillRect(t.dc(), r, Brush{BS_SOLID, color}); }

// Source and destination are the same screen, so a block can be copied from what was drawn just
// before. The size comes from `to`; `from` is only the top left corner of the source.
void blit(TestScreen& t, const Rect& to, win16::Point from, DWORD rop = SRCCOPY) {
    t.gdi.blits().bitBlt(t.dc(), to, &t.dc(), from, rop);
}

// The smallest drawing that is not expected as a step: the table uses it to spoil a fill or the
// source of a copy at one known point.
void pixel(TestScreen& t, win16::Point p) { t.gdi.shapes().setPixel(t.dc(), p, RGB(0, 255, 0)); }

// One row of the table: what to draw on a freshly painted screen, and the steps it must leave.
struct Drawing {
    const char* name;
    std::function<void(TestScreen&)> draw;
    // The expected letters of kinds(), in drawing order.
    const char* steps;
};

const Drawing kDrawings[] = {
    {"a black frame is four fills", [](TestScreen& t) { frame(t, t.dc(), {2, 2, 12, 10}); }, "ffff"},
    {"a framed rectangle is its edges and its inside",
     [](TestScreen& t) { t.gdi.shapes().rectangle(t.dc(), {2, 2, 12, 10}); }, "fffff"},
    {"PatBlt BLACKNESS is a fill", [](TestScreen& t) { t.gdi.blits().patBlt(t.dc(), {1, 1, 9, 5}, BLACKNESS); }, "f"},
    {"a fill covered whole by a later one stays under it",
     [](TestScreen& t) {
         // Nothing of this fill can be seen in the end, yet it is still expected as a step of its
         // own.
         fill(t, {2, 2, 8, 8}, RGB(255, 0, 0));
         fill(t, {0, 0, 10, 10}, RGB(0, 0, 255));
     },
     "ff"},
    {"fills that overlap keep their order",
     [](TestScreen& t) {
         // The two share {5, 5, 8, 8}, which is blue only if the red fill is replayed first.
         fill(t, {2, 2, 8, 8}, RGB(255, 0, 0));
         fill(t, {5, 5, 12, 12}, RGB(0, 0, 255));
     },
     "ff"},
    {"a pixel set inside a fill takes it off",
     [](TestScreen& t) {
         // One foreign pixel makes the whole fill go as pixels, not just the point that was hit.
         fill(t, {2, 2, 8, 8}, RGB(255, 0, 0));
         pixel(t, {4, 4});
     },
     ""},
    {"a fill drawn over goes as pixels also where it lay over an earlier fill",
     [](TestScreen& t) {
         // The point (10, 10) hits only the blue fill, so the red one stays a step. The shared {5,
         // 5, 8, 8} must then go as pixels, or the replay would leave it red.
         fill(t, {2, 2, 8, 8}, RGB(255, 0, 0));
         fill(t, {5, 5, 12, 12}, RGB(0, 0, 255));
         pixel(t, {10, 10});
     },
     "f"},
    {"a pixel set inside an area damaged before takes the fill there off",
     [](TestScreen& t) {
         // Inverting makes the whole screen pixel damage first. The later pixel adds no new area
         // to it, but must still be noticed as lying over the fill.
         t.gdi.blits().patBlt(t.dc(), {0, 0, kSize, kSize}, DSTINVERT);
         fill(t, {2, 2, 8, 8}, RGB(255, 0, 0));
         pixel(t, {4, 4});
     },
     ""},
    {"a block XORed over part of a fill takes it off",
     [](TestScreen& t) {
         // The block meets the fill in {6, 6, 8, 8}. XOR mixes source and destination, so the
         // result is neither one colour nor a plain move.
         fill(t, {2, 2, 8, 8}, RGB(255, 0, 0));
         blit(t, {6, 6, 12, 12}, {0, 0}, SRCINVERT);
     },
     ""},
    {"a drawing beside a fill leaves it",
     [](TestScreen& t) {
         fill(t, {0, 0, 4, 4}, RGB(255, 0, 0));
         pixel(t, {10, 10});
     },
     "f"},
    {"an XOR pen keeps something of what was there",
     [](TestScreen& t) {
         // The mode must be set before the frame is drawn. Each edge pixel then depends on the
         // pattern beneath it, so an edge has no single colour.
         DeviceContext& dc = t.dc();
         dc.rop2 = R2_XORPEN;
         frame(t, dc, {2, 2, 12, 10});
     },
     ""},
    {"an inverted area is no fill", [](TestScreen& t) { t.gdi.blits().patBlt(t.dc(), {1, 1, 9, 5}, DSTINVERT); }, ""},
    {"a fill through a clip with a hole is no fill",
     [](TestScreen& t) {
         // Of the 64 pixels in {2, 2, 10, 10} the hole keeps four as they were; a fill step over
         // the rectangle would paint those too.
         Region clip(Rect{0, 0, kSize, kSize});
         clip.subtract({4, 4, 6, 6});
         t.gdi.shapes().fillRect(t.dc({0, 0}, clip), {2, 2, 10, 10}, Brush{BS_SOLID, RGB(255, 0, 0)});
     },
     ""},
    {"a block copied onto itself further down is a move", [](TestScreen& t) { blit(t, {0, 4, kSize, kSize}, {0, 0}); },
     "m"},
    {"a slide's steps are each a move and the band's fill",
     [](TestScreen& t) {
         // At s = 0 rows 0 to 11 move to 4 to 15 and rows 0 to 3 are filled; at s = 4 rows 4 to 11
         // move to 8 to 15 and rows 4 to 7 are filled. The second move reads only what the first
         // one put there, so it can be a step.
         for (int s = 0; s < 8; s += 4) {
             blit(t, {0, s + 4, kSize, kSize}, {0, s});
             fill(t, {0, s, kSize, s + 4}, RGB(0, 0, 0));
         }
     },
     "mfmf"},
    {"a block copied over part of a fill is a move after it",
     [](TestScreen& t) {
         // The source {0, 0, 6, 6} holds part of the fill and the destination covers its corner,
         // so the move is right only after the fill.
         fill(t, {2, 2, 8, 8}, RGB(255, 0, 0));
         blit(t, {6, 6, 12, 12}, {0, 0});
     },
     "fm"},
    {"a block copied out of a fill is a move",
     [](TestScreen& t) {
         fill(t, {2, 2, 8, 8}, RGB(255, 0, 0));
         blit(t, {10, 10, 14, 14}, {3, 3});
     },
     "fm"},
    {"a fill that a move copied stays when drawn over afterwards",
     [](TestScreen& t) {
         // The point (4, 4) lies in the fill and in the move's source {3, 3, 7, 7}. Without the
         // fill the move would copy the old pattern, so the fill stays and the point goes as a
         // pixel on top.
         fill(t, {2, 2, 8, 8}, RGB(255, 0, 0));
         blit(t, {10, 10, 14, 14}, {3, 3});
         pixel(t, {4, 4});
     },
     "fm"},
    {"a fill after the last move goes when drawn over",
     [](TestScreen& t) {
         // Here the move comes first and does not read the fill, so the fill can go without harm
         // to it.
         blit(t, {10, 10, 14, 14}, {0, 0});
         fill(t, {2, 2, 8, 8}, RGB(255, 0, 0));
         pixel(t, {4, 4});
     },
     "m"},
    {"a block copied out of a moved block is a move",
     [](TestScreen& t) {
         blit(t, {8, 0, 16, 8}, {0, 0});
         blit(t, {8, 8, 16, 16}, {8, 0});
     },
     "mm"},
    {"a block copied out of a pixel set before is pixels",
     [](TestScreen& t) {
         // Pixels are sent after the steps, so a server replaying the move would not have (2, 2)
         // yet and would copy the old value.
         pixel(t, {2, 2});
         blit(t, {8, 0, 16, 8}, {0, 0});
     },
     ""},
    {"a block copied out of a fill drawn over before is pixels",
     [](TestScreen& t) {
         fill(t, {0, 0, 8, 8}, RGB(255, 0, 0));
         pixel(t, {2, 2});
         blit(t, {8, 0, 16, 8}, {0, 0});
     },
     ""},
    {"a block copied out of pixels spreads them: a copy of its destination is pixels too",
     [](TestScreen& t) {
         // The first copy turns {8, 0, 16, 8} into pixels, and that is the second copy's source.
         pixel(t, {2, 2});
         blit(t, {8, 0, 16, 8}, {0, 0});
         blit(t, {8, 8, 16, 16}, {8, 0});
     },
     ""},
    {"a block copied out of a moved block drawn over is pixels",
     [](TestScreen& t) {
         // The first move stays valid with (9, 1) corrected afterwards. The second copy would read
         // that point too early and goes as pixels.
         blit(t, {8, 0, 16, 8}, {0, 0});
         pixel(t, {9, 1});
         blit(t, {8, 8, 16, 16}, {8, 0});
     },
     "m"},
    {"text over a moved block goes as pixels after the move",
     [](TestScreen& t) {
         blit(t, {0, 4, kSize, kSize}, {0, 0});
         t.gdi.text().textOut(t.dc(), {0, 6}, "Ox");
     },
     "m"},
    {"a block copied out of text is pixels",
     [](TestScreen& t) {
         t.gdi.text().textOut(t.dc(), {0, 0}, "Ox");
         blit(t, {0, 4, kSize, kSize}, {0, 0});
     },
     ""},
    {"a block copied through a clip of two rectangles is pixels",
     [](TestScreen& t) {
         // Columns 8 and 9 lie between the two rectangles and must not change; one move over the
         // whole width would overwrite them.
         Region clip(Rect{0, 0, 8, kSize});
         clip.add(Rect{10, 0, kSize, kSize});
         t.gdi.blits().bitBlt(t.dc({0, 0}, clip), {0, 4, kSize, kSize}, &t.dc(), {0, 0}, SRCCOPY);
     },
     ""},
    {"a block stretched is pixels",
     [](TestScreen& t) { t.gdi.blits().stretchBlt(t.dc(), {0, 0, 8, 8}, &t.dc(), {0, 0, kSize, kSize}, SRCCOPY); },
     ""},
    {"a block copied partly off the screen moves what lies on it",
     [](TestScreen& t) { blit(t, {-4, -4, 12, 12}, {4, 4}); }, "m"},
    {"pixels in more pieces than the most are all of the damage, a fill's area included",
     [](TestScreen& t) {
         // The loop sets one point more than the limit, spaced so that none touch. The pixel area
         // then widens to all of the damage, the fill's {0, 0, 8, 4} included. That is exactly the
         // source of the copy, which so becomes pixels while the fill stays a step.
         fill(t, {0, 0, 8, 4}, RGB(255, 0, 0));
         for (int i = 0; i <= int(ScreenDamage::kMostPixelPieces); ++i) pixel(t, {2 * (i % 8), 6 + 2 * (i / 8)});
         blit(t, {8, 12, 16, 16}, {0, 0});
     },
     "f"},
    {"beyond the most steps the earlier ones go as pixels, and a move out of them too",
     [](TestScreen& t) {
         // Single-pixel fills use up the limit, row by row: i = 17 lands on (1, 1). The move is
         // one step too many and reads from those fills, so all of them go as pixels; only the
         // blue fill drawn afterwards is a step.
         for (std::size_t i = 0; i < ScreenDamage::kMostSteps; ++i)
             fill(t, Rect::ofSize(int(i % kSize), int(i / kSize % kSize), 1, 1), RGB(i, 0, 0));
         blit(t, {8, 8, 16, 16}, {0, 0});
         fill(t, {0, 0, 2, 2}, RGB(0, 0, 255));
     },
     "f"},
};

class ScreenDamageTest : public ::testing::TestWithParam<Drawing> {};

TEST_P(ScreenDamageTest, ReplayedOverThePictureBeforeItGivesThePictureAfter) {
    TestScreen t(kSize, kSize);
    paintPattern(t.screen);
    // Copied before the drawing, since the replay has to start from the old picture.
    const Framebuffer before = t.screen;
    GetParam().draw(t);
    ScreenDamage damage;
    t.screen.takeDamage(damage);
    // Both checks are needed: the letters do not show a wrong area or colour, and the pixels alone
    // would also match if no drawing were ever kept as a step.
    EXPECT_EQ(kinds(damage), GetParam().steps);
    gdi_test::expectPixels(replayed(before, t.screen, damage), t.screen);
    EXPECT_TRUE(t.screen.pendingDamage().empty()) << "taken whole";
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenDamageTest, ::testing::ValuesIn(kDrawings),
                         [](const auto& info) { return tivoran::test::caseName(info.param.name); });

// Past the most steps a list kept, the last fill painted over a pixel must still be the last
// step there: no earlier one may come after it.
TEST(ScreenDamage, BeyondTheMostTheLastFillOverAPixelStaysTheLast) {
    ScreenDamage damage;
    // Fills the list to its limit with pixels side by side, in colour 1.
    for (std::size_t i = 0; i < ScreenDamage::kMostSteps; ++i) damage.filled(Rect::ofSize(int(i), 0, 1, 1), 1);
    // One step past the limit, over the first four of those pixels.
    damage.filled({0, 0, 4, 1}, 2);
    for (int x = 0; x < 4; ++x) {
        // Ends as the colour of the last step that covers the pixel. It stays 0, and fails as
        // well, if no step covers it.
        std::uint32_t filled = 0;
        for (const ServerStep& s : damage.steps())
            if (s.area.contains({x, 0})) filled = s.color;
        EXPECT_EQ(filled, 2u) << "pixel " << x;
    }
    EXPECT_LE(damage.steps().size(), ScreenDamage::kMostSteps);
}

}  // namespace
