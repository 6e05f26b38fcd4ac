// The list box driven as a user drives it, by the mouse, the keys, its scroll bar and the
// wheel, with what its parent receives for each; and its messages, as a program uses them.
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

// The tests fill a list with ten items, five of them visible, and then play input against it or
// send it messages from a check. Rows are as high as the system font, so expand turns row
// placeholders into screen coordinates before a command enters the script. The input cases are
// rows of a table run by one parameterised test, which compares the notices in order, the
// selection and the top item once all input is over. The message tests do their work inside a
// check, where each line builds on the state the lines before it left behind.
constexpr int kListId = 5;
constexpr int kRows = 5;
// Already in alphabetical order, so an index means the same item with and without LBS_SORT. Banane
// at 1 and Birne at 2 share a first letter, which the letter key case needs.
const char* const kFruit[] = {"Apfel",  "Banane", "Birne",      "Cola",     "Dattel",
                              "Erdbeere", "Feige", "Grapefruit", "Himbeere", "Kiwi"};
// Stored by runList before the loop starts; the checks and the helpers below read it, so they work
// only from inside a running script.
HWND list;

PlatformRun screen() { return PlatformRun(320, 120); }

int itemHeight() { return systemFontHeight(); }

// A list at (10, 10) in the parent, so its items start at (21, 21) on the screen, with room
// for five items, the fruit in it and the focus on it when `focused`.
int runList(DWORD style, bool focused) {
    HWND parent = createNoticeParent();
    // The 2 is the border above and below, which leaves exactly kRows whole rows. With ten items
    // the list scrolls, and its last possible top is 10 less 5, item 5.
    list = CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | style, 10, 10, 120,
                          2 + kRows * itemHeight(), parent, HMENU(WORD(kListId)), HINSTANCE{}, nullptr);
    for (const char* f : kFruit) SendMessage(list, LB_ADDSTRING, 0, LPARAM(f));
    if (focused) SetFocus(list);
    return runMessageLoop();
}

// "{N}" in a command stands for the screen y of the middle of visible row N, "{B-N}" for N
// pixels above the list's lower edge.
std::string expand(std::string command) {
    // With rows 16 pixels high, "{2}" becomes 21 + 32 + 8 = 61, and "{B-8}" becomes 102 - 8 = 94,
    // where 102 is the first line below the list. Inside the bar, 8 above the edge hits the lower
    // arrow and 20 above it the page area. The loop replaces one placeholder after another until
    // none is left; each opening brace needs its closing one.
    std::size_t open;
    while ((open = command.find('{')) != std::string::npos) {
        std::size_t close = command.find('}', open);
        std::string inside = command.substr(open + 1, close - open - 1);
        int bottom = 20 + 2 + kRows * itemHeight();
        int y = inside[0] == 'B' ? bottom - std::stoi(inside.substr(2)) : 21 + std::stoi(inside) * itemHeight() + itemHeight() / 2;
        command.replace(open, close - open + 1, std::to_string(y));
    }
    return command;
}

// A selection of -1 means none, the value LB_GETCURSEL gives then.
struct ListCase {
    const char* name;
    DWORD style;
    bool focused;
    std::vector<const char*> input;  // one command every 600 ms, so two clicks stay two clicks
    std::vector<int> notices;        // the notification codes, in order
    int selection, top;
};

// GoogleTest finds this by the argument's type and prints the case name in failures instead of the
// raw bytes, so it has to stay in the namespace of ListCase.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ListBoxInputTest : public ::testing::TestWithParam<ListCase> {};

// Commands are 600 ms apart and the check comes another 600 ms after them. That keeps two clicks
// from becoming a double click and gives a held button time for several scroll steps.
TEST_P(ListBoxInputTest, ParentNoticesSelectionAndTop) {
    const ListCase& c = GetParam();
    PlatformRun run = screen();
    Script::Builder script;
    std::vector<std::string> input;
    for (const char* command : c.input) input.push_back(expand(command));
    // The case is copied into the check. The placeholders were expanded before, as the script
    // takes finished commands only.
    script.at(addSpaced(script, input, 600) + 600, [c](ScriptHost&) {
        EXPECT_EQ(noticeCodes(list), c.notices) << c.name;
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), c.selection) << c.name;
        EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), c.top) << c.name;
    });
    run.script = script.build();
    EXPECT_EQ(run.run([c] { return runList(c.style, c.focused); }), 3);
}

// Dragging below takes the selection from 4 through 5, 6, 7, 8 to 9: six changes, and the top ends
// at 5. Above the list, two clicks on the arrow make the top 2, so the press selects item 2 and
// holding goes to 1 and 0. PAGEDOWN counts from the first item when nothing is selected, giving 4,
// then 8, and PAGEUP goes back to 4. Five notches down would be 15 items but stop at 5, and one up
// leaves 2. Clicks on the bar give no LBN_SETFOCUS.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListBoxInputTest,
    ::testing::Values(
        ListCase{"click selects", LBS_NOTIFY, false, {"click 50 {2}"}, {LBN_SETFOCUS, LBN_SELCHANGE}, 2, 0},
        ListCase{"a click on the selection changes nothing", LBS_NOTIFY, false, {"click 50 {2}", "click 50 {2}"},
                 {LBN_SETFOCUS, LBN_SELCHANGE}, 2, 0},
        ListCase{"without LBS_NOTIFY only the focus is told", 0, false, {"click 50 {2}", "dblclick 50 {3}"},
                 {LBN_SETFOCUS}, 3, 0},
        ListCase{"double click", LBS_NOTIFY, false, {"dblclick 50 {1}"}, {LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK}, 1, 0},
        ListCase{"dragging selects along", LBS_NOTIFY, false, {"down 50 {0}", "move 50 {1}", "move 50 {3}", "up 50 {3}"},
                 {LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}, 3, 0},
        // Held there, it goes on a step every 100 ms until the last item.
        ListCase{"dragging below the list scrolls", LBS_NOTIFY, false, {"down 50 {4}", "move 50 115", "up 50 115"},
                 {LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE,
                  LBN_SELCHANGE},
                 9, 5},
        ListCase{"held above the list it goes on scrolling up", LBS_NOTIFY, false,
                 {"click 131 {B-8}", "click 131 {B-8}", "down 50 {0}", "move 50 12", "up 50 12"},
                 {LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}, 0, 0},
        ListCase{"down from no selection", LBS_NOTIFY, true, {"key DOWN", "key DOWN"}, {LBN_SELCHANGE, LBN_SELCHANGE}, 1, 0},
        ListCase{"end and home", LBS_NOTIFY, true, {"key END", "key HOME", "key HOME", "key UP"},
                 {LBN_SELCHANGE, LBN_SELCHANGE}, 0, 0},
        ListCase{"end shows the last page", LBS_NOTIFY, true, {"key END"}, {LBN_SELCHANGE}, 9, 5},
        ListCase{"pages move by the rows shown less one", LBS_NOTIFY, true,
                 {"key PAGEDOWN", "key PAGEDOWN", "key PAGEUP"}, {LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}, 4, 4},
        ListCase{"a letter goes to the next item with it, round", LBS_NOTIFY, true,
                 {"type b", "type B", "type b", "type z"}, {LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}, 1, 0},
        ListCase{"the bar's arrow and page area scroll, the selection stays", LBS_NOTIFY, false,
                 {"click 131 28", "click 131 {B-8}", "click 131 {B-20}"}, {}, -1, 5},
        ListCase{"a notch of the wheel scrolls three items", LBS_NOTIFY, false, {"wheel 50 {2} down 1"}, {}, -1, 3},
        ListCase{"the wheel stops at the ends", LBS_NOTIFY, false, {"wheel 50 {2} down 5", "wheel 131 {2} up 1"}, {}, -1,
                 2}),
    NamedCase());

// The count is checked first and ends the check if it is wrong, since the next line reads the
// first notice.
TEST(ListBox, LosingTheFocusIsTold) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) { SetFocus(GetParent(list)); })
                     .at(20, [](ScriptHost&) {
                         ASSERT_EQ(notices.size(), 1u);
                         EXPECT_EQ(notices[0].code, LBN_KILLFOCUS);
                     })
                     .build();
    EXPECT_EQ(run.run([] { return runList(LBS_NOTIFY, true); }), 3);
}

// Puts the message first and leaves out what a message does not use; a missing text goes out as a
// zero LPARAM.
LRESULT send(UINT message, WPARAM wParam = 0, const char* text = nullptr) {
    return SendMessage(list, message, wParam, LPARAM(text));
}

// Checks on the way that LB_GETTEXT returns the same length as LB_GETTEXTLEN. LB_GETTEXT is not
// told the size of the buffer, so items read here must stay under 64 characters.
std::string textOf(int index) {
    char buffer[64] = {};
    EXPECT_EQ(send(LB_GETTEXT, WPARAM(index), buffer), send(LB_GETTEXTLEN, WPARAM(index)));
    return buffer;
}

// The items run A, a, b, c after the sorted adds, because an equal text goes behind those already
// there. The inserts ignore the sorting: zz goes to 1 and "end" to the back, which gives A, zz, a,
// b, c, end.
TEST(ListBox, Messages) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         // Takes out the fruit that runList put in, so the indexes below start
                         // from an empty list.
                         send(LB_RESETCONTENT);
                         EXPECT_EQ(send(LB_GETCOUNT), 0);
                         EXPECT_EQ(send(LB_GETCURSEL), LB_ERR);
                         EXPECT_EQ(send(LB_ADDSTRING, 0, "b"), 0);
                         EXPECT_EQ(send(LB_ADDSTRING, 0, "A"), 0) << "sorted, ignoring case";
                         EXPECT_EQ(send(LB_ADDSTRING, 0, "c"), 2);
                         EXPECT_EQ(send(LB_ADDSTRING, 0, "a"), 1) << "after the equal ones";
                         EXPECT_EQ(send(LB_INSERTSTRING, 1, "zz"), 1) << "inserting keeps the place asked";
                         EXPECT_EQ(send(LB_INSERTSTRING, WPARAM(-1), "end"), 5);
                         EXPECT_EQ(textOf(1), "zz");
                         EXPECT_EQ(send(LB_GETTEXT, 6), LB_ERR);
                         EXPECT_EQ(send(LB_GETTEXTLEN, WPARAM(-1)), LB_ERR);

                         // Item 3 is b. Deleting A in front of it moves it to 2, and deleting 2
                         // then takes away b together with the selection.
                         EXPECT_EQ(send(LB_SETCURSEL, 3), 3);
                         EXPECT_EQ(send(LB_DELETESTRING, 0), 5) << "the count left";
                         EXPECT_EQ(send(LB_GETCURSEL), 2) << "the selection moves with its item";
                         EXPECT_EQ(send(LB_DELETESTRING, 2), 4);
                         EXPECT_EQ(send(LB_GETCURSEL), LB_ERR) << "deleted with its item";
                         EXPECT_EQ(send(LB_DELETESTRING, 9), LB_ERR);
                         EXPECT_EQ(send(LB_SETCURSEL, 7), LB_ERR);
                         EXPECT_EQ(send(LB_SETCURSEL, 1), 1);
                         // LB_ERR here is the answer to a request that worked, the same value as
                         // for the bad index 7; only LB_GETCURSEL tells that the selection is
                         // gone.
                         EXPECT_EQ(send(LB_SETCURSEL, WPARAM(-1)), LB_ERR);
                         EXPECT_EQ(send(LB_GETCURSEL), LB_ERR) << "-1 takes the selection away";

                         // zz, a, c, end
                         EXPECT_EQ(send(LB_FINDSTRING, WPARAM(-1), "E"), 3) << "a prefix, ignoring case";
                         EXPECT_EQ(send(LB_FINDSTRING, 3, "e"), 3) << "round to the start";
                         EXPECT_EQ(send(LB_FINDSTRING, 0, "x"), LB_ERR);
                         EXPECT_EQ(send(LB_FINDSTRINGEXACT, WPARAM(-1), "EN"), LB_ERR);
                         EXPECT_EQ(send(LB_FINDSTRINGEXACT, WPARAM(-1), "END"), 3);
                         EXPECT_EQ(send(LB_SELECTSTRING, WPARAM(-1), "c"), 2);
                         EXPECT_EQ(send(LB_GETCURSEL), 2);
                         EXPECT_EQ(send(LB_SELECTSTRING, WPARAM(-1), "q"), LB_ERR);
                         EXPECT_EQ(send(LB_GETCURSEL), 2) << "nothing found, nothing changed";
                         EXPECT_TRUE(notices.empty()) << "a program's own changes are not notified";
                     })
                     .build();
    EXPECT_EQ(run.run([] { return runList(LBS_NOTIFY | LBS_SORT, false); }), 3);
}

TEST(ListBox, TopIndexBarAndHeightFollowTheItems) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, [](ScriptHost&) {
                         RECT r;
                         GetWindowRect(list, &r);
                         EXPECT_EQ(r.bottom - r.top, 2 + kRows * itemHeight()) << "whole items";
                         EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
                         // Item 8 at the top would leave three rows empty, so the call succeeds
                         // but the top stops at 5. Index 10 is behind the last item and is
                         // refused.
                         EXPECT_EQ(send(LB_SETTOPINDEX, 8), LB_OKAY);
                         EXPECT_EQ(send(LB_GETTOPINDEX), 5) << "the last page stays full";
                         EXPECT_EQ(GetScrollPos(list, SB_VERT), 5);
                         EXPECT_EQ(send(LB_SETTOPINDEX, 10), LB_ERR);
                         EXPECT_EQ(send(LB_SELECTSTRING, WPARAM(-1), "Banane"), 1);
                         EXPECT_EQ(send(LB_GETTOPINDEX), 1) << "a selection is brought into view";
                         // Removing the first item six times leaves four of ten, fewer than the
                         // five rows. Two more make six, one too many, and the bar returns.
                         for (int i = 0; i < 6; ++i) send(LB_DELETESTRING, 0);
                         EXPECT_EQ(send(LB_GETTOPINDEX), 0);
                         EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL) << "all fits: no bar";
                         send(LB_ADDSTRING, 0, "more");
                         send(LB_ADDSTRING, 0, "still more");
                         EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
                     })
                     .build();
    EXPECT_EQ(run.run([] { return runList(0, false); }), 3);
}

// The list starts without the focus; the click both selects row 1 and brings the focus, which the
// frame depends on.
TEST(ListBox, TheSelectionIsHighlightedAndTheFocusFramed) {
    PlatformRun run = screen();
    run.script = Script::Builder()
                     .at(10, expand("click 50 {1}"))
                     .at(20, [](ScriptHost& host) {
                         // Column 120 lies right of the short words and left of the bar, so it
                         // shows the row's background and no letter. One row higher is unselected
                         // and white.
                         int y = 21 + itemHeight() + itemHeight() / 2;
                         EXPECT_EQ(host.screen().at(120, y) & 0xFFFFFF, 0x000080u) << "the highlight";
                         EXPECT_EQ(host.screen().at(120, y - itemHeight()) & 0xFFFFFF, 0xFFFFFFu);
                         // The dotted frame inverts every other pixel of the highlight's edge.
                         int dotted = 0;
                         // This is the top pixel line of row 1. Inverting 0x000080 gives 0xFFFF7F,
                         // and about half of the 19 columns should have it; asking for more than 5
                         // leaves open whether the dots start on an odd or an even column.
                         for (int x = 21; x < 40; ++x)
                             dotted += (host.screen().at(x, 21 + itemHeight()) & 0xFFFFFF) == 0xFFFF7Fu;
                         EXPECT_GT(dotted, 5);
                     })
                     .build();
    EXPECT_EQ(run.run([] { return runList(LBS_NOTIFY, false); }), 3);
}

}  // namespace
