// What the configuration dialog looks like, pixel by pixel where it matters: the Windows 3.1
// colours of frame, caption and face, the system-menu box, the default button's thicker
// outline that follows the focus, the pressed, focused and disabled looks, the selection.
#include <gtest/gtest.h>

#include "support/saver_dialogs.h"
#include "support/saver_run.h"

using namespace tivoran::test;
using win16::Point;
using win16::Rect;
using win16::Script;
using win16::ScriptHost;

namespace {

// Colours are 0xRRGGBB, as the screen returns them. The inverted one is the face with its bits
// turned round: 0xFF - 0xC0 = 0x3F in each channel.
constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kFace = 0xC0C0C0, kShadow = 0x808080,
                        kNavy = 0x000080, kInverted = 0x3F3F3F;
// Ids by which the layout is asked for a control's rectangle.
constexpr int kInterval = 101, kProtection = 108, kSetPassword = 109;

// Worked out on the first call and kept, so references to its window rectangle stay valid to the
// end of the program. The rectangles are in screen coordinates and describe the dialog where it
// opens; they do not follow a dialog that has been moved.
const DialogLayout& configLayout() {
    static const DialogLayout layout = dialogLayout(2003);
    return layout;
}

// With /c the saver shows the configuration dialog, whose pixels the steps then read from the
// host's screen.
struct ConfigRun : SaverRun {
    ConfigRun() { commandLine = "/c"; }
};

std::uint32_t pixel(ScriptHost& host, int x, int y) { return host.screen().at(x, y); }

// Counts exact matches of the colour. The right and bottom edges are outside, as with Windows
// rectangles, so a 2 by 3 rectangle looks at 6 pixels.
int count(ScriptHost& host, const Rect& r, std::uint32_t color) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += pixel(host, x, y) == color;
    return n;
}

// The darkest red, green or blue value in the rectangle: 0 where black text is.
std::uint32_t darkest(ScriptHost& host, const Rect& r) {
    // Begins at the brightest value, which is also the answer for an empty rectangle. The three
    // channels are compared separately, so navy 0x000080 gives 0 just as black does, while the
    // shadow grey 0x808080 gives 0x80.
    std::uint32_t least = 0xFF;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            std::uint32_t p = pixel(host, x, y);
            least = std::min({least, p >> 16, (p >> 8) & 0xFF, p & 0xFF});
        }
    return least;
}

// Takes the same amount off each side, so with by = 4 a button 60 wide leaves 52. This keeps black
// outlines out of measurements meant for the text inside.
Rect inset(const Rect& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

TEST(DialogLook, FrameCaptionAndFaceHaveTheWindows31Colours) {
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, [](ScriptHost& host) {
                         const Rect& w = configLayout().window;
                         // A row well below the caption, so that going right from the left edge
                         // crosses only the frame: one black pixel, three navy, one black.
                         int y = w.top + 60;
                         EXPECT_EQ(pixel(host, w.left, y), kBlack);
                         for (int x = w.left + 1; x < w.left + 4; ++x) EXPECT_EQ(pixel(host, x, y), kNavy) << "the frame";
                         EXPECT_EQ(pixel(host, w.left + 4, y), kBlack);
                         EXPECT_EQ(pixel(host, w.right - 1, y), kBlack);
                         EXPECT_EQ(pixel(host, w.left + 60, w.top + 8), kNavy) << "the active caption";
                         // Starts to the right of the system-menu box, whose edge is at left + 23,
                         // and stays between the frame and the line under the caption.
                         Rect title{w.left + 30, w.top + 5, w.right - 10, w.top + 23};
                         // Only a lower bound, so the test does not depend on the exact shapes of
                         // the letters.
                         EXPECT_GT(count(host, title, kWhite), 40) << "white caption text";
                         EXPECT_EQ(pixel(host, w.left + 60, w.top + 23), kBlack) << "the line under the caption";
                         EXPECT_EQ(pixel(host, w.left + 6, w.top + 6), kFace) << "the system-menu box";
                         EXPECT_EQ(pixel(host, w.left + 14, w.top + 14), kWhite) << "its bar";
                         EXPECT_EQ(pixel(host, w.left + 23, w.top + 10), kBlack) << "the box's right edge";
                         EXPECT_EQ(pixel(host, w.left + 20, w.bottom - 80), kFace) << "the grey face";
                         Rect field = configLayout().item(kInterval);
                         EXPECT_EQ(pixel(host, field.left, field.top + 5), kBlack) << "the field's border";
                         // Close to the right end of the field, beyond the selected text, where
                         // its own white background shows.
                         EXPECT_EQ(pixel(host, field.right - 3, field.top + 5), kWhite) << "the field";
                         // The inset leaves out the black border. The navy is the background of
                         // the selection, present because the field has the focus when the dialog
                         // opens.
                         EXPECT_GT(count(host, inset(field, 1), kNavy), 20) << "its text selected";
                     })
                     .at(20, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

// The rows at the top of a push button: its outline, one or two pixels black, then the white
// of its raised face.
void expectOutline(ScriptHost& host, int id, bool thick) {
    Rect r = configLayout().item(id);
    // The middle column is far from the rounded corners, so the rows found there are the straight
    // parts of the outline.
    int x = (r.left + r.right) / 2;
    EXPECT_EQ(pixel(host, x, r.top), kBlack) << id;
    EXPECT_EQ(pixel(host, x, r.top + 1), thick ? kBlack : kWhite) << id;
    // White in both cases: with the thin outline the light edge begins one row higher, but it
    // still covers this row.
    EXPECT_EQ(pixel(host, x, r.top + 2), kWhite) << id;
    EXPECT_EQ(pixel(host, x, r.bottom - 1), kBlack) << id;
    // The shadow lies directly inside the outline. A thin outline fills only bottom - 1, which
    // puts the shadow at bottom - 2; a thick one fills bottom - 2 as well and moves it to bottom -
    // 3.
    EXPECT_EQ(pixel(host, x, r.bottom - (thick ? 3 : 2)), kShadow) << id;
    EXPECT_EQ(pixel(host, r.left, r.top), kFace) << "the outline's corners are round: " << id;
}

// The buttons are compared before and after the focus moves: two Tabs go from the field over OK to
// Abbruch, and two steps back return to the field, where OK is drawn as the default again.
TEST(DialogLook, TheDefaultButtonHasTheThickerOutlineWhichFollowsTheFocus) {
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, [](ScriptHost& host) {
                         expectOutline(host, IDOK, true);
                         expectOutline(host, IDCANCEL, false);
                     })
                     .at(20, "key TAB")
                     .at(30, "key TAB")
                     .at(40, [](ScriptHost& host) {
                         expectOutline(host, IDOK, false);
                         expectOutline(host, IDCANCEL, true);
                     })
                     .at(50, "key SHIFT+TAB")
                     .at(60, "key SHIFT+TAB")
                     .at(70, [](ScriptHost& host) { expectOutline(host, IDOK, true); })
                     .at(80, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

TEST(DialogLook, AButtonHeldDownLooksPushedInAndReleasedBesideItDoesNothing) {
    ConfigRun run;
    Rect cancel = configLayout().item(IDCANCEL);
    // The layout is available before the run starts, so the mouse commands can be put together
    // from it here.
    Point centre{(cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2};
    run.script = Script::Builder()
                     .at(10, at(centre, "down"))
                     .at(20, [](ScriptHost& host) {
                         Rect r = configLayout().item(IDCANCEL);
                         int x = (r.left + r.right) / 2;
                         // On a raised button this row is white, so shadow here can only come from
                         // the pushed-in look.
                         EXPECT_EQ(pixel(host, x, r.top + 2), kShadow) << "the shadow at the top";
                         // With the thick outline a raised button has its shadow in this row;
                         // pushed in, it shows the plain face.
                         EXPECT_EQ(pixel(host, x, r.bottom - 3), kFace) << "none at the bottom";
                     })
                     .at(30, at({centre.x, cancel.bottom + 30}, "move"))
                     .at(40, [](ScriptHost& host) { expectOutline(host, IDCANCEL, true); })
                     .at(50, at({centre.x, cancel.bottom + 30}, "up"))
                     .at(60, [](ScriptHost& host) {
                         // The pointer was 30 pixels below the button at the release. The button
                         // had already sprung up when the pointer left it, and it keeps the thick
                         // outline because it still has the focus.
                         EXPECT_TRUE(activeDialog(kConfigCaption)) << "no click";
                         expectOutline(host, IDCANCEL, true);
                     })
                     .at(70, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

TEST(DialogLook, TheFocusIsADottedRectangleAroundTheText) {
    ConfigRun run;
    // Static so that the two lambdas, which capture nothing, can share it: the first stores the
    // count without the focus, the second compares with it.
    static int before;
    run.script = Script::Builder()
                     .at(10, [](ScriptHost& host) { before = count(host, configLayout().item(kProtection), kInverted); })
                     .at(20, "key SHIFT+TAB")
                     .at(30, [](ScriptHost& host) {
                         Rect box = configLayout().item(kProtection);
                         // Only the increase is measured, because the control may hold pixels of
                         // this colour without the focus too. Shift+Tab from the field reaches the
                         // check box directly, as the password button is disabled.
                         EXPECT_GT(count(host, box, kInverted) - before, 40);
                         // Along the top edge of the rectangle every other pixel is a dot.
                         for (int y = box.top; y < box.bottom; ++y) {
                             int dots = 0, alternations = 0;
                             // Stops one pixel before the right edge because each round also looks
                             // at x + 1.
                             for (int x = box.left + 20; x < box.right - 1; ++x) {
                                 dots += pixel(host, x, y) == kInverted;
                                 // Counts the changes between dot and gap. Thirty separate dots
                                 // give about 60 changes, while an unbroken line of 30 would give
                                 // no more than 2.
                                 alternations += (pixel(host, x, y) == kInverted) != (pixel(host, x + 1, y) == kInverted);
                             }
                             // The first row with enough dots is taken as the top edge and is the
                             // only one judged. The limit allows for changes lost at the two ends:
                             // 30 dots need more than 56.
                             if (dots > 20) {
                                 EXPECT_GT(alternations, 2 * dots - 4) << "row " << y;
                                 return;
                             }
                         }
                         // Reached only if no row had more than 20 dots, so a missing focus
                         // rectangle fails instead of passing unnoticed.
                         ADD_FAILURE() << "no dotted line";
                     })
                     .at(40, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

TEST(DialogLook, ADisabledButtonHasGreyTextAndAnEnabledOneBlack) {
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, [](ScriptHost& host) {
                         // The inset removes the button's black outline, which would otherwise
                         // give 0 whatever the text looks like. Grey text at 0x80 stays above the
                         // limit.
                         EXPECT_GE(darkest(host, inset(configLayout().item(kSetPassword), 4)), 0x70u);
                     })
                     .at(20, "key ALT+K")
                     .at(30, [](ScriptHost& host) {
                         // Alt+K has enabled the button, and its text must now contain something
                         // much darker. The gap between 0x40 and 0x70 keeps the two looks clearly
                         // apart.
                         EXPECT_LT(darkest(host, inset(configLayout().item(kSetPassword), 4)), 0x40u);
                     })
                     .at(40, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

TEST(DialogLook, AnInactiveDialogHasAWhiteCaptionAndTheMenuBoxShowsWhenItIsDown) {
    ConfigRun run;
    run.script = Script::Builder()
                     .at(10, "key ALT+SPACE")
                     .at(20, [](ScriptHost& host) {
                         const Rect& w = configLayout().window;
                         // The same pixel is the face colour 0xC0C0C0 while the menu is closed and
                         // turns into 0x3F3F3F while it is down.
                         EXPECT_EQ(pixel(host, w.left + 6, w.top + 6), kInverted) << "the box, inverted";
                         EXPECT_EQ(pixel(host, w.left + 60, w.top + 8), kNavy) << "still active";
                     })
                     .at(30, "key ESCAPE")
                     .at(40, "key ALT+I")
                     .at(50, [](ScriptHost& host) {
                         const Rect& w = configLayout().window;
                         EXPECT_EQ(pixel(host, w.left + 6, w.top + 6), kFace);
                         // The information box has taken the activation, but the configuration
                         // dialog has not moved, so its stored layout still gives the right
                         // pixels.
                         EXPECT_EQ(pixel(host, w.left + 60, w.top + 8), kWhite) << "the inactive caption";
                         EXPECT_EQ(pixel(host, w.left + 2, w.top + 60), kWhite) << "the inactive frame";
                     })
                     .at(60, "key ESCAPE")
                     .at(70, [](ScriptHost& host) {
                         const Rect& w = configLayout().window;
                         // The Escape before this closed only the information box; the one after
                         // it closes the configuration dialog.
                         EXPECT_EQ(pixel(host, w.left + 60, w.top + 8), kNavy) << "active again";
                     })
                     .at(80, "key ESCAPE")
                     .build();
    EXPECT_EQ(run.run(), 1);
}

}  // namespace
