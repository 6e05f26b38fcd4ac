// The single-line edit control driven by keys and the mouse: typing, the caret keys, the
// selection, masking, the length limit, the width limit without ES_AUTOHSCROLL, and the
// notifications its parent gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/notice_parent.h"
#include "support/platform_run.h"
#include "win16/task/platform.h"

using namespace tivoran::test;
using win16::Script;
using win16::ScriptHost;

namespace {

// Each test builds a script of timed input commands and checks, gives it to a PlatformRun and then
// runs runField, which makes the field and sits in the message loop while the script plays. A
// check stands a little later than the command it judges. The checks reach the field through the
// global handle `edit` and read it back with ordinary window calls, so they see what a program
// would see. What the parent was told gathers in `notices`, which keeps growing during a run, so a
// test that wants only the new ones clears it first.
constexpr int kEditId = 7;
// The script is built before the window exists, so its checks cannot capture the handle; they read
// it here once runField has stored it.
HWND edit;

// A parent at (10, 10) with one edit field at (10, 10) in it, `width` pixels wide, focused;
// then the ordinary message loop until the script is done.
int runField(DWORD style, int width, const char* text = "") {
    HWND parent = createNoticeParent();
    // The border counts in `width`: of 60 pixels, 58 are left for the client area.
    edit = CreateWindowEx(0, "Edit", text, WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10, width, 20, parent,
                          HMENU(WORD(kEditId)), HINSTANCE{}, nullptr);
    // Typed keys go to the window that has the focus, so without this the "type" and "key"
    // commands would miss the field.
    SetFocus(edit);
    return runMessageLoop();
}

// Reads the text the field holds, which in a password field is the letters and not the masks. The
// buffer takes 255 characters and the terminator; a longer text would come back cut.
std::string fieldText() {
    char text[256] = {};
    GetWindowText(edit, text, sizeof text);
    return text;
}

// EM_GETSEL gives the start in the low word and the end in the high word, the layout
// MAKELONG(from, to) makes. Equal halves mean a bare caret, so MAKELONG(8, 8) is the caret behind
// the eighth character.
DWORD selection() { return DWORD(SendMessage(edit, EM_GETSEL, 0, 0)); }

// Screen x of the pixel column `x` of the field's client area; its client area starts one
// pixel inside the border.
int screenX(int x) { return kParentX + 10 + 1 + x; }
// The field is 20 pixels high, so 10 below its top is the middle of the text line.
int screenY() { return kParentY + 10 + 10; }

// Wide enough to leave room to the right of a 200 pixel field, where a drag can end outside it.
PlatformRun screen() {
    PlatformRun run;
    run.options.width = 320;
    run.options.height = 120;
    return run;
}

// One command and what must hold right after it: the whole text and the selection, whose start is
// never above its end, whichever way it was made.
struct Step {
    const char* command;
    const char* text;
    int selFrom, selTo;
};

struct KeySequence {
    const char* name;
    std::vector<Step> steps;
};

class EditKeysTest : public ::testing::TestWithParam<KeySequence> {};

// The steps build on each other: the field starts empty and carries its text and caret along, so
// one wrong step can make the later ones fail too. The commands fall on 10, 21, 32 and so on, each
// checked one tick later, at 11, 22, 33.
TEST_P(EditKeysTest, TextAndSelectionAfterEachKey) {
    const std::vector<Step>& steps = GetParam().steps;
    PlatformRun run = screen();
    Script::Builder script;
    std::uint64_t t = 0;
    for (const Step& s : steps) {
        script.at(t += 10, s.command);
        // The step is copied into the check, since the check runs long after this loop has ended.
        script.at(t += 1, [s](ScriptHost&) {
            EXPECT_EQ(fieldText(), s.text) << "after " << s.command;
            EXPECT_EQ(selection(), DWORD(MAKELONG(s.selFrom, s.selTo))) << "after " << s.command;
        });
    }
    run.script = script.build();
    EXPECT_EQ(run.run([] { return runField(ES_AUTOHSCROLL, 200); }), 3);
}

// The first sequence also presses keys with nothing left to do: DELETE at the end, BACK and LEFT
// at the start, RIGHT at the end. In the second, typing p over 3 to 5 of "hello" leaves "hel" and
// p, and a plain RIGHT or LEFT drops a selection to its end or its start instead of moving on from
// there. In the third the anchor stays at 2 while the caret goes to 1, 0 and back to 1, so BACK
// removes only the b.
INSTANTIATE_TEST_SUITE_P(
    Sequences, EditKeysTest,
    ::testing::Values(
        KeySequence{"moving and deleting", {{"type abc", "abc", 3, 3}, {"key LEFT", "abc", 2, 2}, {"key BACK", "ac", 1, 1},
                          {"key DELETE", "a", 1, 1}, {"key DELETE", "a", 1, 1}, {"key HOME", "a", 0, 0},
                          {"key BACK", "a", 0, 0}, {"key LEFT", "a", 0, 0}, {"type x", "xa", 1, 1},
                          {"key END", "xa", 2, 2}, {"key RIGHT", "xa", 2, 2}}},
        KeySequence{"selecting with shift and typing over it", {{"type hello", "hello", 5, 5}, {"key SHIFT+LEFT", "hello", 4, 5},
                          {"key SHIFT+LEFT", "hello", 3, 5}, {"type p", "help", 4, 4},
                          {"key SHIFT+HOME", "help", 0, 4}, {"key RIGHT", "help", 4, 4},
                          {"key SHIFT+HOME", "help", 0, 4}, {"key LEFT", "help", 0, 0},
                          {"key SHIFT+END", "help", 0, 4}, {"key DELETE", "", 0, 0}}},
        KeySequence{"a selection shrunk from its end", {{"type ab", "ab", 2, 2}, {"key SHIFT+LEFT", "ab", 1, 2}, {"key SHIFT+LEFT", "ab", 0, 2},
                          {"key SHIFT+RIGHT", "ab", 1, 2}, {"key BACK", "a", 1, 1}}}),
    tivoran::test::NamedCase());

// The lists are compared whole, so one notice too many fails as surely as a wrong order. Setting
// the text from the program gives the same pair as typing, while BACK at the start of the text
// gives none, because the text stays as it was.
TEST(EditControl, TypingNotifiesTheParentWithUpdateThenChange) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, "type a")
                     .at(11, [](ScriptHost&) {
                         // The parent is told the sender's handle, which is known only now that
                         // the field exists.
                         WORD from = edit.value;
                         EXPECT_EQ(notices, (std::vector<Notice>{{kEditId, EN_UPDATE, from}, {kEditId, EN_CHANGE, from}}));
                         notices.clear();
                         SetWindowText(edit, "xyz");
                         EXPECT_EQ(notices, (std::vector<Notice>{{kEditId, EN_UPDATE, from}, {kEditId, EN_CHANGE, from}}));
                         notices.clear();
                     })
                     .at(20, "key HOME")
                     .at(30, "key BACK")
                     .at(31, [](ScriptHost&) { EXPECT_TRUE(notices.empty()) << "nothing changed"; })
                     .build();
    EXPECT_EQ(run.run([] { return runField(0, 200); }), 3);
}

// With a limit of 3, a, b and c go in and d is refused with EN_MAXTEXT as the last notice.
// SHIFT+LEFT then selects the c, and z takes its place: 3 less 1 plus 1 is still 3.
TEST(EditControl, TheLimitRefusesCharactersAndSaysSo) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) { SendMessage(edit, EM_LIMITTEXT, 3, 0); })
                     .at(20, "type abcd")
                     .at(21, [](ScriptHost&) {
                         EXPECT_EQ(fieldText(), "abc");
                         EXPECT_EQ(notices.back().code, EN_MAXTEXT);
                     })
                     .at(30, "key SHIFT+LEFT")
                     .at(40, "type z")  // over a selection, it fits again
                     .at(41, [](ScriptHost&) { EXPECT_EQ(fieldText(), "abz"); })
                     .at(50, [](ScriptHost&) {
                         // These are 21 characters against a limit of 3, and all of them stay:
                         // SetWindowText does not go by the limit.
                         SetWindowText(edit, "longer than the limit");
                         EXPECT_EQ(fieldText(), "longer than the limit") << "the limit is the typist's";
                     })
                     .build();
    EXPECT_EQ(run.run([] { return runField(ES_AUTOHSCROLL, 200); }), 3);
}

// How many W fit depends on the font, so the test takes the count from the field and only asks
// that it is between 1 and 11. Everything after compares with that first result.
TEST(EditControl, WithoutAutoHScrollNoMoreGoesInThanFitsTheWidth) {
    PlatformRun run = screen();
    // Static, so that the checks, which capture nothing, can pass the fitted text from one to the
    // next. The check at 11 fills it before the others read it.
    static std::string fitted;
    run.script = Script::Builder()
                     .at(10, "type WWWWWWWWWWWW")
                     .at(11, [](ScriptHost&) {
                         fitted = fieldText();
                         EXPECT_GT(fitted.size(), 0u);
                         EXPECT_LT(fitted.size(), 12u);
                         HDC hdc = GetDC(edit);
                         // GetTextExtent packs the width in the low word and the height in the
                         // high word. The client area starts at 0, so its right edge is also its
                         // width.
                         int width = LOWORD(GetTextExtent(hdc, fitted.c_str(), int(fitted.size())));
                         RECT client;
                         GetClientRect(edit, &client);
                         ReleaseDC(edit, hdc);
                         EXPECT_LE(width, client.right) << "what went in fits";
                         EXPECT_EQ(notices.back().code, EN_MAXTEXT);
                     })
                     .at(20, "key HOME")
                     .at(30, "type W")
                     .at(31, [](ScriptHost&) { EXPECT_EQ(fieldText(), fitted) << "not in front either"; })
                     .at(40, "key BACK")
                     .at(50, "key END")
                     .at(60, "key BACK")
                     .at(70, "type i")
                     .at(71, [](ScriptHost&) {
                         // BACK at 40 finds the caret at the start and removes nothing. After END,
                         // the BACK at 60 takes off the last W, and i fits into the room it
                         // leaves: "WWW" would become "WWi".
                         EXPECT_EQ(fieldText(), fitted.substr(0, fitted.size() - 1) + "i") << "a narrower letter does";
                     })
                     .build();
    EXPECT_EQ(run.run([] { return runField(0, 60); }), 3);
}

// Same width and same input as the test before; the style alone makes the difference between a cut
// text and all twelve letters.
TEST(EditControl, WithAutoHScrollTheTextGoesOnPastTheWidth) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, "type WWWWWWWWWWWW")
                     .at(11, [](ScriptHost&) { EXPECT_EQ(fieldText(), "WWWWWWWWWWWW"); })
                     .build();
    EXPECT_EQ(run.run([] { return runField(ES_AUTOHSCROLL, 60); }), 3);
}

// The i is narrow and the W wide, so if the real letters had any part in the drawing, the two
// pictures would differ. The text itself must still read back unmasked.
TEST(EditControl, APasswordFieldKeepsTheTextAndShowsMasks) {
    PlatformRun run = screen();
    static std::vector<std::uint32_t> shown;
    // Collects a block of 88 by 16 pixels from inside the field, keeping clear of the border, and
    // not just one row.
    auto row = [](ScriptHost& host) {
        std::vector<std::uint32_t> pixels;
        for (int y = kParentY + 12; y < kParentY + 28; ++y)
            for (int x = kParentX + 12; x < kParentX + 100; ++x) pixels.push_back(host.screen().at(x, y));
        return pixels;
    };
    run.script = Script::Builder()
                     .at(10, "type iii")
                     .at(11, [&](ScriptHost& host) {
                         EXPECT_EQ(fieldText(), "iii");
                         shown = row(host);
                         // Emptied first, so that WWW starts at the same place as iii did.
                         SetWindowText(edit, "");
                     })
                     .at(20, "type WWW")
                     .at(21, [&](ScriptHost& host) {
                         EXPECT_EQ(fieldText(), "WWW");
                         EXPECT_EQ(row(host), shown) << "three masks either way";
                         // The window tree, too, gives the masks in place of the text.
                         EXPECT_NE(host.windowTree().find("Edit id=7 \"***\""), std::string::npos);
                     })
                     .build();
    EXPECT_EQ(run.run([] { return runField(ES_PASSWORD, 200); }), 3);
}

// "Maustext" has 8 characters. A click behind the text puts the caret at 8, one on its first pixel
// at 0. The drag starts 2 pixels in, still nearer to 0 than to 1, and ends at column 250 beyond
// the 200 pixel field, which takes the selection to 8.
TEST(EditControl, TheMouseSetsTheCaretAndDragsTheSelection) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, "click " + std::to_string(screenX(150)) + " " + std::to_string(screenY()))
                     .at(11, [](ScriptHost&) { EXPECT_EQ(selection(), DWORD(MAKELONG(8, 8))) << "past the end"; })
                     .at(20, "click " + std::to_string(screenX(0)) + " " + std::to_string(screenY()))
                     .at(21, [](ScriptHost&) { EXPECT_EQ(selection(), DWORD(MAKELONG(0, 0))); })
                     .at(30, "down " + std::to_string(screenX(2)) + " " + std::to_string(screenY()))
                     .at(40, "move " + std::to_string(screenX(250)) + " " + std::to_string(screenY()))
                     .at(50, "up " + std::to_string(screenX(250)) + " " + std::to_string(screenY()))
                     .at(51, [](ScriptHost&) {
                         EXPECT_EQ(selection(), DWORD(MAKELONG(0, 8))) << "dragged beyond the end";
                         // The field holds the capture while the button is down to follow the
                         // mouse outside; a capture left behind would keep later clicks from other
                         // windows.
                         EXPECT_FALSE(GetCapture());
                     })
                     .at(60, "type x")
                     .at(61, [](ScriptHost&) { EXPECT_EQ(fieldText(), "x"); })
                     .at(70, "dblclick " + std::to_string(screenX(0)) + " " + std::to_string(screenY()))
                     .at(71, [](ScriptHost&) {
                         SetWindowText(edit, "eins zwei");
                         // The caret goes behind the 9 characters first, so the double click has
                         // to make the selection 0 to 4 itself: "eins" without the space.
                         SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(9, 9));
                     })
                     .at(80, "dblclick " + std::to_string(screenX(1)) + " " + std::to_string(screenY()))
                     .at(81, [](ScriptHost&) { EXPECT_EQ(selection(), DWORD(MAKELONG(0, 4))) << "a double click takes the word"; })
                     .build();
    EXPECT_EQ(run.run([] { return runField(0, 200, "Maustext"); }), 3);
}

// "keydown" leaves Shift held until "keyup", so the click comes with Shift down. Behind the text a
// plain click would give 8 and 8; 0 to 8 shows that the anchor stayed at 0 where HOME had put the
// caret.
TEST(EditControl, ShiftAndAClickExtendTheSelection) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(20, "keydown SHIFT+HOME")
                     .at(30, "click " + std::to_string(screenX(150)) + " " + std::to_string(screenY()))
                     .at(40, "keyup SHIFT+HOME")
                     .at(41, [](ScriptHost&) { EXPECT_EQ(selection(), DWORD(MAKELONG(0, 8))); })
                     .build();
    EXPECT_EQ(run.run([] { return runField(0, 200, "Maustext"); }), 3);
}

// Disabling takes the focus away at once, so the keys have no field to go to. The click must not
// bring it back either; who else holds the focus afterwards is left open.
TEST(EditControl, ADisabledFieldTakesNeitherKeysNorClicks) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         EnableWindow(edit, FALSE);
                         EXPECT_FALSE(GetFocus());
                     })
                     .at(20, "type abc")
                     .at(30, "click " + std::to_string(screenX(5)) + " " + std::to_string(screenY()))
                     .at(31, [](ScriptHost&) {
                         EXPECT_EQ(fieldText(), "fest");
                         EXPECT_NE(GetFocus(), edit);
                     })
                     .build();
    EXPECT_EQ(run.run([] { return runField(0, 200, "fest"); }), 3);
}

}  // namespace
