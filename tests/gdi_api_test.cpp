// The GDI calls on a running platform: contexts from GetDC with their defaults, the objects'
// handles and failures, the platform's failure values for bad handles, and drawing on the
// screen as the saver's clock and intro do it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/platform_run.h"
#include "support/temp_folder.h"
#include "win16/task/platform.h"

using tivoran::test::PlatformRun;
using win16::Platform;

namespace {

// Runs each test body as a task on a freshly made platform and checks both what the GDI calls
// return and what they leave on the screen. The helpers ask Platform::current(), so they are
// called inside a body, while platform.options is filled in before runTask starts the run. A body
// reports through gtest's macros, and the 0 that runTask gives back shows only that the run ended
// normally. Coordinates are written for a 64 by 48 screen filled with kTeal.
constexpr COLORREF kTeal = RGB(0, 0x80, 0x80);  // the fixture's desktop
// GetPixel and SetPixel return this for a bad context, and GetPixel also for a point outside the
// window. RGB() leaves the top byte 0, so no colour made with it can equal this value.
constexpr COLORREF kInvalid = 0xFFFFFFFF;

// Stock objects are not in this count: four creations give exactly 4, although stock handles are
// in use too.
int gdiObjects() { return Platform::current().counts().gdiObjects; }
int contexts() { return Platform::current().counts().deviceContexts; }

// Reads the framebuffer itself in screen coordinates, past any context's origin and clipping, so
// it can see pixels that a window's context must not touch. The framebuffer keeps red in the high
// byte and a COLORREF in the low one, hence the conversion.
COLORREF screenAt(int x, int y) { return win16::Framebuffer::toColorref(Platform::current().screen().at(x, y)); }

// The body returns void because gtest's ASSERT macros leave a function with a plain return. A
// failed ASSERT therefore ends only the body; the failure is recorded and the run still gives 0.
int runTask(PlatformRun& platform, std::function<void()> body) {
    return platform.run([&] {
        body();
        return 0;
    });
}

}  // namespace

TEST(GdiApi, GetDCGivesAContextWithThePlatformsDefaults) {
    PlatformRun platform;
    EXPECT_EQ(runTask(platform, [] {
        HDC hdc = GetDC(HWND{});
        ASSERT_TRUE(hdc);
        EXPECT_EQ(contexts(), 1);
        EXPECT_EQ(GetBkColor(hdc), RGB(255, 255, 255));
        EXPECT_EQ(GetTextColor(hdc), RGB(0, 0, 0));
        EXPECT_EQ(GetBkMode(hdc), OPAQUE);
        EXPECT_EQ(GetMapMode(hdc), MM_TEXT);
        EXPECT_EQ(GetStretchBltMode(hdc), BLACKONWHITE);
        // There is no getter in use here for the drawing mode, pen, brush and font, so the
        // defaults are read from what the setters say they replaced.
        EXPECT_EQ(SetROP2(hdc, R2_XORPEN), R2_COPYPEN);
        EXPECT_EQ(SelectObject(hdc, GetStockObject(NULL_PEN)), GetStockObject(BLACK_PEN));
        EXPECT_EQ(SelectObject(hdc, GetStockObject(BLACK_BRUSH)), GetStockObject(WHITE_BRUSH));
        EXPECT_EQ(SelectObject(hdc, GetStockObject(ANSI_VAR_FONT)), GetStockObject(SYSTEM_FONT));
        EXPECT_EQ(ReleaseDC(HWND{}, hdc), 1);
        EXPECT_EQ(ReleaseDC(HWND{}, hdc), 0) << "released already";
        EXPECT_EQ(contexts(), 0);
    }), 0);
}

// A refused mode returns 0, which is none of the valid modes, and the getter afterwards shows that
// the refusal left the earlier mode in place.
TEST(GdiApi, SettersReturnWhatTheyReplacedAndRefuseUnknownModes) {
    PlatformRun platform;
    EXPECT_EQ(runTask(platform, [] {
        HDC hdc = GetDC(HWND{});
        EXPECT_EQ(SetBkColor(hdc, RGB(1, 2, 3)), RGB(255, 255, 255));
        EXPECT_EQ(GetBkColor(hdc), RGB(1, 2, 3));
        EXPECT_EQ(SetTextColor(hdc, RGB(4, 5, 6)), RGB(0, 0, 0));
        EXPECT_EQ(SetBkMode(hdc, TRANSPARENT), OPAQUE);
        // TRANSPARENT is 1 and OPAQUE is 2, so 3 is the first value past the known modes.
        EXPECT_EQ(SetBkMode(hdc, 3), 0);
        EXPECT_EQ(GetBkMode(hdc), TRANSPARENT);
        // The drawing modes run from R2_BLACK, 1, to R2_WHITE, 16; 0 and 17 are the nearest values
        // outside.
        EXPECT_EQ(SetROP2(hdc, 0), 0);
        EXPECT_EQ(SetROP2(hdc, 17), 0);
        EXPECT_EQ(SetStretchBltMode(hdc, COLORONCOLOR), BLACKONWHITE);
        EXPECT_EQ(SetStretchBltMode(hdc, 4), 0);
        EXPECT_EQ(GetStretchBltMode(hdc), COLORONCOLOR);
        // The extents can be changed only in a scalable mapping mode, so this must come before the
        // calls that set them.
        EXPECT_EQ(SetMapMode(hdc, MM_ANISOTROPIC), MM_TEXT);
        EXPECT_EQ(SetMapMode(hdc, 99), 0);
        // The old extents come back packed, x in the low word and y in the high one: 1 and 1 give
        // 0x00010001.
        EXPECT_EQ(SetWindowExt(hdc, 15, 15), DWORD(MAKELONG(1, 1)));
        EXPECT_EQ(SetViewportExt(hdc, 30, 30), DWORD(MAKELONG(1, 1)));
        EXPECT_EQ(SetViewportExt(hdc, 0, 30), 0u);
        // Here 0 is the old origin (0, 0) and not a failure; the next call proves it by returning
        // (5, 6).
        EXPECT_EQ(SetViewportOrg(hdc, 5, 6), 0u);
        EXPECT_EQ(SetViewportOrg(hdc, 0, 0), DWORD(MAKELONG(5, 6)));
        EXPECT_EQ(SetWindowOrg(hdc, -1, 2), 0u);
        // The origin (-1, 2) comes back as 0x0002FFFF: the -1 fills the low word and must not
        // spill its sign into y.
        EXPECT_EQ(SetWindowOrg(hdc, 0, 0), DWORD(MAKELONG(WORD(-1), 2)));
        ReleaseDC(HWND{}, hdc);
    }), 0);
}

TEST(GdiApi, BadHandlesGetThePlatformsFailureValues) {
    PlatformRun platform;
    EXPECT_EQ(runTask(platform, [] {
        // No context has been opened yet in this run, so no number can name a live one.
        HDC bad(WORD(0x1234));
        RECT r{0, 0, 4, 4};
        POINT p[3] = {{0, 0}, {2, 0}, {0, 2}};
        EXPECT_FALSE(SelectObject(bad, GetStockObject(BLACK_PEN)));
        EXPECT_FALSE(Rectangle(bad, 0, 0, 2, 2));
        EXPECT_EQ(FillRect(bad, &r, HBRUSH(GetStockObject(BLACK_BRUSH))), 0);
        EXPECT_FALSE(Polygon(bad, p, 3));
        EXPECT_FALSE(LineTo(bad, 1, 1));
        EXPECT_FALSE(BitBlt(bad, 0, 0, 1, 1, bad, 0, 0, SRCCOPY));
        EXPECT_FALSE(PatBlt(bad, 0, 0, 1, 1, PATCOPY));
        EXPECT_EQ(GetPixel(bad, 0, 0), kInvalid);
        EXPECT_EQ(SetPixel(bad, 0, 0, 0), kInvalid);
        // The colour setters fail with 0x80000000, unlike the pixel calls, which fail with
        // kInvalid.
        EXPECT_EQ(SetBkColor(bad, 0), 0x80000000u);
        EXPECT_EQ(SetTextColor(bad, 0), 0x80000000u);
        EXPECT_EQ(GetBkMode(bad), 0);
        EXPECT_EQ(SetMapMode(bad, MM_TEXT), 0);
        EXPECT_EQ(DrawText(bad, "x", 1, &r, 0), 0);
        EXPECT_FALSE(TextOut(bad, 0, 0, "x", 1));
        EXPECT_EQ(GetTextExtent(bad, "x", 1), 0u);
        TEXTMETRIC tm;
        EXPECT_FALSE(GetTextMetrics(bad, &tm));
        EXPECT_EQ(ReleaseDC(HWND{}, bad), 0);
        EXPECT_FALSE(DeleteObject(HGDIOBJ(WORD(0x2222))));
        EXPECT_FALSE(DeleteObject(HGDIOBJ{}));
        // Stock object numbers have a gap at 9, between NULL_PEN, 8, and OEM_FIXED_FONT, 10.
        EXPECT_FALSE(GetStockObject(9));

        // From here the context is good and another argument is the bad one, so a failure can't be
        // put down to the context.
        HDC hdc = GetDC(HWND{});
        EXPECT_FALSE(SelectObject(hdc, HGDIOBJ(WORD(0x2222))));
        EXPECT_EQ(FillRect(hdc, &r, HBRUSH(GetStockObject(BLACK_PEN))), 0) << "a pen is no brush";
        EXPECT_EQ(FillRect(hdc, nullptr, HBRUSH(GetStockObject(BLACK_BRUSH))), 0);
        EXPECT_FALSE(Polygon(hdc, nullptr, 3));
        // The array holds three points, so it is the count of 1 that is refused.
        EXPECT_FALSE(Polygon(hdc, p, 1));
        EXPECT_FALSE(BitBlt(hdc, 0, 0, 1, 1, HDC{}, 0, 0, SRCCOPY)) << "a copy needs a source";
        EXPECT_TRUE(BitBlt(hdc, 0, 0, 1, 1, HDC{}, 0, 0, PATCOPY)) << "a pattern does not";
        // PatBlt has no source, so an operation that reads one can't be carried out.
        EXPECT_FALSE(PatBlt(hdc, 0, 0, 1, 1, SRCCOPY));
        EXPECT_EQ(DrawText(hdc, nullptr, -1, &r, 0), 0);
        // The refused release must leave the context open, or the correct release after it would
        // not return 1.
        EXPECT_EQ(ReleaseDC(HWND(WORD(0x3333)), hdc), 0) << "another window's context";
        EXPECT_EQ(ReleaseDC(HWND{}, hdc), 1);
    }), 0);
}

TEST(GdiApi, ObjectsCountFromCreationToDeletion) {
    PlatformRun platform;
    EXPECT_EQ(runTask(platform, [] {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        HBRUSH solid = CreateSolidBrush(RGB(0, 0, 0));
        LOGBRUSH hollow{BS_HOLLOW, RGB(0, 0, 0), 4};
        HBRUSH brush = CreateBrushIndirect(&hollow);
        LOGFONT lf{};
        // A negative height asks for the height of the characters, without the internal leading of
        // the cell.
        lf.lfHeight = -20;
        HFONT font = CreateFontIndirect(&lf);
        ASSERT_TRUE(pen && solid && brush && font);
        EXPECT_EQ(gdiObjects(), 4);
        // Each of the four refused creations must leave no entry behind, which the second check
        // for 4 shows. Pen styles end at PS_INSIDEFRAME, 6, so 7 is one past them.
        LOGBRUSH hatched{BS_HATCHED, RGB(0, 0, 0), 1};
        EXPECT_FALSE(CreateBrushIndirect(&hatched));
        EXPECT_FALSE(CreateBrushIndirect(nullptr));
        EXPECT_FALSE(CreateFontIndirect(nullptr));
        EXPECT_FALSE(CreatePen(7, 1, 0));
        EXPECT_EQ(gdiObjects(), 4);

        HDC hdc = GetDC(HWND{});
        HGDIOBJ oldPen = SelectObject(hdc, pen);
        // The font stays selected up to ReleaseDC. It can be deleted afterwards because a context
        // that is gone holds no object any more.
        SelectObject(hdc, font);
        EXPECT_FALSE(DeleteObject(pen)) << "selected into a live context";
        SelectObject(hdc, oldPen);
        EXPECT_TRUE(DeleteObject(pen));
        // The call reports success but deletes nothing, and the count is not lowered by it.
        EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects stay";
        ReleaseDC(HWND{}, hdc);
        EXPECT_TRUE(DeleteObject(font));
        EXPECT_TRUE(DeleteObject(solid));
        EXPECT_TRUE(DeleteObject(brush));
        EXPECT_EQ(gdiObjects(), 0);
    }), 0);
}

TEST(GdiApi, TheCallsThatCreateSomethingCanBeMadeToFail) {
    PlatformRun platform;
    // The faults are set before the run. "GetDC@1" spoils the first GetDC only, as the second one
    // in the body succeeds; each creating call named without a number is made once and fails.
    platform.options.faults = "GetDC@1,CreatePen,CreateSolidBrush,CreateBrushIndirect,CreateFontIndirect";
    EXPECT_EQ(runTask(platform, [] {
        EXPECT_FALSE(GetDC(HWND{}));
        EXPECT_EQ(contexts(), 0);
        HDC hdc = GetDC(HWND{});
        EXPECT_TRUE(hdc);
        LOGBRUSH lb{BS_SOLID, 0, 0};
        LOGFONT lf{};
        EXPECT_FALSE(CreatePen(PS_SOLID, 1, 0));
        EXPECT_FALSE(CreateSolidBrush(0));
        EXPECT_FALSE(CreateBrushIndirect(&lb));
        EXPECT_FALSE(CreateFontIndirect(&lf));
        EXPECT_EQ(gdiObjects(), 0);
        ReleaseDC(HWND{}, hdc);
    }), 0);
}

// The window covers x 10 to 29 and y 8 to 19 of the screen. The rectangle reaches past it on all
// four sides, so the pixels just beyond the corners show whether the clipping holds.
TEST(GdiApi, AWindowsContextDrawsInsideItsClientArea) {
    PlatformRun platform;
    EXPECT_EQ(runTask(platform, [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "GdiTestPopup";
        ASSERT_TRUE(RegisterClass(&wc));
        HWND hwnd = CreateWindow("GdiTestPopup", "", WS_POPUP | WS_VISIBLE, 10, 8, 20, 12, HWND{}, HMENU{},
                                 HINSTANCE{}, nullptr);
        ASSERT_TRUE(hwnd);
        // Taken before the drawing. The desktop has one colour, so this value also serves for the
        // opposite corner at (30, 20).
        COLORREF outside = screenAt(9, 7);
        HDC hdc = GetDC(hwnd);
        SelectObject(hdc, GetStockObject(BLACK_BRUSH));
        Rectangle(hdc, -5, -5, 40, 40);
        EXPECT_EQ(screenAt(10, 8), RGB(0, 0, 0));
        EXPECT_EQ(screenAt(29, 19), RGB(0, 0, 0));
        EXPECT_EQ(screenAt(9, 7), outside);
        EXPECT_EQ(screenAt(30, 20), outside);
        EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(0, 0, 0));
        // Client columns run from 0 to 19, so 20 is the first one outside.
        EXPECT_EQ(GetPixel(hdc, 20, 0), kInvalid) << "outside the window";
        ReleaseDC(hwnd, hdc);
        DestroyWindow(hwnd);
    }), 0);
}

// With s = 8 the copy moves 48 - 8 - 4 = 36 rows, 8 to 43, down to 12 to 47. Source and target
// overlap, so a plain copy from the top down would read rows it had already overwritten; the row
// number stored as red in each pixel would show that.
TEST(GdiApi, ASlideStepMovesThePictureDownAndBlackensTheBand) {
    PlatformRun platform;
    EXPECT_EQ(runTask(platform, [] {
        HDC hdc = GetDC(HWND{});
        for (int y = 0; y < 48; ++y) SetPixel(hdc, 5, y, RGB(y, 0, 0));  // a column with its row in it
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
        HGDIOBJ oldPen = SelectObject(hdc, pen), oldBrush = SelectObject(hdc, brush);
        int s = 8;
        EXPECT_TRUE(BitBlt(hdc, 0, s + 4, 64, 48 - s - 4, hdc, 0, s, SRCCOPY));
        // The right and bottom edges are exclusive, so this fills rows 8 to 11. The outline comes
        // from the pen and the inside from the brush; both must be black for a solid band.
        Rectangle(hdc, 0, s, 64, s + 4);
        // Both objects have to be out of the context before they are deleted, as a selected object
        // refuses deletion. The final count of 0 shows that the deletions worked.
        SelectObject(hdc, oldPen);
        SelectObject(hdc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
        EXPECT_EQ(GetPixel(hdc, 5, 7), RGB(7, 0, 0));
        for (int y = 8; y < 12; ++y) EXPECT_EQ(GetPixel(hdc, 5, y), RGB(0, 0, 0)) << y;
        for (int y = 12; y < 48; ++y) EXPECT_EQ(GetPixel(hdc, 5, y), RGB(y - 4, 0, 0)) << y;
        ReleaseDC(HWND{}, hdc);
        EXPECT_EQ(gdiObjects(), 0);
    }), 0);
}

// The same three values serve as height and as width. The calls succeed without drawing, so a
// negative size is not taken as a mirrored transfer.
TEST(GdiApi, ATransferOfNoWidthOrHeightChangesNothing) {
    PlatformRun platform;
    EXPECT_EQ(runTask(platform, [] {
        HDC hdc = GetDC(HWND{});
        SetPixel(hdc, 0, 0, RGB(255, 0, 0));
        for (int h : {0, -1, -3}) {
            EXPECT_TRUE(BitBlt(hdc, 0, 1, 64, h, hdc, 0, 0, SRCCOPY));
            EXPECT_TRUE(BitBlt(hdc, 1, 0, h, 48, hdc, 0, 0, SRCCOPY));
            EXPECT_TRUE(StretchBlt(hdc, 0, 1, 64, h, hdc, 0, 0, 64, 48, SRCCOPY));
            EXPECT_TRUE(PatBlt(hdc, 0, 0, h, 10, BLACKNESS));
        }
        // These two pixels are where the red pixel at (0, 0) would land if the copies one row down
        // or one column right had drawn anything. The red pixel itself would turn black if the
        // BLACKNESS fill had.
        EXPECT_EQ(GetPixel(hdc, 0, 1), kTeal);
        EXPECT_EQ(GetPixel(hdc, 1, 0), kTeal);
        EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(255, 0, 0));
        ReleaseDC(HWND{}, hdc);
    }), 0);
}

TEST(GdiApi, MergeCopyWithTheDefaultBrushIsAPlainCopy) {
    PlatformRun platform;
    EXPECT_EQ(runTask(platform, [] {
        HDC hdc = GetDC(HWND{});
        SetPixel(hdc, 2, 3, RGB(10, 200, 30));
        // MERGECOPY combines source and pattern with AND. The default brush is white, all ones, so
        // the source comes through unchanged, and (2, 3) lands at (22, 23).
        BitBlt(hdc, 20, 20, 8, 8, hdc, 0, 0, MERGECOPY);
        EXPECT_EQ(GetPixel(hdc, 22, 23), RGB(10, 200, 30));
        EXPECT_EQ(GetPixel(hdc, 20, 20), kTeal);
        ReleaseDC(HWND{}, hdc);
    }), 0);
}

TEST(GdiApi, TheShrinkKeepsThinDarkLinesInTheDefaultMode) {
    PlatformRun platform;
    EXPECT_EQ(runTask(platform, [] {
        HDC hdc = GetDC(HWND{});
        for (int x = 0; x < 64; ++x) SetPixel(hdc, x, 21, RGB(0, 0, 0));
        int s = 4;  // one step of 4 pixels on every side
        // The 47 source rows go into 48 - 8 - 1 = 39, so 8 rows have no row of their own.
        // BLACKONWHITE merges such rows with AND, so black survives; dropping rows instead could
        // lose the line at row 21.
        StretchBlt(hdc, s, s, 64 - 2 * s - 1, 48 - 2 * s - 1, hdc, 0, 0, 63, 47, SRCCOPY);
        int dark = 0;
        for (int y = s; y < 48 - s - 1; ++y) dark += GetPixel(hdc, 30, y) == RGB(0, 0, 0);
        // Exactly one dark row: the line is neither lost nor thickened.
        EXPECT_EQ(dark, 1);
        ReleaseDC(HWND{}, hdc);
    }), 0);
}

TEST(GdiApi, TheClockDrawsItsTextInItsColours) {
    PlatformRun platform;
    EXPECT_EQ(runTask(platform, [] {
        HDC hdc = GetDC(HWND{});
        SetBkColor(hdc, RGB(0, 0, 255));
        SetTextColor(hdc, RGB(255, 255, 0));
        RECT client{0, 0, 64, 48};
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(hdc, &tm));
        // The count of 5 stops before the last character, so the text is "12:34", the same that is
        // measured next to work out where it was centred.
        EXPECT_EQ(DrawText(hdc, "12:345", 5, &client, DT_SINGLELINE | DT_VCENTER | DT_CENTER), tm.tmHeight);
        DWORD extent = GetTextExtent(hdc, "12:34", 5);
        EXPECT_EQ(HIWORD(extent), tm.tmHeight);
        int left = (64 - LOWORD(extent)) / 2, top = (48 - tm.tmHeight) / 2;
        // The background mode is opaque, so the whole text cell is filled with blue. Its corner
        // must be blue and the pixels just left, above and below still desktop.
        EXPECT_EQ(GetPixel(hdc, left, top), RGB(0, 0, 255));
        EXPECT_EQ(GetPixel(hdc, left - 1, top), kTeal);
        EXPECT_EQ(GetPixel(hdc, left, top - 1), kTeal);
        EXPECT_EQ(GetPixel(hdc, left, top + tm.tmHeight), kTeal);
        ReleaseDC(HWND{}, hdc);
    }), 0);
}

TEST(GdiApi, TheTraceShowsACountedTextAsFarAsItsCount) {
    PlatformRun platform;
    tivoran::test::TempFolder folder;
    const std::filesystem::path trace = folder / "trace.txt";
    platform.options.tracePath = trace.string();
    EXPECT_EQ(runTask(platform, [] {
        HDC hdc = GetDC(HWND{});
        // There is no terminating null, so the trace may rely on the count alone; going one
        // further would show the X.
        static const char unterminated[] = {'1', '2', ':', '3', '4', 'X'};
        RECT r{0, 0, 64, 48};
        DrawText(hdc, unterminated, 5, &r, DT_SINGLELINE);
        ReleaseDC(HWND{}, hdc);
    }), 0);
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("DrawText(0x"), std::string::npos) << text.str();
    // The quote straight after the 4 shows that the text stopped at the count, and the 5 is the
    // count argument itself.
    EXPECT_NE(text.str().find("\"12:34\", 5,"), std::string::npos) << text.str();
}
