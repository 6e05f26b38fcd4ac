// The combo box, simple (an edit field over its list) and drop-down (a field and a list that
// opens below it), driven by keys and the mouse, with what its parent receives; and its messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/notice_parent.h"
#include "support/platform_run.h"
#include "win16/task/platform.h"
#include "win16/user/dialog_manager.h"

using namespace tivoran::test;
using win16::Script;
using win16::ScriptHost;

namespace {

constexpr int kComboId = 6;
// Deliberately out of order, so that the positions the tests expect come out only if CBS_SORT
// works.
const char* const kFruit[] = {"Kiwi", "Apfel", "Birne", "Banane", "Cola", "Dattel", "Erdbeere", "Feige"};
// Set by runCombo, or left from an earlier run; the script's steps read it while the message loop
// is running.
HWND combo;

PlatformRun screen() { return PlatformRun(320, 160); }

// Positions are computed from the system font's height and not written as numbers, so the tests
// hold for whatever height the font has.
int itemHeight() { return systemFontHeight(); }

// The field's height: the font's and three pixels above and below.
int fieldHeight() { return itemHeight() + 6; }

// A combo box at (10, 10) in the parent, (20, 20) on the screen, 120 wide, with room for the
// field and four items below it, sorted.
int runCombo(DWORD kind, bool focused) {
    HWND parent = createNoticeParent();
    // The 2 extra pixels are the list's border, one line above the items and one below; expand()
    // steps over the upper one.
    combo = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_SORT | kind, 10, 10, 120,
                           fieldHeight() + 2 + 4 * itemHeight(), parent, HMENU(WORD(kComboId)), HINSTANCE{}, nullptr);
    // The items go in before the message loop starts, so no input meets a half-filled list.
    for (const char* f : kFruit) SendMessage(combo, CB_ADDSTRING, 0, LPARAM(f));
    if (focused) SetFocus(combo);
    return runMessageLoop();
}

// "{N}": the screen y of the middle of the list's row N.
std::string expand(std::string command) {
    std::size_t open;
    while ((open = command.find('{')) != std::string::npos) {
        std::size_t close = command.find('}', open);
        int row = std::stoi(command.substr(open + 1, close - open - 1));
        int y = 20 + fieldHeight() + 1 + row * itemHeight() + itemHeight() / 2;
        command.replace(open, close - open + 1, std::to_string(y));
    }
    return command;
}

// The combo box's own window text is the text of its field, whether typed or taken from the
// selection.
std::string comboText() {
    char text[64] = {};
    GetWindowText(combo, text, sizeof text);
    return text;
}

struct ComboCase {
    const char* name;
    DWORD kind;
    // With the focus set beforehand a row lists just what its input causes; without it the first
    // click brings the focus, and the row begins with CBN_SETFOCUS.
    bool focused;
    std::vector<const char*> input;  // one command every 600 ms
    std::vector<int> notices;
    // Position in the sorted list, or -1 for no selection.
    int selection;
    const char* text;
    bool dropped = false;
};

void PrintTo(const ComboCase& c, std::ostream* os) { *os << c.name; }

class ComboBoxInputTest : public ::testing::TestWithParam<ComboCase> {};

TEST_P(ComboBoxInputTest, ParentNoticesSelectionAndText) {
    const ComboCase& c = GetParam();
    PlatformRun run = screen();
    Script::Builder script;
    std::vector<std::string> input;
    for (const char* command : c.input) input.push_back(expand(command));
    // The check comes 600 ms after the time addSpaced returns, so the last command has had its
    // full effect.
    script.at(addSpaced(script, input, 600) + 600, [c](ScriptHost&) {
        EXPECT_EQ(noticeCodes(combo), c.notices) << c.name;
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), c.selection) << c.name;
        EXPECT_EQ(comboText(), c.text) << c.name;
        EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), c.dropped) << c.name;
    });
    run.script = script.build();
    EXPECT_EQ(run.run([c] { return runCombo(c.kind, c.focused); }), 3);
}

// Sorted: Apfel Banane Birne Cola Dattel Erdbeere Feige Kiwi.
constexpr int kEdit[] = {CBN_EDITUPDATE, CBN_EDITCHANGE};

// Each typed character gives CBN_EDITUPDATE and then CBN_EDITCHANGE, but no CBN_SELCHANGE, though
// the list follows: "B" finds Banane at 1, "Bi" finds Birne at 2. In "bx" the x finds nothing and
// 1 stays, so the selection and the text differ. Three times down and once up goes from -1 over 0,
// 1 and 2 back to 1, with a notice for each step.
INSTANTIATE_TEST_SUITE_P(
    Simple, ComboBoxInputTest,
    ::testing::Values(
        ComboCase{"typing selects the first item it starts", CBS_SIMPLE, true, {"type Bi"},
                  {kEdit[0], kEdit[1], kEdit[0], kEdit[1]}, 2, "Bi"},
        ComboCase{"typing what no item starts keeps the last match", CBS_SIMPLE, true, {"type bx"},
                  {kEdit[0], kEdit[1], kEdit[0], kEdit[1]}, 1, "bx"},
        ComboCase{"up and down in the field move the list", CBS_SIMPLE, true, {"key DOWN", "key DOWN", "key DOWN", "key UP"},
                  {CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}, 1, "Banane"},
        ComboCase{"a click in the list", CBS_SIMPLE, true, {"click 50 {2}"}, {CBN_SELCHANGE}, 2, "Birne"},
        ComboCase{"a double click in the list", CBS_SIMPLE, true, {"dblclick 50 {1}"}, {CBN_SELCHANGE, CBN_DBLCLK}, 1,
                  "Banane"},
        ComboCase{"the focus comes with a click in the list", CBS_SIMPLE, false, {"click 50 {3}"},
                  {CBN_SETFOCUS, CBN_SELCHANGE}, 3, "Cola"},
        ComboCase{"the wheel scrolls the list, not the selection", CBS_SIMPLE, true, {"wheel 50 {1} down 1"}, {}, -1, ""}),
    NamedCase());

// The first row is the one that leaves the list open, hence its final true. While dragging, the
// selection follows the mouse over rows 0, 1 and 3, which gives three CBN_SELCHANGE before the
// closing. The click at (250, 80) is outside, as the box ends at 140 across. ALT+DOWN opens
// without selecting, so the next DOWN goes from -1 to 0. F4 opens and closes in turn.
INSTANTIATE_TEST_SUITE_P(
    DropDownList, ComboBoxInputTest,
    ::testing::Values(
        ComboCase{"a click on the field drops the list", CBS_DROPDOWNLIST, false, {"click 50 25"},
                  {CBN_SETFOCUS, CBN_DROPDOWN}, -1, "", true},
        ComboCase{"an item picked closes it", CBS_DROPDOWNLIST, false, {"click 50 25", "click 50 {2}"},
                  {CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_CLOSEUP}, 2, "Birne"},
        ComboCase{"dragging down the list picks where it is let go", CBS_DROPDOWNLIST, false,
                  {"click 50 25", "down 50 {0}", "move 50 {1}", "up 50 {3}"},
                  {CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, CBN_CLOSEUP}, 3, "Cola"},
        ComboCase{"a click elsewhere closes it unchanged", CBS_DROPDOWNLIST, false, {"click 50 25", "click 250 80"},
                  {CBN_SETFOCUS, CBN_DROPDOWN, CBN_CLOSEUP}, -1, ""},
        ComboCase{"keys without the list", CBS_DROPDOWNLIST, true, {"key DOWN", "key DOWN", "type k"},
                  {CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}, 7, "Kiwi"},
        ComboCase{"alt down, down, return", CBS_DROPDOWNLIST, true, {"key ALT+DOWN", "key DOWN", "key RETURN"},
                  {CBN_DROPDOWN, CBN_SELCHANGE, CBN_CLOSEUP}, 0, "Apfel"},
        ComboCase{"F4 opens and escape closes", CBS_DROPDOWNLIST, true, {"key F4", "key ESCAPE", "key F4", "key F4"},
                  {CBN_DROPDOWN, CBN_CLOSEUP, CBN_DROPDOWN, CBN_CLOSEUP}, -1, ""}),
    NamedCase());

// The pointer goes out as LPARAM in both directions: for CB_GETLBTEXT the control writes through
// it, so the caller must pass a writable buffer despite the const.
LRESULT send(UINT message, WPARAM wParam = 0, const char* text = nullptr) {
    return SendMessage(combo, message, wParam, LPARAM(text));
}

// The steps build on one another and cannot be reordered: Ananas moves the other items up by one,
// the searches count on that, and CB_RESETCONTENT leaves the empty field that the typing at 20 ms
// needs.
TEST(ComboBox, Messages) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         EXPECT_EQ(send(CB_GETCOUNT), 8);
                         // The result is the place the item was sorted into. From here on the list
                         // reads Ananas 0, Apfel 1, Banane 2, Birne 3, Cola 4, Dattel 5.
                         EXPECT_EQ(send(CB_ADDSTRING, 0, "Ananas"), 0) << "sorted";
                         char text[32] = {};
                         // The result is the length without the terminating zero.
                         EXPECT_EQ(send(CB_GETLBTEXT, 0, text), 6);
                         EXPECT_STREQ(text, "Ananas");
                         EXPECT_EQ(send(CB_GETLBTEXTLEN, 1), 5);
                         // There are nine items, so 40 is out of range and gives CB_ERR.
                         EXPECT_EQ(send(CB_GETLBTEXT, 40, text), CB_ERR);
                         EXPECT_EQ(send(CB_SETCURSEL, 3), 3);
                         EXPECT_EQ(comboText(), "Birne") << "the field shows the selection";
                         // A start of -1 searches from the top. The match ignores case and takes
                         // the first item with that beginning, so Banane at 2 is found although
                         // Birne at 3 is selected.
                         EXPECT_EQ(send(CB_FINDSTRING, WPARAM(-1), "b"), 2);
                         EXPECT_EQ(send(CB_FINDSTRINGEXACT, WPARAM(-1), "banane"), 2);
                         EXPECT_EQ(send(CB_SELECTSTRING, WPARAM(-1), "d"), 5);
                         EXPECT_EQ(comboText(), "Dattel");
                         EXPECT_EQ(send(CB_GETCURSEL), 5);
                         // A search without a match changes neither selection nor field.
                         EXPECT_EQ(send(CB_SELECTSTRING, WPARAM(-1), "x"), CB_ERR);
                         EXPECT_EQ(comboText(), "Dattel");
                         EXPECT_TRUE(notices.empty()) << "a program's own changes are not notified";
                         EXPECT_EQ(send(CB_RESETCONTENT), CB_OKAY);
                         EXPECT_EQ(send(CB_GETCOUNT), 0);
                         EXPECT_EQ(comboText(), "") << "the field is emptied too";
                         // Limits the field to three characters; the typing at 20 ms shows it, as
                         // "abcdef" stops at "abc".
                         EXPECT_TRUE(send(CB_LIMITTEXT, 3));
                     })
                     .at(20, "type abcdef")
                     .at(30, [](ScriptHost&) { EXPECT_EQ(comboText(), "abc") << "CB_LIMITTEXT limits typing"; })
                     .build();
    EXPECT_EQ(run.run([] { return runCombo(CBS_SIMPLE, true); }), 3);
}

TEST(ComboBox, SimpleIsItsFieldOverWholeItemsAndKeepsTheFocusInTheField) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, expand("click 50 {1}"))
                     .at(20, [](ScriptHost&) {
                         RECT r;
                         GetWindowRect(combo, &r);
                         // The height asked for holds exactly four items, so it must come out
                         // unchanged.
                         EXPECT_EQ(r.bottom - r.top, fieldHeight() + 2 + 4 * itemHeight());
                         HWND focus = GetFocus();
                         char cls[16] = {};
                         // The focus belongs to a child of the combo box and not to the combo box
                         // itself. The text read next shows that this child is the field and not
                         // the list that was clicked.
                         EXPECT_EQ(GetParent(focus), combo);
                         EXPECT_EQ(GetWindowText(focus, cls, sizeof cls), 6);
                         EXPECT_STREQ(cls, "Banane");
                         // EM_GETSEL packs the start into the low word and the end into the high
                         // word; 0 and 6 span the six letters of "Banane".
                         EXPECT_EQ(SendMessage(focus, EM_GETSEL, 0, 0), MAKELONG(0, 6)) << "the field's text selected";
                         EXPECT_EQ(send(CB_LIMITTEXT, 0), TRUE);
                     })
                     .build();
    EXPECT_EQ(run.run([] { return runCombo(CBS_SIMPLE, true); }), 3);
}

TEST(ComboBox, TheDroppedListLiesBelowTheFieldAndGoesWithTheComboBox) {
    PlatformRun run = screen();
    // Static, so that the step's lambda can use it without capturing.
    static HWND popup;
    run.script = Script::Builder()
                     .at(10, "key F4")
                     .at(20, [](ScriptHost&) {
                         // Five pixels below the field's lower edge, where only the dropped list
                         // can be. INT16 is spelled out because the braces of POINT allow no
                         // narrowing from int.
                         popup = WindowFromPoint(POINT{50, INT16(20 + fieldHeight() + 5)});
                         ASSERT_TRUE(popup);
                         EXPECT_NE(popup, combo);
                         RECT r;
                         GetWindowRect(popup, &r);
                         EXPECT_EQ(r.left, 20);
                         // The list joins the field without a gap and, as the next check shows,
                         // has the combo box's width of 120.
                         EXPECT_EQ(r.top, 20 + fieldHeight());
                         EXPECT_EQ(r.right - r.left, 120);
                         EXPECT_EQ(GetActiveWindow(), GetParent(combo)) << "the parent stays active";
                         EXPECT_EQ(send(CB_LIMITTEXT, 3), CB_ERR) << "no field to limit";
                         // Destroyed while the list is still open, because the list has to
                         // disappear together with its combo box.
                         DestroyWindow(combo);
                         EXPECT_FALSE(IsWindow(popup));
                     })
                     .build();
    EXPECT_EQ(run.run([] { return runCombo(CBS_DROPDOWNLIST, true); }), 3);
}

}  // namespace

namespace {

// In a dialog, Return and Escape close a dropped list and nothing more; with the list up they
// do not reach the dialog's buttons.
TEST(ComboBox, ReturnAndEscapeCloseTheDroppedListBeforeTheyPressButtons) {
    PlatformRun run = screen();
    // Static, because the dialog procedure and the script's steps capture nothing. It outlives the
    // test, so it is emptied first.
    static std::vector<WPARAM> pressed;
    pressed.clear();
    run.script = Script::Builder()
                     .at(10, "key F4")
                     .at(20, "key DOWN")
                     .at(30, "key RETURN")
                     .at(40, "key ALT+DOWN")
                     .at(50, "key ESCAPE")
                     .at(60, [](ScriptHost&) { EXPECT_TRUE(pressed.empty()) << "only the list closed"; })
                     .at(70, "key RETURN")
                     .build();
    // Here the program is a modal dialog instead of a message loop, and its result is the value
    // given to EndDialog. Had the first RETURN or the ESCAPE reached the dialog, it would have
    // ended early and the press would stand in the list at 60 ms.
    EXPECT_EQ(run.run([] {
                  win16::DialogTemplate tpl;
                  tpl.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
                  tpl.cx = 120, tpl.cy = 60;
                  // The combo box is the first item with WS_TABSTOP, so it starts with the focus
                  // and receives the F4.
                  tpl.items = {{"", kComboId, "ComboBox", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 4, 4, 60, 40},
                               {"OK", IDOK, "Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 70, 4, 40, 14}};
                  auto proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> BOOL {
                      if (message == WM_INITDIALOG) {
                          for (const char* f : kFruit) SendDlgItemMessage(dialog, kComboId, CB_ADDSTRING, 0, LPARAM(f));
                          // TRUE leaves it to the dialog manager to set the initial focus.
                          return TRUE;
                      }
                      // The combo box's notifications arrive as WM_COMMAND too, with its id 6 in
                      // wParam, and must not be counted as a press.
                      if (message != WM_COMMAND || (wParam != IDOK && wParam != IDCANCEL)) return FALSE;
                      pressed.push_back(wParam);
                      EndDialog(dialog, int(wParam));
                      return TRUE;
                  };
                  HWND dialog = win16::createDialog(tpl, HINSTANCE{}, HWND{}, proc, 0, true);
                  return win16::runModalDialog(dialog, HWND{});
              }),
              IDOK);
    // One press in all, from the RETURN at 70 ms, when the list was closed and the key was free to
    // reach the default button.
    EXPECT_EQ(pressed, std::vector<WPARAM>{IDOK});
}

}  // namespace
