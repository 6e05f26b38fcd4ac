// Text with the installed fonts: the platform's sizes and metrics, DrawText's placement and
// opaque box, the transparent mode, prefixes, DT_CALCRECT, and the glyph cache that lets a
// clock tick draw its text again without rendering or allocating.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "gdi_test_screen.h"
#include "support/log_font.h"
#include "win16/gdi/glyph_blend.h"
#include "win16/gdi/realized_font.h"
#include "win16/gdi/text_drawer.h"

using gdi_test::TestScreen;
using win16::DeviceContext;
using win16::Font;
using win16::Framebuffer;
using win16::Point;
using win16::Rect;

namespace {

// Atomic because the replaced operator new below serves the whole test program, whichever thread
// allocates.
std::atomic<bool> countingAllocations{false};
std::atomic<int> allocations{0};

constexpr std::uint32_t kGrey = 0x808080;

using tivoran::test::logFont;

// Adds a new font object on each call, even for an equal LOGFONT, and selects it into the context.
// The glyph cache test relies on this to get two distinct objects with the same contents.
void useFont(TestScreen& t, DeviceContext& dc, const LOGFONT& lf) {
    Font f;
    f.logFont = lf;
    t.gdi.select(dc, t.gdi.addObject(f));
}

// A failed query is reported without ending the test, and the structure starts zeroed so that the
// checks that follow do not read indeterminate values.
TEXTMETRIC metrics(TestScreen& t, DeviceContext& dc) {
    TEXTMETRIC tm{};
    EXPECT_TRUE(t.gdi.text().textMetrics(dc, tm));
    return tm;
}

// The bounds of the pixels that differ from `background`.
Rect changedBounds(const Framebuffer& fb, std::uint32_t background) {
    // Grows from an empty rectangle one pixel at a time, so a screen without changes gives an
    // empty result. The DT_CALCRECT test uses that to show that nothing was drawn.
    Rect bounds;
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x)
            if (fb.at(x, y) != background) bounds = bounds.unite(Rect::ofSize(x, y, 1, 1));
    return bounds;
}

// Right and bottom are exclusive. The rectangle is not clipped here, so callers pass one that lies
// within the framebuffer.
int countPixels(const Framebuffer& fb, const Rect& r, std::uint32_t color) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += fb.at(x, y) == color;
    return n;
}

}  // namespace

// Counts the allocations of the code under test while a test asks for it. Kept out of line,
// where the compiler cannot pair a new it inlined with a delete it did not.
[[gnu::noinline]] void* operator new(std::size_t size) {
    // The replacement also serves the test framework, so the flag is set just around the calls
    // being measured.
    if (countingAllocations) ++allocations;
    // malloc may return null for a size of 0, which would look like exhausted memory, so such a
    // request asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete must hand it to
// free. The compiler may call the sized form where it knows the object's size.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// No font is selected here, so the metrics are those of the font a new context starts with.
TEST(Text, TheSystemFontIsABoldSansSerifSixteenPixelsHigh) {
    TestScreen t;
    TEXTMETRIC tm = metrics(t, t.dc());
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GE(tm.tmWeight, FW_SEMIBOLD);
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
    EXPECT_TRUE(tm.tmPitchAndFamily & 0x01) << "variable pitch";
}

// A positive lfHeight asks for the height of the whole cell, a negative one for the height without
// internal leading, and zero for a default, which is 12 here.
TEST(Text, HeightsMeanWhatThePlatformMeansByThem) {
    struct Case {
        int lfHeight;
        int cell;  // expected tmHeight, 0: not fixed
        int em;    // expected tmHeight - tmInternalLeading, 0: not fixed
    };
    const Case cases[] = {{10, 10, 0}, {20, 20, 0}, {33, 33, 0}, {200, 200, 0}, {0, 12, 0},
                          {-12, 0, 12}, {-40, 0, 40}};
    for (const Case& c : cases) {
        // A new screen for each height keeps fonts realized for one case out of the next.
        TestScreen t;
        DeviceContext& dc = t.dc();
        useFont(t, dc, logFont(c.lfHeight, "Arial"));
        TEXTMETRIC tm = metrics(t, dc);
        if (c.cell) {
            EXPECT_EQ(tm.tmHeight, c.cell) << c.lfHeight;
        }
        if (c.em) {
            // For -12, the cell height less the internal leading may be 11, 12 or 13. The cell
            // height itself is left open, since it depends on the face.
            EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, c.em, 1) << c.lfHeight;
        }
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << c.lfHeight;
        EXPECT_GT(tm.tmAveCharWidth, 0) << c.lfHeight;
    }
}

TEST(Text, NamesThatAreNotInstalledStillGetAFace) {
    for (const char* face : {"MS Sans Serif", "Arial", "Times New Roman", "Courier New", "No Such Face"}) {
        TestScreen t;
        DeviceContext& dc = t.dc();
        useFont(t, dc, logFont(20, face));
        EXPECT_NE(t.gdi.text().realize(dc), nullptr) << face;
    }
}

// The regular font follows the bold italic one on the same context, so this also shows that the
// second selection takes full effect, with no weight or slant left over from the first.
TEST(Text, WeightAndItalicAreHonoured) {
    TestScreen t;
    DeviceContext& dc = t.dc();
    useFont(t, dc, logFont(24, "Arial", FW_BOLD, true));
    TEXTMETRIC bold = metrics(t, dc);
    EXPECT_GE(bold.tmWeight, FW_SEMIBOLD);
    EXPECT_TRUE(bold.tmItalic);
    useFont(t, dc, logFont(24, "Arial"));
    TEXTMETRIC regular = metrics(t, dc);
    EXPECT_LT(regular.tmWeight, FW_SEMIBOLD);
    EXPECT_FALSE(regular.tmItalic);
}

TEST(Text, TheClockFillsItsTextsOwnBoxCentredAndNothingElse) {
    TestScreen t(120, 40, kGrey);
    DeviceContext& dc = t.dc();
    // RGB() puts red in the low byte, while the framebuffer keeps 0xRRGGBB. This blue is therefore
    // looked for as 0x0000FF below, and the yellow text as 0xFFFF00.
    dc.bkColor = RGB(0, 0, 255);
    dc.textColor = RGB(255, 255, 0);
    Rect client{0, 0, 120, 40};
    int height = t.gdi.text().drawText(dc, "12:34", client, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    TEXTMETRIC tm = metrics(t, dc);
    EXPECT_EQ(height, tm.tmHeight);
    Point extent = *t.gdi.text().textExtent(dc, "12:34");
    EXPECT_EQ(extent.y, tm.tmHeight);
    // The expected box is centred with integer division. With the 16 pixel system font the top is
    // (40 - 16) / 2 = 12, so the box covers rows 12 to 27.
    Rect box = Rect::ofSize((120 - extent.x) / 2, (40 - tm.tmHeight) / 2, extent.x, tm.tmHeight);
    EXPECT_EQ(changedBounds(t.screen, kGrey), box);
    EXPECT_EQ(countPixels(t.screen, box, kGrey), 0) << "the whole box is filled";
    EXPECT_GT(countPixels(t.screen, box, 0xFFFF00), 10) << "and shows the text";
    EXPECT_GT(countPixels(t.screen, box, 0x0000FF), box.width() * box.height() / 3);
}

TEST(Text, GlyphEdgesBlendTowardsTheBackground) {
    TestScreen t(80, 30, kGrey);
    DeviceContext& dc = t.dc();
    useFont(t, dc, logFont(24, "Arial"));
    // Black and white have equal red, green and blue, so a correct blend of the two is grey at any
    // coverage. A channel mixed up or rounded differently would show as a tint.
    dc.bkColor = RGB(0, 0, 0);
    dc.textColor = RGB(255, 255, 255);
    Rect r{0, 0, 80, 30};
    t.gdi.text().drawText(dc, "Ox", r, DT_SINGLELINE | DT_NOPREFIX);
    bool partial = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            std::uint32_t p = t.screen.at(x, y);
            // Skips what the text box did not touch. A blended pixel that happens to be exactly
            // this grey is skipped too, which does no harm because it has equal channels.
            if (p == kGrey) continue;
            std::uint32_t r8 = p >> 16 & 0xFF, g8 = p >> 8 & 0xFF, b8 = p & 0xFF;
            EXPECT_TRUE(r8 == g8 && g8 == b8) << "grey levels between black and white";
            partial = partial || (r8 > 0 && r8 < 255);
        }
    EXPECT_TRUE(partial) << "anti-aliased";
}

TEST(Text, TransparentTextLeavesTheBackgroundAroundItsGlyphs) {
    TestScreen t(100, 30, kGrey);
    DeviceContext& dc = t.dc();
    dc.bkMode = TRANSPARENT;
    // A background colour that appears nowhere else on the screen, so a single blue pixel would
    // show that the box was filled despite the transparent mode.
    dc.bkColor = RGB(0, 0, 255);
    Rect r{0, 0, 100, 30};
    t.gdi.text().drawText(dc, "Hello", r, DT_SINGLELINE);
    Rect all{0, 0, 100, 30};
    EXPECT_EQ(countPixels(t.screen, all, 0x0000FF), 0);
    EXPECT_GT(countPixels(t.screen, all, 0x000000), 10);
    // Of the 3000 pixels, fewer than 400 may change, which leaves room for the strokes and their
    // blended edges but not for a filled box.
    EXPECT_GT(countPixels(t.screen, all, kGrey), 100 * 30 - 400);
}

TEST(Text, CalcRectMeasuresWithoutDrawing) {
    TestScreen t(200, 100, kGrey);
    DeviceContext& dc = t.dc();
    TEXTMETRIC tm = metrics(t, dc);
    Point extent = *t.gdi.text().textExtent(dc, "Hello world");
    // A one-pixel rectangle away from the origin shows that the measured size grows from the left
    // and top given, even with DT_CENTER, and that the old right and bottom are replaced.
    Rect r{10, 20, 11, 21};
    int height = t.gdi.text().drawText(dc, "Hello world", r, DT_SINGLELINE | DT_CALCRECT | DT_CENTER);
    EXPECT_EQ(height, tm.tmHeight);
    EXPECT_EQ(r, Rect::ofSize(10, 20, extent.x, tm.tmHeight));
    EXPECT_TRUE(changedBounds(t.screen, kGrey).empty());

    // One pixel too narrow for the text, so it breaks at its single space into two lines. The
    // measured right edge then shrinks to the wider of the two.
    Rect narrow{0, 0, extent.x - 1, 0};
    EXPECT_EQ(t.gdi.text().drawText(dc, "Hello world", narrow, DT_WORDBREAK | DT_CALCRECT), 2 * tm.tmHeight);
    EXPECT_EQ(narrow.bottom, 2 * tm.tmHeight);
    EXPECT_LT(narrow.right, extent.x);
    // Text without lines collapses the rectangle onto its top left corner, whatever size it had.
    Rect empty{5, 5, 50, 50};
    EXPECT_EQ(t.gdi.text().drawText(dc, "", empty, DT_CALCRECT), 0);
    EXPECT_EQ(empty, (Rect{5, 5, 5, 5}));
}

TEST(Text, MultipleLinesStackByTheFontsHeight) {
    TestScreen t(200, 100, kGrey);
    DeviceContext& dc = t.dc();
    TEXTMETRIC tm = metrics(t, dc);
    Rect r{0, 0, 200, 100};
    // Both "\n" and "\r\n" count as one line end, so there are three lines, and the returned
    // height is their total.
    EXPECT_EQ(t.gdi.text().drawText(dc, "one\ntwo\r\nthree", r, DT_LEFT), 3 * tm.tmHeight);
    // The filled boxes change the full height of each line, so the bounds come out exact even
    // where no glyph reaches the top or bottom of its cell.
    Rect changed = changedBounds(t.screen, kGrey);
    EXPECT_EQ(changed.top, 0);
    EXPECT_EQ(changed.bottom, 3 * tm.tmHeight);
}

TEST(Text, APrefixedCharacterIsUnderlinedAndTheAmpersandNotShown) {
    TestScreen t(100, 30, kGrey);
    DeviceContext& dc = t.dc();
    TEXTMETRIC tm = metrics(t, dc);
    Rect r{0, 0, 100, 30};
    t.gdi.text().drawText(dc, "&File", r, DT_SINGLELINE);
    Point file = *t.gdi.text().textExtent(dc, "File");
    Point f = *t.gdi.text().textExtent(dc, "F");
    EXPECT_EQ(changedBounds(t.screen, kGrey), Rect::ofSize(0, 0, file.x, tm.tmHeight)) << "the box of \"File\"";
    // The ascent covers rows 0 to tmAscent - 1, so this is the second row below it.
    int underline = tm.tmAscent + 1;
    EXPECT_EQ(countPixels(t.screen, {0, underline, f.x, underline + 1}, 0), f.x) << "under the F";
    // The rest of that row must not be entirely black, or the line would run under the whole word.
    EXPECT_LT(countPixels(t.screen, {f.x, underline, file.x, underline + 1}, 0), file.x - f.x);

    Rect measured{0, 0, 100, 30};
    t.gdi.text().drawText(dc, "&File", measured, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_GT(measured.width(), file.x) << "without prefixes the & shows";
}

TEST(Text, TextOutPutsTheCellsTopLeftAtThePoint) {
    TestScreen t(100, 40, kGrey);
    DeviceContext& dc = t.dc();
    ASSERT_TRUE(t.gdi.text().textOut(dc, {7, 9}, "Tick"));
    Point extent = *t.gdi.text().textExtent(dc, "Tick");
    Rect box = Rect::ofSize(7, 9, extent.x, extent.y);
    Rect changed = changedBounds(t.screen, kGrey);
    EXPECT_EQ(countPixels(t.screen, box, kGrey), 0);
    // The changed area contains the whole box but may be wider, so the right edge is checked apart
    // from the exact left, top and bottom.
    EXPECT_EQ(changed.intersect(box), box);
    EXPECT_EQ(changed.left, 7);
    EXPECT_EQ(changed.top, 9);
    EXPECT_EQ(changed.bottom, 9 + extent.y);
    EXPECT_LE(changed.right, box.right + 2) << "a glyph may reach a little past its advance";
}

TEST(Text, AnUnderlinedFontDrawsALineAcrossItsText) {
    TestScreen t(100, 40, 0xFFFFFF);
    DeviceContext& dc = t.dc();
    LOGFONT lf = logFont(20, "Arial");
    lf.lfUnderline = TRUE;
    useFont(t, dc, lf);
    Rect r{0, 0, 100, 40};
    // The space matters: no glyph has ink across the gap, so a row that is black over the full
    // extent can only be the underline.
    t.gdi.text().drawText(dc, "a b", r, DT_SINGLELINE);
    Point extent = *t.gdi.text().textExtent(dc, "a b");
    bool line = false;
    for (int y = 0; y < 40; ++y) line = line || countPixels(t.screen, {0, y, extent.x, y + 1}, 0) == extent.x;
    EXPECT_TRUE(line);
}

TEST(Text, DrawingTheSameTextAgainRendersAndAllocatesNothing) {
    TestScreen t(120, 40, kGrey);
    DeviceContext& dc = t.dc();
    useFont(t, dc, logFont(-30, "Arial", FW_BOLD));
    Rect client{0, 0, 120, 40};
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    t.gdi.text().drawText(dc, "09:05", client, format);
    // The first drawing has filled the cache, so this count is the level that the later drawings
    // must not raise.
    int rendered = t.gdi.text().realize(dc)->glyphsRendered();
    t.screen.damage(t.screen.bounds());  // what the display has not yet taken
    // A new background colour must not need new glyphs, so what is cached cannot depend on the
    // colours.
    dc.bkColor = RGB(1, 2, 3);
    // Reset before counting starts and compared after it stops, so allocations made by the checks
    // themselves stay out of the total.
    allocations = 0;
    countingAllocations = true;
    t.gdi.text().drawText(dc, "09:05", client, format);
    // The same four characters in another order show that glyphs are found one by one and not as
    // whole strings.
    t.gdi.text().drawText(dc, "05:09", client, format);
    countingAllocations = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(t.gdi.text().realize(dc)->glyphsRendered(), rendered);
}

// The two font objects differ but their LOGFONTs are equal. Getting the same RealizedFont back
// means that it is looked up by the font's contents, so a program that creates its font for each
// paint keeps its glyphs.
TEST(Text, AFontMadeAgainFromTheSameLogFontFindsItsGlyphs) {
    TestScreen t(120, 40, kGrey);
    DeviceContext& dc = t.dc();
    LOGFONT lf = logFont(28, "Arial");
    useFont(t, dc, lf);
    Rect client{0, 0, 120, 40};
    t.gdi.text().drawText(dc, "12:00", client, DT_SINGLELINE);
    win16::RealizedFont* first = t.gdi.text().realize(dc);
    useFont(t, dc, lf);
    EXPECT_EQ(t.gdi.text().realize(dc), first);
}

TEST(Text, TheFastGlyphRowBlendsAsThePixelLoop) {
    std::mt19937 random(gdi_test::testSeed());
    for (int round = 0; round < 300; ++round) {
        int count = int(random() % 40);
        // Runs of no, full and partial coverage, as at a glyph's edges and inside its strokes.
        std::vector<std::uint8_t> coverage(std::size_t(count) + 1);
        // The inner loop advances x, and a run is cut off at the end of the row. Random coverage
        // may also yield 0 or 255, so the lengths of plain runs vary further.
        for (int x = 0; x < count;) {
            int run = 1 + int(random() % 9), kind = int(random() % 3);
            for (; run > 0 && x < count; --run, ++x)
                coverage[x] = kind == 0 ? 0 : kind == 1 ? 255 : std::uint8_t(random());
        }
        // One element more than the row needs. It gives a row of length 0 valid storage, and as
        // the element past the end it shows a write that goes too far.
        std::vector<std::uint32_t> fast(std::size_t(count) + 1);
        for (std::uint32_t& p : fast) p = random();  // top bytes set too: untouched pixels keep them
        std::vector<std::uint32_t> reference = fast;
        std::uint32_t color = random() & 0xFFFFFF;
        int offset = count ? int(random() % 2) : 0;  // rows start anywhere in memory
        // An offset of 1 shortens the row by one, so both calls end at the same element. The first
        // pixel then lies outside the row and must stay as it was.
        win16::blendRow(fast.data() + offset, coverage.data() + offset, count - offset, color);
        win16::blendRowReference(reference.data() + offset, coverage.data() + offset, count - offset, color);
        // Compares the whole buffers, including the elements before and after the row.
        ASSERT_EQ(fast, reference) << "round " << round;
    }
}

TEST(Text, LargeGlyphsDrawTheSameWithAndWithoutTheFastPaths) {
    TestScreen fast(260, 120, kGrey), reference(260, 120, kGrey);
    // Has to come before any drawing, so that the reference screen never goes through a fast path.
    reference.gdi.setFastPaths(false);
    for (TestScreen* t : {&fast, &reference}) {
        DeviceContext& dc = t->dc();
        // An em height of 90 on a screen 120 high gives long runs of full and empty coverage,
        // where the row blending has the most to shortcut.
        useFont(*t, dc, logFont(-90, "Arial"));
        dc.textColor = RGB(250, 20, 130);
        dc.bkColor = RGB(10, 200, 40);
        Rect client{0, 0, 260, 120};
        t->gdi.text().drawText(dc, "12:47", client, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    EXPECT_TRUE(gdi_test::samePixels(fast.screen, reference.screen));
}
