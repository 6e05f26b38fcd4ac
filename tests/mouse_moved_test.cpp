// The queue's "the mouse moved" state: set by movements and by changes of what lies under the
// pointer, it becomes one WM_MOUSEMOVE at the pointer's place when the queue reaches input.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/platform_run.h"

using tivoran::test::PlatformRun;
using win16::Script;

namespace {

// The screen is 64x48 and the pointer starts in its middle, at (32, 24).
struct Move {
    // The bare value of the window handle, so that moves can be compared and printed simply.
    WORD window;
    int x, y;  // client coordinates
    // Lets EXPECT_EQ compare whole vectors of moves, which checks their number and order as well
    // as their places.
    friend bool operator==(const Move&, const Move&) = default;
    // The switch back to decimal is needed because std::hex stays in force on the stream and would
    // also print the coordinates in hex.
    friend void PrintTo(const Move& m, std::ostream* os) { *os << "0x" << std::hex << m.window << std::dec << " at " << m.x << ',' << m.y; }
};

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Runs inside each test's platform run, before the first popup, since CreateWindowEx needs the
// class.
void registerPlain() {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "Plain";
    ASSERT_TRUE(RegisterClass(&wc));
}

// A plain popup has no border or caption, so its client coordinates are the screen's less its
// origin: in a window at (30, 20) the pointer at (32, 24) is at (2, 4). With visible false the
// window is created hidden, for a test to show later.
HWND popup(int x, int y, int width, int height, bool visible = true) {
    return CreateWindowEx(0, "Plain", "", WS_POPUP | (visible ? WS_VISIBLE : 0), x, y, width, height, 0, 0, 0, nullptr);
}

// Everything the queue holds now, dispatched; the mouse movements among it.
std::vector<Move> drain() {
    std::vector<Move> moves;
    MSG msg;
    // PeekMessage returns false instead of waiting when nothing is due, so input scripted for
    // later is not waited for. The coordinates are read through INT16 because lParam packs them as
    // signed 16-bit halves.
    while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_MOUSEMOVE)
            moves.push_back({msg.hwnd.value, INT16(LOWORD(DWORD(msg.lParam))), INT16(HIWORD(DWORD(msg.lParam)))});
        // Dispatching is needed for the loop to end: a WM_PAINT stays due until the window
        // procedure has dealt with it.
        DispatchMessage(&msg);
    }
    return moves;
}

// The mouse messages that come until the left button goes up, dispatching everything.
std::vector<UINT> mouseMessagesUntilButtonUp() {
    std::vector<UINT> got;
    MSG msg;
    // GetMessage waits, which gives the scripted input time to arrive. The WM_LBUTTONUP that ends
    // the loop is neither recorded nor dispatched.
    while (GetMessage(&msg, HWND{}, 0, 0) && msg.message != WM_LBUTTONUP) {
        // The client-area mouse messages have consecutive numbers between these two, so a range
        // test picks them out from paints and the rest.
        if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK) got.push_back(msg.message);
        DispatchMessage(&msg);
    }
    return got;
}

struct LayoutCase {
    const char* name;
    // Makes the windows, empties the queue, changes them; returns the movement it expects.
    std::function<std::vector<Move>()> change;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class MouseMovedLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MouseMovedLayoutTest, AChangeUnderThePointerBringsOneMove) {
    PlatformRun platform;
    // The script holds nothing but its end, so the pointer stays at (32, 24) and a move can come
    // only from the change of windows.
    platform.script = Script::Builder().at(60000, "end").build();
    EXPECT_EQ(platform.run([] {
        registerPlain();
        std::vector<Move> expected = GetParam().change();
        // Run after the change, this drain sees just what the change caused, as each case has
        // already emptied the queue once. An empty expected vector means that no move may come.
        EXPECT_EQ(drain(), expected);
        return 0;
    }), 0);
}

// A wide window lies beneath the pointer in most cases, so that a change above it shows.
HWND background() { return popup(0, 0, 64, 48); }

// Cases come in pairs, a change under the pointer and the same change elsewhere. Each drains after
// creating its windows, because creating a visible window under the pointer can itself bring a
// move. The names also become test names, so they hold only letters and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, MouseMovedLayoutTest,
    ::testing::Values(
        LayoutCase{"shown_under", [] {
                       HWND w = popup(30, 20, 10, 10, false);
                       drain();
                       ShowWindow(w, SW_SHOW);
                       // 32 - 30 and 24 - 20 give (2, 4).
                       return std::vector<Move>{{w.value, 2, 4}};
                   }},
        LayoutCase{"shown_elsewhere", [] {
                       HWND w = popup(0, 0, 10, 10, false);
                       drain();
                       ShowWindow(w, SW_SHOW);
                       return std::vector<Move>{};
                   }},
        LayoutCase{"hidden_under", [] {
                       HWND under = background();
                       HWND w = popup(30, 20, 10, 10);
                       drain();
                       ShowWindow(w, SW_HIDE);
                       // The window beneath starts at the screen's origin, so its client
                       // coordinates equal the pointer's place on the screen.
                       return std::vector<Move>{{under.value, 32, 24}};
                   }},
        LayoutCase{"hidden_elsewhere", [] {
                       background();
                       HWND w = popup(0, 0, 10, 10);
                       drain();
                       ShowWindow(w, SW_HIDE);
                       return std::vector<Move>{};
                   }},
        LayoutCase{"moved_onto", [] {
                       background();
                       HWND w = popup(0, 0, 10, 10);
                       drain();
                       MoveWindow(w, 28, 20, 10, 10, TRUE);
                       // At its new origin (28, 20) the window has the pointer at (4, 4).
                       return std::vector<Move>{{w.value, 4, 4}};
                   }},
        LayoutCase{"moved_away", [] {
                       HWND under = background();
                       HWND w = popup(28, 20, 10, 10);
                       drain();
                       MoveWindow(w, 0, 0, 10, 10, TRUE);
                       return std::vector<Move>{{under.value, 32, 24}};
                   }},
        LayoutCase{"moved_elsewhere", [] {
                       background();
                       HWND w = popup(0, 0, 10, 10);
                       drain();
                       // The window really moves, but at (2, 30) with a size of 10 by 10 it still
                       // does not reach the pointer.
                       MoveWindow(w, 2, 30, 10, 10, TRUE);
                       return std::vector<Move>{};
                   }},
        LayoutCase{"raised_under", [] {
                       HWND below = popup(30, 20, 10, 10);
                       // Created later, this one lies on top and hides the first from the pointer,
                       // until activation raises the first again.
                       popup(25, 15, 20, 20);
                       drain();
                       SetActiveWindow(below);
                       return std::vector<Move>{{below.value, 2, 4}};
                   }},
        LayoutCase{"raised_elsewhere", [] {
                       HWND below = popup(0, 0, 10, 10);
                       // The two overlap between 5 and 9 in both directions, so raising the lower
                       // one changes the picture there but not at the pointer.
                       popup(5, 5, 10, 10);
                       drain();
                       SetActiveWindow(below);
                       return std::vector<Move>{};
                   }},
        LayoutCase{"destroyed_under", [] {
                       HWND under = background();
                       HWND w = popup(30, 20, 10, 10);
                       drain();
                       DestroyWindow(w);
                       return std::vector<Move>{{under.value, 32, 24}};
                   }},
        LayoutCase{"destroyed_elsewhere", [] {
                       background();
                       HWND w = popup(0, 0, 10, 10);
                       drain();
                       DestroyWindow(w);
                       return std::vector<Move>{};
                   }},
        LayoutCase{"several_changes_one_move", [] {
                       HWND under = background();
                       HWND a = popup(30, 20, 10, 10);
                       HWND b = popup(28, 18, 10, 10);
                       drain();
                       // Destroying b uncovers a, and hiding a then uncovers the background. The
                       // queue is not read in between, so one move is due, and it goes to the
                       // window that lies there at the end.
                       DestroyWindow(b);
                       ShowWindow(a, SW_HIDE);
                       return std::vector<Move>{{under.value, 32, 24}};
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

class MouseMoved : public ::testing::Test {
protected:
    PlatformRun platform;
};

TEST_F(MouseMoved, SeveralMovementsBeforeTheQueueReachesInputBecomeOneAtTheLatestPlace) {
    platform.script = Script::Builder()
                          .at(10, "move 1 1")
                          .at(20, "move 40 30")
                          .at(30, "move 12 13")
                          .at(60000, "end")
                          .build();
    EXPECT_EQ(platform.run([] {
        registerPlain();
        HWND w = background();
        // The timer is due at 100, after the last scripted movement at 30, so its message shows
        // that all three are in.
        SetTimer(w, 1, 100, nullptr);
        drain();
        // Waiting for the timer alone, the queue takes in every movement and makes no message.
        MSG msg;
        EXPECT_TRUE(GetMessage(&msg, HWND{}, WM_TIMER, WM_TIMER));
        KillTimer(w, 1);
        // The places (1, 1) and (40, 30) are lost; only the latest, (12, 13), is reported.
        EXPECT_EQ(drain(), (std::vector<Move>{{w.value, 12, 13}}));
        return 0;
    }), 0);
}

TEST_F(MouseMoved, AMovementBeforeAButtonComesBeforeIt) {
    // The click is away from the pointer's starting place, so it also moves the pointer.
    platform.script = Script::Builder().at(10, "click 40 30").at(60000, "end").build();
    EXPECT_EQ(platform.run([] {
        registerPlain();
        background();
        // Removes the move that creating the background may bring, so that the one recorded below
        // belongs to the click.
        drain();
        EXPECT_EQ(mouseMessagesUntilButtonUp(), (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN}));
        return 0;
    }), 0);
}

TEST_F(MouseMoved, TheMoveTakesItsPlaceInTheQueueOrder) {
    platform.script = Script::Builder().at(60000, "end").build();
    EXPECT_EQ(platform.run([] {
        registerPlain();
        HWND w = popup(30, 20, 10, 10, false);
        drain();
        ShowWindow(w, SW_SHOW);  // a move and a paint are due
        // Posted after the window is shown, yet expected first: posted messages come before input,
        // and painting comes last.
        PostMessage(w, WM_USER, 0, 0);
        std::vector<UINT> got;
        MSG msg;
        // Stops at three messages, since a fourth GetMessage would wait with nothing due.
        for (int i = 0; i < 3 && GetMessage(&msg, HWND{}, 0, 0); ++i) {
            got.push_back(msg.message);
            DispatchMessage(&msg);
        }
        EXPECT_EQ(got, (std::vector<UINT>{WM_USER, WM_MOUSEMOVE, WM_PAINT}));
        return 0;
    }), 0);
}

TEST_F(MouseMoved, APointerThatStaysWhereItIsMakesNoMove) {
    // Both entries name the place where the pointer already is, so neither may count as a movement
    // and the button message comes alone.
    platform.script = Script::Builder().at(10, "move 32 24").at(20, "click 32 24").at(60000, "end").build();
    EXPECT_EQ(platform.run([] {
        registerPlain();
        background();
        drain();
        EXPECT_EQ(mouseMessagesUntilButtonUp(), (std::vector<UINT>{WM_LBUTTONDOWN}));
        return 0;
    }), 0);
}

}  // namespace
