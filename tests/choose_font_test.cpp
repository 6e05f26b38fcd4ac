// The Font dialog driven by keys and clicks as a user drives it: where it starts, choosing a
// face, a style and a size, typed sizes, what OK refuses, the ways to cancel, and the LOGFONT
// it fills and the font the platform then draws.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/log_font.h"
#include "support/platform_run.h"
#include "win16/commdlg/font_choice.h"
#include "win16/gdi/font_engine.h"
#include "win16/gdi/gdi.h"
#include "win16/task/platform.h"

using namespace tivoran::test;
using win16::Script;
using win16::ScriptHost;

namespace {

// Runs ChooseFont inside a scripted platform on a 640 by 480 screen: script steps send keys and
// clicks at given times, or call lambdas that inspect the open dialog. The helpers reach the
// dialog through the active window, so they give sensible answers only from such steps while it is
// up. runChooseFont fills two globals, chosen and record, which steps and the checks after a run
// read; each call resets them. Mouse tests take their coordinates from layout(), which opens the
// dialog once beforehand and measures it. Tables cover starting fonts, refused entries and ways to
// cancel.
constexpr int kFaceBox = 0x470, kStyleBox = 0x471, kSizeBox = 0x472, kSample = 0x444;
constexpr WORD kEditId = 1001, kListId = 1000;

// Takes the face first and supplies defaults for the rest. A negative height is the em in pixels,
// a positive one the height of the whole cell, and 0 leaves the size to the platform.
LOGFONT font(const char* face, int height, int weight = FW_NORMAL, bool italic = false) {
    return logFont(height, face, weight, italic);
}

// The metrics the platform gives a font.
TEXTMETRIC metricsOf(HFONT f) {
    HDC hdc = GetDC(HWND{});
    // The old font is kept and selected again before the context is released, so the measured font
    // is no longer in use and its owner can delete it.
    HGDIOBJ old = SelectObject(hdc, f);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(HWND{}, hdc);
    return tm;
}
// Creates the font just for the measurement. Deleting it is in order here because the other
// overload has already taken it out of its context.
TEXTMETRIC metricsOf(const LOGFONT& lf) {
    HFONT f = CreateFontIndirect(&lf);
    TEXTMETRIC tm = metricsOf(f);
    DeleteObject(f);
    return tm;
}

// What the dialog was given and what it left there.
LOGFONT chosen;
// Kept outside the functions so that script steps can read them while the dialog runs and the
// tests after it has returned. The record points to chosen, so the dialog writes its result there.
CHOOSEFONT record;

// Resets both globals, so nothing from an earlier run can pass for a result.
// CF_INITTOLOGFONTSTRUCT makes the dialog start from the given font; without it the start values
// would not count.
int runChooseFont(const LOGFONT& start) {
    chosen = start;
    record = CHOOSEFONT{};
    record.lStructSize = sizeof record;
    record.lpLogFont = &chosen;
    record.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ANSIONLY;
    record.nFontType = SCREEN_FONTTYPE;
    return ChooseFont(&record);
}

// The active window is whatever is on top: while a message box is up this returns the box, which
// the refusal test uses to tell the two apart.
HWND dialog() { return GetActiveWindow(); }
// Goes down two levels, from the dialog to a combo box and from there to its own edit field or
// list, which have the ids 1001 and 1000.
HWND part(int box, WORD id) { return GetDlgItem(GetDlgItem(dialog(), box), id); }

// Cuts off after 63 characters. The longest message looked for below has 54, so it fits.
std::string text(HWND hwnd) {
    char buffer[64] = {};
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}
std::string field(int box) { return text(part(box, kEditId)); }

// CB_GETLBTEXT is not told how large the buffer is, so a list entry must fit in 63 characters and
// its terminator.
std::string listItem(int box, int index) {
    char buffer[64] = {};
    SendDlgItemMessage(dialog(), box, CB_GETLBTEXT, WPARAM(index), LPARAM(buffer));
    return buffer;
}
// Reads the list's selection, not the edit field. The two can differ in a combo box, so tests
// check both.
std::string selected(int box) { return listItem(box, int(SendDlgItemMessage(dialog(), box, CB_GETCURSEL, 0, 0))); }

PlatformRun screen() { return PlatformRun(640, 480); }

// Where the dialog's lists and buttons lie on the 640 x 480 screen, found once by opening it.
struct Layout {
    // Screen rectangles of the three lists, in the order faces, styles, sizes; the two arrays
    // below use the same order.
    RECT lists[3];
    // tops holds the index of the first visible item of each list, rows how many items are visible
    // in full.
    int itemHeight = 0, tops[3] = {}, rows[3] = {};
    RECT ok, cancel;
    int serif = -1;      // DejaVu Serif in the face list
    int serifBold = -1;  // its "Fett" in the style list
};

// The static is filled by the first call, which performs a whole platform run of its own; later
// calls return the stored numbers. Tests therefore call it before they set up their own run, not
// from a script step.
const Layout& layout() {
    static Layout l = [] {
        Layout found;
        PlatformRun run = screen();
        run.script = Script::Builder()
                         .at(10, [&](ScriptHost&) {
                             const int boxes[] = {kFaceBox, kStyleBox, kSizeBox};
                             for (int i = 0; i < 3; ++i) {
                                 // Window rectangles are in screen coordinates, which is what the
                                 // script's click command takes, so no conversion is needed later.
                                 GetWindowRect(part(boxes[i], kListId), &found.lists[i]);
                                 found.tops[i] = int(SendMessage(part(boxes[i], kListId), LB_GETTOPINDEX, 0, 0));
                             }
                             // Measured on the face list and used for all three lists.
                             found.itemHeight = int(SendMessage(part(kFaceBox, kListId), LB_GETITEMHEIGHT, 0, 0));
                             // Two pixels go for the border at top and bottom, and the division
                             // drops a row that is only partly visible. A list 100 pixels high
                             // with items of 16 has 98 / 16 = 6 full rows.
                             for (int i = 0; i < 3; ++i)
                                 found.rows[i] = (found.lists[i].bottom - found.lists[i].top - 2) / found.itemHeight;
                             // The search covers the whole list and wants the full name, so
                             // "DejaVu Serif" does not match a longer name that starts with it. A
                             // missing face gives -1, which the mouse test asserts against.
                             found.serif = int(SendDlgItemMessage(dialog(), kFaceBox, CB_FINDSTRINGEXACT, WPARAM(-1),
                                                                  LPARAM("DejaVu Serif")));
                             for (const win16::InstalledFace& f : win16::Platform::current().gdi().fonts().installedFaces())
                                 if (f.name == "DejaVu Serif") {
                                     std::vector<win16::FontStyle> styles = win16::stylesOf(f);
                                     // The position in this vector is used as the index in the
                                     // style list, which holds as long as the dialog lists styles
                                     // in the order of stylesOf.
                                     auto bold = std::find(styles.begin(), styles.end(), win16::FontStyle::Bold);
                                     found.serifBold = int(bold - styles.begin());
                                 }
                             GetWindowRect(GetDlgItem(dialog(), IDOK), &found.ok);
                             GetWindowRect(GetDlgItem(dialog(), IDCANCEL), &found.cancel);
                         })
                         .at(20, "key ESCAPE")
                         .build();
        // The start font must be the one the mouse test opens with, since the scroll positions
        // measured here depend on the selected face and size.
        run.run([] { return runChooseFont(font("DejaVu Sans", -32)); });
        return found;
    }();
    return l;
}

// Gives "x y" with a space between, the form the click command expects.
std::string centre(const RECT& r) {
    return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}

// A click on item `index` of list `which` (0 faces, 1 styles, 2 sizes), at its place when the
// dialog opens on DejaVu Sans, 24 points.
std::string clickItem(int which, int index) {
    // With list top 100, items of 16 pixels and first visible item 3, item 5 is in row 2 and y is
    // 100 + 1 + 32 + 8 = 141, the middle of the row below the one-pixel border. The item must be
    // in view: an index outside the visible rows gives a point outside the list.
    const Layout& l = layout();
    int row = index - l.tops[which];
    int y = l.lists[which].top + 1 + row * l.itemHeight + l.itemHeight / 2;
    return "click " + std::to_string(l.lists[which].left + 12) + " " + std::to_string(y);
}

// A font to open on and what the fields must then show. A null face or zero points means that the
// expected value is asked of the platform during the run, since it depends on the font drawn.
struct StartCase {
    const char* name;
    LOGFONT given;
    const char* face;  // null: the face the platform draws the given font in
    const char* style;
    int points;  // 0: the size the platform draws the given height in
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class FontDialogStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(FontDialogStartTest, OpensOnTheFontItIsGiven) {
    const StartCase& c = GetParam();
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, [c](ScriptHost&) {
                         // The case is captured by copy, so the step does not depend on the test's
                         // local reference.
                         std::string face = c.face ? c.face : win16::Platform::current().gdi().fonts().drawnFace(c.given);
                         int points = c.points;
                         if (!points) {
                             LOGFONT drawn = c.given;
                             // The name of the face actually drawn replaces the requested one, so
                             // that the size is measured on the face the dialog shows.
                             std::strncpy(drawn.lfFaceName, face.c_str(), LF_FACESIZE - 1);
                             TEXTMETRIC tm = metricsOf(drawn);
                             // The em is the cell height without internal leading. At 96 pixels
                             // per inch it becomes points by 72 / 96, and adding 48 rounds to the
                             // nearest: 13 pixels give (936 + 48) / 96 = 10, and 32 give 24.
                             points = ((tm.tmHeight - tm.tmInternalLeading) * 72 + 48) / 96;
                         }
                         EXPECT_FALSE(face.empty());
                         // Text and selection are checked separately: the field could show the
                         // right name while the list has another entry marked, or none.
                         EXPECT_EQ(field(kFaceBox), face);
                         EXPECT_EQ(selected(kFaceBox), face);
                         EXPECT_EQ(field(kStyleBox), c.style);
                         EXPECT_EQ(selected(kStyleBox), c.style);
                         EXPECT_EQ(field(kSizeBox), std::to_string(points));
                         EXPECT_EQ(text(dialog()), "Schriftart");
                         EXPECT_EQ(GetFocus(), part(kFaceBox, kEditId)) << "the face field first";
                     })
                     .at(20, "key ESCAPE")
                     .build();
    // The dialog was left with Escape, so 0 is the expected result, whatever font it opened on.
    EXPECT_EQ(run.run([c] { return runChooseFont(c.given); }), 0);
}

// Negative heights convert directly: 64 pixels are 48 points, 16 are 12, 12 are 9. For the
// positive height the em is smaller than 40 by the face's internal leading, so its points are left
// at 0 and computed from the metrics.
INSTANTIATE_TEST_SUITE_P(
    Fonts, FontDialogStartTest,
    ::testing::Values(
        StartCase{"an em of 32 pixels is 24 points", font("DejaVu Sans", -32), "DejaVu Sans", "Standard", 24},
        StartCase{"bold italic at 48 points", font("Liberation Serif", -64, FW_BOLD, true), "Liberation Serif",
                  "Fett Kursiv", 48},
        StartCase{"semibold counts as bold, italic alone", font("Liberation Sans", -16, FW_SEMIBOLD), "Liberation Sans",
                  "Fett", 12},
        StartCase{"an em of 13 pixels rounds to 10 points", font("Liberation Sans", -13, FW_NORMAL, true),
                  "Liberation Sans", "Kursiv", 10},
        StartCase{"the face named in another case", font("dejavu sans mono", -12), "DejaVu Sans Mono", "Standard", 9},
        StartCase{"a cell height is the em it leaves", font("DejaVu Sans", 40), "DejaVu Sans", "Standard", 0},
        StartCase{"a face not installed starts on the one drawn, at the default size", font("MS Sans Serif", 0),
                  nullptr, "Standard", 0}),
    NamedCase());

TEST(FontDialog, ListsTheInstalledFacesOnceSortedTheirStylesAndTheSizes) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         std::vector<win16::InstalledFace> faces = win16::Platform::current().gdi().fonts().installedFaces();
                         int count = int(SendDlgItemMessage(dialog(), kFaceBox, CB_GETCOUNT, 0, 0));
                         // An assertion that fails here leaves the step, so the comparison of
                         // neighbours does not run over a list of the wrong length.
                         ASSERT_EQ(count, int(faces.size()));
                         // Each entry must be strictly less than the next. That proves the order
                         // and also that no face appears twice, since equal neighbours would
                         // compare as 0.
                         for (int i = 1; i < count; ++i)
                             EXPECT_LT(lstrcmpi(listItem(kFaceBox, i - 1).c_str(), listItem(kFaceBox, i).c_str()), 0)
                                 << "sorted ignoring case, each once: " << listItem(kFaceBox, i);
                         for (const char* face : {"DejaVu Sans", "DejaVu Serif", "Liberation Serif"})
                             EXPECT_NE(SendDlgItemMessage(dialog(), kFaceBox, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(face)), CB_ERR)
                                 << face;
                         std::vector<std::string> styles;
                         for (int i = 0; i < SendDlgItemMessage(dialog(), kStyleBox, CB_GETCOUNT, 0, 0); ++i)
                             styles.push_back(listItem(kStyleBox, i));
                         // Liberation Serif, on which this dialog opens, has all four styles; a
                         // face with fewer would give a shorter list.
                         EXPECT_EQ(styles, (std::vector<std::string>{"Standard", "Kursiv", "Fett", "Fett Kursiv"}));
                         std::string sizes;
                         for (int i = 0; i < SendDlgItemMessage(dialog(), kSizeBox, CB_GETCOUNT, 0, 0); ++i)
                             sizes += listItem(kSizeBox, i) + " ";
                         EXPECT_EQ(sizes, "8 9 10 11 12 14 16 18 20 22 24 26 28 36 48 72 ");
                     })
                     .at(20, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run([] { return runChooseFont(font("Liberation Serif", -32)); }), 0);
}

// The size the platform draws a LOGFONT at, and in which face.
struct Drawn {
    // The em is the drawn size without internal leading, the quantity a negative lfHeight asks
    // for.
    int em = 0, weight = 0;
    std::string face;
};
Drawn drawn(const LOGFONT& lf) {
    TEXTMETRIC tm = metricsOf(lf);
    return {tm.tmHeight - tm.tmInternalLeading, tm.tmWeight, win16::Platform::current().gdi().fonts().drawnFace(lf)};
}

// Each Alt key moves to a field and selects its text, so the typing that follows replaces the old
// entry. From Standard the two DOWN keys pass Kursiv and stop on Fett.
TEST(FontDialog, TheKeyboardChoosesAndOkFillsTheLogFont) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, "key ALT+A")
                     .at(20, "type dejavu serif")  // the case of the list's name need not be typed
                     .at(30, "key ALT+S")
                     .at(40, "key DOWN")
                     .at(50, "key DOWN")
                     .at(60, "key ALT+G")
                     .at(70, "type 48")
                     .at(80, [](ScriptHost&) {
                         EXPECT_EQ(field(kStyleBox), "Fett");
                         EXPECT_EQ(selected(kSizeBox), "48");
                         // The message result is wider than a handle here, so it is cut to 16 bits
                         // before it becomes a font handle.
                         HFONT sample = HFONT(WORD(SendDlgItemMessage(dialog(), kSample, WM_GETFONT, 0, 0)));
                         TEXTMETRIC tm = metricsOf(sample);
                         // 48 points are 48 * 96 / 72 = 64 pixels. This is read before Return is
                         // pressed, so the sample cannot owe it to the finished LOGFONT.
                         EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 64) << "the sample follows every change";
                         EXPECT_EQ(tm.tmWeight, FW_BOLD);
                     })
                     .at(90, "key RETURN")
                     .at(100, [](ScriptHost&) {
                         // The height is stored negative, as an em, so that the font comes out at
                         // the chosen point size and not smaller by its internal leading.
                         EXPECT_EQ(chosen.lfHeight, -64);
                         EXPECT_EQ(chosen.lfWidth, 0);
                         EXPECT_EQ(chosen.lfEscapement, 0);
                         EXPECT_EQ(chosen.lfOrientation, 0);
                         EXPECT_EQ(chosen.lfWeight, FW_BOLD);
                         EXPECT_EQ(chosen.lfItalic, 0);
                         EXPECT_EQ(chosen.lfUnderline, 0);
                         EXPECT_EQ(chosen.lfStrikeOut, 0);
                         EXPECT_EQ(chosen.lfCharSet, ANSI_CHARSET);
                         EXPECT_EQ(chosen.lfOutPrecision, OUT_STROKE_PRECIS);
                         EXPECT_EQ(chosen.lfClipPrecision, CLIP_STROKE_PRECIS);
                         EXPECT_EQ(chosen.lfQuality, PROOF_QUALITY);
                         // Only the two low bits hold the pitch; the higher ones name the family
                         // and are not checked here.
                         EXPECT_EQ(chosen.lfPitchAndFamily & 0x03, VARIABLE_PITCH);
                         EXPECT_STREQ(chosen.lfFaceName, "DejaVu Serif") << "the list's spelling";
                         // The record counts in tenths of a point, so 48 points are 480.
                         EXPECT_EQ(record.iPointSize, 480);
                         EXPECT_EQ(record.nFontType, SCREEN_FONTTYPE | BOLD_FONTTYPE);
                         // Gives the finished LOGFONT back to the platform. This catches a record
                         // whose fields look right one by one but which selects another face or
                         // size.
                         Drawn d = drawn(chosen);
                         EXPECT_EQ(d.em, 64);
                         EXPECT_EQ(d.weight, FW_BOLD);
                         EXPECT_EQ(d.face, "DejaVu Serif") << "drawn in the face the dialog showed";
                     })
                     .build();
    // ChooseFont returned nonzero, so the task goes on waiting for the script's end.
    EXPECT_EQ(run.run([] {
                  // A dialog that was cancelled returns 1 here and fails the check for 3, the
                  // value of a run ended by its script.
                  if (!runChooseFont(font("DejaVu Sans", -32))) return 1;
                  // The step at 100 comes after Return has closed the dialog, so the task must
                  // still be waiting for messages for those checks to run.
                  MSG msg;
                  while (GetMessage(&msg, HWND{}, 0, 0)) DispatchMessage(&msg);
                  return 0;
              }),
              3);
}

TEST(FontDialog, TheMouseChooses) {
    const Layout& l = layout();
    ASSERT_GE(l.serif, 0);
    // Aims 8 pixels in from the right edge and from the top or bottom, which is inside the arrow
    // buttons at the ends of the scroll bar.
    auto arrow = [](const RECT& list, bool down) {
        return "click " + std::to_string(list.right - 8) + " " + std::to_string(down ? list.bottom - 8 : list.top + 8);
    };
    Script::Builder script;
    std::uint64_t t = 0;
    // DejaVu Serif: brought into view with the bar's lower arrow as needed, then clicked.
    int faceTop = l.tops[0];
    // Each click scrolls by one item, and faceTop follows what is then the first visible one. With
    // 6 rows, top 0 and the face at index 7, two clicks are needed: 7 - 2 = 5 is the first value
    // below 6.
    for (; l.serif - faceTop >= l.rows[0]; ++faceTop) script.at(t += 100, arrow(l.lists[0], true));
    // clickItem knows only the scroll position at opening, so the scrolled distance is taken off
    // the index. In the example 7 - 2 = 5 gives row 5, where the face now is.
    script.at(t += 100, clickItem(0, l.serif - (faceTop - l.tops[0])));
    // Steps of 600 are longer than the usual double-click time of 500 milliseconds, so the
    // choosing clicks stay single.
    script.at(t += 600, clickItem(1, l.serifBold));
    // One size up from the first one shown.
    script.at(t += 600, arrow(l.lists[2], false));
    // The arrow has moved the size list up by one, but clickItem still counts from the old top.
    // The old first index is thus the first row, which now shows the size before it; hence the - 1
    // below.
    script.at(t += 600, clickItem(2, l.tops[2]));
    script.at(t += 600, [](ScriptHost&) {
        EXPECT_EQ(field(kFaceBox), "DejaVu Serif");
        EXPECT_EQ(field(kStyleBox), "Fett");
    });
    script.at(t += 600, "click " + centre(l.ok));
    PlatformRun run = screen();
    run.script = script.build();
    EXPECT_EQ(run.run([] { return runChooseFont(font("DejaVu Sans", -32)); }), 1);
    // Needs a size list that does not open at its very top, since there would be no size before
    // the first one shown.
    int points = win16::offeredSizes()[std::size_t(l.tops[2] - 1)];
    EXPECT_STREQ(chosen.lfFaceName, "DejaVu Serif");
    EXPECT_EQ(chosen.lfWeight, FW_BOLD);
    EXPECT_EQ(chosen.lfItalic, 0);
    // The rounding from points to pixels: 20 points give (1920 + 36) / 72 = 27, from an exact
    // 26.67.
    EXPECT_EQ(chosen.lfHeight, -((points * 96 + 36) / 72));
}

}  // namespace

namespace {

// One bad entry: the key that reaches the field, what is typed there, the combo box to check
// afterwards and the text the message must contain. An empty typed string leaves the field empty.
struct RefusalCase {
    const char* name;
    const char* field;  // the mnemonic key of the field
    const char* typed;
    int box;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class FontDialogRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// OK with a bad entry: a message box says why, the focus goes back to the field with its text
// selected, and the dialog stays open; Escape then leaves the LOGFONT as it was.
TEST_P(FontDialogRefusalTest, OkSaysWhyAndKeepsTheDialogOpen) {
    const RefusalCase& c = GetParam();
    // Static, so the steps can use it without capturing it. The first step sets it anew for each
    // case, before any message box can be the active window.
    static HWND fontDialog;
    PlatformRun run = screen();
    Script::Builder script;
    script.at(10, [](ScriptHost&) { fontDialog = dialog(); });
    script.at(20, std::string("key ALT+") + c.field);
    // The mnemonic has selected the whole text, so Delete empties the field. The cases with
    // nothing typed depend on this; otherwise the start value would still be there and OK would
    // accept it.
    script.at(30, "key DELETE");
    if (*c.typed) script.at(40, std::string("type ") + c.typed);
    script.at(50, "key RETURN");
    script.at(60, [c](ScriptHost&) {
        HWND box = dialog();
        ASSERT_NE(box, fontDialog) << "a message box is up";
        EXPECT_EQ(text(box), "Schriftart");
        // The message is the static control with id -1. A search for part of the text leaves room
        // for anything the box puts around it.
        EXPECT_NE(text(GetDlgItem(box, -1)).find(c.message), std::string::npos) << text(GetDlgItem(box, -1));
    });
    // This Return goes to the message box and closes it; the Font dialog must not take it as a
    // second OK.
    script.at(70, "key RETURN");
    script.at(80, [c](ScriptHost&) {
        EXPECT_EQ(dialog(), fontDialog) << "the Font dialog stays";
        HWND edit = part(c.box, kEditId);
        EXPECT_EQ(GetFocus(), edit);
        // The result packs start and end of the selection in two words: for "DejaVu" it is 0 and
        // 6, for an empty field 0 and 0.
        EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(0, WORD(std::strlen(c.typed)))) << "its text selected";
    });
    script.at(90, "key ESCAPE");
    run.script = script.build();
    const LOGFONT start = font("DejaVu Sans", -32);
    EXPECT_EQ(run.run([start] { return runChooseFont(start); }), 0);
    // Compares the bytes of the whole structure, so a change behind the end of the face name would
    // show as well.
    EXPECT_EQ(std::memcmp(&chosen, &start, sizeof start), 0) << "the LOGFONT as it was";
}

constexpr const char* kNoFace = "Es gibt keine Schriftart mit diesem Namen.";
// \xFC is the u with umlaut in the Windows character set. The escape ends before the r, which is
// no hexadecimal digit.
constexpr const char* kNoStyle = "Diesen Schriftstil gibt es f\xFCr diese Schriftart nicht.";
constexpr const char* kBadSize = "Der Grad muss eine ganze Zahl zwischen 1 und 999 sein.";

// "DejaVu" is only the beginning of listed names, so a prefix is not accepted as a face. 0 and
// 1000 lie just outside the allowed range on either side.
INSTANTIATE_TEST_SUITE_P(
    Entries, FontDialogRefusalTest,
    ::testing::Values(RefusalCase{"a face not in the list", "A", "DejaVu", kFaceBox, kNoFace},
                      RefusalCase{"no face", "A", "", kFaceBox, kNoFace},
                      RefusalCase{"a style the face lacks", "S", "Schmal", kStyleBox, kNoStyle},
                      RefusalCase{"size zero", "G", "0", kSizeBox, kBadSize},
                      RefusalCase{"size above 999", "G", "1000", kSizeBox, kBadSize},
                      RefusalCase{"a size that is no whole number", "G", "12.5", kSizeBox, kBadSize},
                      RefusalCase{"no size", "G", "", kSizeBox, kBadSize}),
    NamedCase());

struct SizeCase {
    const char* typed;
    int height;
};

TEST(FontDialog, AnyWholeNumberOfPointsFromOneTo999MayBeTyped) {
    // The heights follow (points * 96 + 36) / 72: 1 gives 1, 13 gives 17 and 999 gives 1332, each
    // stored negative. The last entry also shows that spaces around the number are accepted.
    for (SizeCase c : {SizeCase{"1", -1}, SizeCase{"13", -17}, SizeCase{" 999 ", -1332}}) {
        PlatformRun run = screen();
        run.script = Script::Builder()
                         .at(10, "key ALT+G")
                         .at(20, std::string("type ") + c.typed)
                         .at(30, "key RETURN")
                         .build();
        EXPECT_EQ(run.run([] { return runChooseFont(font("DejaVu Sans", -32)); }), 1) << c.typed;
        EXPECT_EQ(chosen.lfHeight, c.height) << c.typed;
    }
}

// A name and the commands that cancel; more than one where a menu has to be opened first.
struct CancelCase {
    const char* name;
    std::vector<std::string> input;
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class FontDialogCancelTest : public ::testing::TestWithParam<CancelCase> {};

TEST_P(FontDialogCancelTest, ReturnsZeroAndLeavesTheLogFont) {
    PlatformRun run = screen();
    Script::Builder script;
    // A choice first, which the cancel throws away.
    script.at(10, "key ALT+A").at(20, "type DejaVu Serif").at(30, "key ALT+G").at(40, "type 48");
    std::uint64_t t = 100;
    // The first command runs at 200, well after the choices above, and further ones follow 100
    // apart, so the menu is open before its key arrives.
    for (const std::string& command : GetParam().input) script.at(t += 100, command);
    run.script = script.build();
    // A face that is not installed and a height of 0: the dialog has to show another face and a
    // real size, and neither may be written back on cancel.
    const LOGFONT start = font("MS Sans Serif", 0);
    EXPECT_EQ(run.run([start] { return runChooseFont(start); }), 0);
    EXPECT_EQ(std::memcmp(&chosen, &start, sizeof start), 0);
}

// The Abbrechen row calls layout() while the framework collects the parameters, so the measuring
// run takes place before these tests start and not inside one of them.
INSTANTIATE_TEST_SUITE_P(
    Ways, FontDialogCancelTest,
    ::testing::Values(CancelCase{"Abbrechen clicked", {"click " + centre(layout().cancel)}},
                      CancelCase{"Escape", {"key ESCAPE"}},
                      CancelCase{"the system menu's Close", {"key ALT+SPACE", "key S"}},
                      CancelCase{"Alt F4", {"key ALT+F4"}}),
    NamedCase());

TEST(FontDialog, EachLabelsMnemonicSelectsItsFieldsText) {
    PlatformRun run = screen();
    // The selected ranges are the lengths of the start values: 2 for "24" and 8 for "Standard".
    // Tab goes from style to size, and two steps back lead over the style field to the face.
    run.script = Script::Builder()
                     .at(10, "key ALT+G")
                     .at(20, [](ScriptHost&) {
                         EXPECT_EQ(GetFocus(), part(kSizeBox, kEditId));
                         EXPECT_EQ(SendMessage(GetFocus(), EM_GETSEL, 0, 0), MAKELONG(0, 2));
                     })
                     .at(30, "key ALT+S")
                     .at(40, [](ScriptHost&) {
                         EXPECT_EQ(GetFocus(), part(kStyleBox, kEditId));
                         EXPECT_EQ(SendMessage(GetFocus(), EM_GETSEL, 0, 0), MAKELONG(0, 8));
                     })
                     .at(50, "key TAB")
                     .at(60, [](ScriptHost&) { EXPECT_EQ(GetFocus(), part(kSizeBox, kEditId)) << "Tab goes on"; })
                     .at(70, "key SHIFT+TAB")
                     .at(80, "key SHIFT+TAB")
                     .at(90, [](ScriptHost&) { EXPECT_EQ(GetFocus(), part(kFaceBox, kEditId)) << "and back"; })
                     .at(100, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run([] { return runChooseFont(font("DejaVu Sans", -32)); }), 0);
}

TEST(FontDialog, ARecordItCannotServeIsRefused) {
    PlatformRun run = screen();
    EXPECT_EQ(run.run([] {
                  LOGFONT lf = font("DejaVu Sans", -32);
                  CHOOSEFONT cf{};
                  cf.lStructSize = sizeof cf;
                  cf.lpLogFont = &lf;
                  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
                  // Four copies of a record that is otherwise in order, each then given a single
                  // defect, so that every refusal has just one possible reason.
                  CHOOSEFONT wrongSize = cf, noFont = cf, hooked = cf, templated = cf;
                  wrongSize.lStructSize = sizeof cf - 1;
                  noFont.lpLogFont = nullptr;
                  hooked.Flags |= CF_ENABLEHOOK;
                  templated.Flags |= CF_ENABLETEMPLATE;
                  int opened = 0;
                  for (CHOOSEFONT* c : {&wrongSize, &noFont, &hooked, &templated}) opened += ChooseFont(c);
                  opened += ChooseFont(nullptr);
                  // Adds up all five results; only if each call returned 0 is the sum 0.
                  return opened;
              }),
              0);
}

}  // namespace

namespace {

// Opened, used and closed, the dialog leaves no window, font, context or timer behind.
TEST(FontDialog, LeavesNothingBehind) {
    // Both ends are tried, since OK and Cancel can release things along different paths.
    for (const char* end : {"key ESCAPE", "key RETURN"}) {
        PlatformRun run = screen();
        // Static, so that the task's lambda can fill them without a capture; each pass overwrites
        // both.
        static win16::ResourceCounts before, after;
        run.script = Script::Builder()
                         .at(10, "key ALT+G")
                         .at(20, "type 36")
                         .at(30, "wheel 60 100 down 2")
                         .at(40, "key ALT+S")
                         .at(50, "key DOWN")
                         .at(60, end)
                         .build();
        EXPECT_EQ(run.run([] {
                      // Counted inside the task, directly around the call, so what the platform
                      // itself creates and frees at start and end does not enter the comparison.
                      before = win16::Platform::current().counts();
                      runChooseFont(font("DejaVu Sans", -32));
                      after = win16::Platform::current().counts();
                      return 0;
                  }),
                  0);
        // The counts must be equal, so one object too few, freed without being the dialog's own,
        // fails as well as one left over.
        EXPECT_EQ(after, before) << end;
    }
}

}  // namespace
