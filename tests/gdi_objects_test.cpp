// GDI objects and device contexts: handles, stock objects, selection, the deletion rules and
// the counts, and the defaults of a new context.
#include <gtest/gtest.h>

#include <set>

#include "gdi_test_screen.h"

using gdi_test::TestScreen;
using win16::Brush;
using win16::DeviceContext;
using win16::Font;
using win16::Gdi;
using win16::Pen;

// Works on the Gdi of a TestScreen directly, with no running platform. Handles stand for objects
// and contexts, and a context records the handles of its selected pen, brush and font. Those
// records tie the two together: an object can be deleted once no open context holds it, which
// takes either selecting another in its place or closing the context. Stock objects are exempt, as
// they outlive deletion and stay out of the count.
TEST(GdiObjects, StockObjectsHaveTheirOwnHandlesAndDoNotCount) {
    TestScreen t;
    std::set<WORD> handles;
    for (int i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN,
                  BLACK_PEN, NULL_PEN, OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT,
                  DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT}) {
        HGDIOBJ h = t.gdi.stockObject(i);
        ASSERT_TRUE(h) << i;
        handles.insert(h.value);
        EXPECT_EQ(t.gdi.stockObject(i), h) << "the same object every time";
    }
    // Fifteen indexes went in, so a smaller set would mean that two stock objects share a handle.
    EXPECT_EQ(handles.size(), 15u);
    // 9 and 15 are gaps between the indexes listed above, and 17 lies just past the last.
    for (int i : {-1, 9, 15, 17, 1000}) EXPECT_FALSE(t.gdi.stockObject(i)) << i;
    EXPECT_EQ(t.gdi.objectCount(), 0);
}

TEST(GdiObjects, DeletingAStockObjectSucceedsAndKeepsIt) {
    TestScreen t;
    HGDIOBJ black = t.gdi.stockObject(BLACK_BRUSH);
    EXPECT_TRUE(t.gdi.deleteObject(black));
    // Deletion reports success but must leave the object in place, since other contexts start with
    // stock handles selected.
    ASSERT_NE(t.gdi.object(black), nullptr);
    EXPECT_EQ(std::get<Brush>(*t.gdi.object(black)).color, RGB(0, 0, 0));
}

TEST(GdiObjects, CreatedObjectsCountUntilDeleted) {
    TestScreen t;
    HGDIOBJ pen = t.gdi.addObject(Pen{PS_SOLID, 1, RGB(1, 2, 3)});
    HGDIOBJ brush = t.gdi.addObject(Brush{BS_SOLID, RGB(4, 5, 6)});
    ASSERT_TRUE(pen);
    ASSERT_TRUE(brush);
    EXPECT_NE(pen, brush);
    EXPECT_EQ(t.gdi.objectCount(), 2);
    EXPECT_TRUE(t.gdi.deleteObject(pen));
    // The second deletion fails and must not lower the count again: it stands at 1 for the brush,
    // not at 0.
    EXPECT_FALSE(t.gdi.deleteObject(pen)) << "a deleted handle is a bad handle";
    EXPECT_EQ(t.gdi.object(pen), nullptr);
    EXPECT_EQ(t.gdi.objectCount(), 1);
}

TEST(GdiObjects, AHandleJustFreedIsNotHandedOutAgainAtOnce) {
    TestScreen t;
    HGDIOBJ first = t.gdi.addObject(Pen{});
    t.gdi.deleteObject(first);
    std::set<WORD> seen;
    // If a freed handle came back at once, a program still holding the old pen handle would reach
    // a brush with it. Twenty rounds of create and delete must give twenty different values, none
    // of them the first.
    for (int i = 0; i < 20; ++i) {
        HGDIOBJ h = t.gdi.addObject(Brush{});
        EXPECT_NE(h, first);
        seen.insert(h.value);
        t.gdi.deleteObject(h);
    }
    EXPECT_EQ(seen.size(), 20u);
}

TEST(GdiObjects, ANewContextHasThePlatformsDefaults) {
    TestScreen t;
    DeviceContext& dc = t.dc();
    EXPECT_EQ(HGDIOBJ(dc.pen), t.gdi.stockObject(BLACK_PEN));
    EXPECT_EQ(HGDIOBJ(dc.brush), t.gdi.stockObject(WHITE_BRUSH));
    EXPECT_EQ(HGDIOBJ(dc.font), t.gdi.stockObject(SYSTEM_FONT));
    EXPECT_EQ(dc.bkMode, OPAQUE);
    EXPECT_EQ(dc.bkColor, RGB(255, 255, 255));
    EXPECT_EQ(dc.textColor, RGB(0, 0, 0));
    EXPECT_EQ(dc.rop2, R2_COPYPEN);
    EXPECT_EQ(dc.stretchMode, BLACKONWHITE);
    EXPECT_EQ(dc.mapping.mode(), MM_TEXT);
}

TEST(GdiObjects, AReusedContextStartsFromTheDefaultsAgain) {
    TestScreen t;
    // The second argument holds the origin on the screen and the region that may be drawn on.
    HDC first = t.gdi.openDc(HWND{}, {{0, 0}, gdi_test::Region(t.screen.bounds())});
    DeviceContext* dc = t.gdi.dc(first);
    dc->bkMode = TRANSPARENT;
    dc->mapping.setMode(MM_ANISOTROPIC);
    // The null pen is still selected when the context closes, so a slot reused without a reset
    // would hand it to the next owner.
    t.gdi.select(*dc, t.gdi.stockObject(NULL_PEN));
    t.gdi.closeDc(first);
    EXPECT_EQ(t.gdi.dcCount(), 0);
    for (int i = 0; i < 40; ++i) {  // round the whole pool, so the slot comes back
        // The origin differs from the first context's (0, 0), so the check below shows that it
        // comes from this opening.
        HDC hdc = t.gdi.openDc(HWND{}, {{3, 4}, gdi_test::Region(t.screen.bounds())});
        DeviceContext* again = t.gdi.dc(hdc);
        EXPECT_EQ(again->bkMode, OPAQUE);
        EXPECT_EQ(again->mapping.mode(), MM_TEXT);
        EXPECT_EQ(HGDIOBJ(again->pen), t.gdi.stockObject(BLACK_PEN));
        EXPECT_EQ(again->origin, (win16::Point{3, 4}));
        t.gdi.closeDc(hdc);
    }
}

TEST(GdiObjects, SelectReturnsThePreviousObjectOfTheSameKind) {
    TestScreen t;
    DeviceContext& dc = t.dc();
    HGDIOBJ pen = t.gdi.addObject(Pen{PS_SOLID, 1, 0});
    HGDIOBJ brush = t.gdi.addObject(Brush{BS_SOLID, 0});
    HGDIOBJ font = t.gdi.addObject(Font{});
    EXPECT_EQ(t.gdi.select(dc, pen), t.gdi.stockObject(BLACK_PEN));
    EXPECT_EQ(t.gdi.select(dc, brush), t.gdi.stockObject(WHITE_BRUSH));
    EXPECT_EQ(t.gdi.select(dc, font), t.gdi.stockObject(SYSTEM_FONT));
    // Selecting the stock pen again returns the created one, which is how a caller gets its object
    // free for deletion.
    EXPECT_EQ(t.gdi.select(dc, t.gdi.stockObject(BLACK_PEN)), pen);
    EXPECT_EQ(HGDIOBJ(dc.brush), brush) << "selecting a pen leaves the brush";
}

TEST(GdiObjects, SelectingABadHandleFailsAndChangesNothing) {
    TestScreen t;
    DeviceContext& dc = t.dc();
    HGDIOBJ gone = t.gdi.addObject(Pen{});
    t.gdi.deleteObject(gone);
    // The list has a null handle, one whose object is deleted, and two values that name no object
    // here.
    for (HGDIOBJ bad : {HGDIOBJ{}, gone, HGDIOBJ(WORD(0x0101)), HGDIOBJ(WORD(0xFFFE))})
        EXPECT_FALSE(t.gdi.select(dc, bad)) << bad.value;
    EXPECT_EQ(HGDIOBJ(dc.pen), t.gdi.stockObject(BLACK_PEN));
}

TEST(GdiObjects, AnObjectSelectedIntoALiveContextIsNotDeleted) {
    TestScreen t;
    HDC hdc = t.gdi.openDc(HWND{}, {{0, 0}, gdi_test::Region(t.screen.bounds())});
    HGDIOBJ brush = t.gdi.addObject(Brush{BS_SOLID, RGB(9, 9, 9)});
    HGDIOBJ previous = t.gdi.select(*t.gdi.dc(hdc), brush);
    EXPECT_FALSE(t.gdi.deleteObject(brush));
    EXPECT_EQ(t.gdi.objectCount(), 1);
    // Putting the previous brush back is what makes the next deletion succeed; the failed attempt
    // before it left the brush intact and counted.
    t.gdi.select(*t.gdi.dc(hdc), previous);
    EXPECT_TRUE(t.gdi.deleteObject(brush));

    HGDIOBJ pen = t.gdi.addObject(Pen{});
    t.gdi.select(*t.gdi.dc(hdc), pen);
    t.gdi.closeDc(hdc);
    EXPECT_TRUE(t.gdi.deleteObject(pen)) << "a released context holds nothing";
    EXPECT_EQ(t.gdi.objectCount(), 0);
}

TEST(GdiObjects, ContextsCountUntilClosedAndBadHandlesFindNothing) {
    TestScreen t;
    // An empty origin and region are enough, as nothing is drawn.
    HDC a = t.gdi.openDc(HWND{}, {});
    HDC b = t.gdi.openDc(HWND{}, {});
    EXPECT_NE(a, b);
    EXPECT_EQ(t.gdi.dcCount(), 2);
    t.gdi.closeDc(a);
    // Closing the same handle again must do nothing: the count goes from 2 to 1, not to 0, and the
    // other context stays open.
    t.gdi.closeDc(a);
    EXPECT_EQ(t.gdi.dcCount(), 1);
    EXPECT_EQ(t.gdi.dc(a), nullptr);
    EXPECT_EQ(t.gdi.dc(HDC{}), nullptr);
    EXPECT_EQ(t.gdi.dc(HDC(WORD(0x4001))), nullptr);
    EXPECT_NE(t.gdi.dc(b), nullptr);
}
