// The arrow demo's executable end to end on the headless screen: clicks, holds, Shift and the
// right button on its two arrow controls, seen in the statics of its window tree.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/saver_run.h"
#include "support/temp_folder.h"

using tivoran::test::readFile;
using tivoran::test::runBinary;
using tivoran::test::TempFolder;

namespace {

// Where the dialog's arrows lie on the screen (the first at 169,54, the second at 169,90, both
// 15 x 31): a point on each half and on the first one's dividing row.
constexpr const char* kFirstUp = "176 60";
constexpr const char* kFirstDown = "176 78";
// The first control starts at row 54, so its dividing row is 54 + 15 = 69. The second lies 36 rows
// lower, which turns 60 and 78 into 96 and 114.
constexpr const char* kFirstRow = "176 69";
constexpr const char* kSecondUp = "176 96";
constexpr const char* kSecondDown = "176 114";

// The texts of the statics 211, 212, 220 and 221.
struct Shown {
    std::string first, second, endScrolls, status;
    friend bool operator==(const Shown&, const Shown&) = default;
    // Lets Google Test print the four texts when a comparison fails.
    friend std::ostream& operator<<(std::ostream& out, const Shown& s) {
        return out << "{" << s.first << ", " << s.second << ", " << s.endScrolls << ", " << s.status << "}";
    }
};

class ArrowDemo : public ::testing::Test {
protected:
    // Plays the commands, then writes the window tree as "end.txt" and presses Escape.
    tivoran::test::ProcessResult play(const std::string& commands) {
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the program starts. The commands passed in have to finish before 5000,
        // when the final tree is written.
        std::ofstream(folder / "run.script") << commands << "at 5000 windows " << (folder / "end.txt").string()
                                             << "\nat 5100 key ESCAPE\n";
        // Several plays can share one folder; removing the old trace keeps a test from reading
        // lines of an earlier run.
        std::filesystem::remove(folder / "trace.txt");
        return runBinary(ARROW_DEMO_BINARY, {},
                         {{"WIN16_DISPLAY", "headless"},
                          {"WIN16_DIR", (folder / "profile").string()},
                          {"WIN16_TRACE", (folder / "trace.txt").string()},
                          {"WIN16_SCRIPT", (folder / "run.script").string()}});
    }
    std::string windowsAt(int ms, const std::string& name) const {
        return "at " + std::to_string(ms) + " windows " + (folder / name).string() + "\n";
    }
    std::string tree(const std::string& name) const { return readFile(folder / name); }
    Shown shown(const std::string& name) const {
        std::string t = tree(name);
        // Takes the text between the quotes that follow the identifier: id=211 "10" gives 10. The
        // blank and quote in the search text keep a shorter number from matching the start of a
        // longer one. A missing static yields a text that no expectation contains, so the
        // comparison fails and prints it.
        auto text = [&](int id) {
            std::size_t at = t.find("id=" + std::to_string(id) + " \"");
            if (at == std::string::npos) return std::string("(no static)");
            std::size_t start = t.find('"', at) + 1;
            return t.substr(start, t.find('"', start) - start);
        };
        return {text(211), text(212), text(220), text(221)};
    }
    TempFolder folder;
};

TEST_F(ArrowDemo, OpensWithBothArrowsOddAndTheStartingValues) {
    auto result = play("");
    EXPECT_EQ(result.status, 0) << result.errors;
    std::string t = tree("end.txt");
    EXPECT_NE(t.find("#32770 id=0 \"Pfeile\""), std::string::npos) << t;
    EXPECT_NE(t.find("cpArrow id=201 \"\" 169,54 15x31 visible"), std::string::npos) << t;
    EXPECT_NE(t.find("cpArrow id=202 \"\" 169,90 15x31 visible"), std::string::npos) << t;
    // 201 came 14 pixels wide from its template and was widened; 202 was odd already.
    std::string trace = readFile(folder / "trace.txt");
    // MoveWindow takes client coordinates, so the 150,6 expected here and the 169,54 in the window
    // tree are the same place. Searching on from the first hit proves that the control which was
    // odd already was not moved at all.
    std::size_t moved = trace.find("MoveWindow(");
    ASSERT_NE(moved, std::string::npos);
    EXPECT_EQ(trace.substr(moved, trace.find('\n', moved) - moved), "MoveWindow(0x010C, 150, 6, 15, 31, 0)");
    EXPECT_EQ(trace.find("MoveWindow(", moved + 1), std::string::npos) << "only the first arrow moved";
    EXPECT_NE(t.find("Static id=-1 \"Erster Wert:\""), std::string::npos) << t;
    EXPECT_NE(t.find("Button id=1 \"OK\""), std::string::npos) << t;
    EXPECT_EQ(shown("end.txt"), (Shown{"10", "90", "0", "0"}));
}

struct DemoCase {
    const char* name;
    std::string commands;
    Shown expected;
};

std::string at(int ms, const std::string& command) { return "at " + std::to_string(ms) + " " + command + "\n"; }
// The click falls between Shift going down at 900 and coming up at 1100, so the whole press and
// release happen with the key held.
std::string shifted(const std::string& command) {
    return at(900, "keydown SHIFT") + at(1000, command) + at(1100, "keyup SHIFT");
}
// A press held for 1025 ms: the press and 17 repeats.
std::string held(const char* where, const char* button) {
    return at(1000, std::string("down ") + where + " " + button) + at(2025, std::string("up ") + where + " " + button);
}

// Each case starts a new process, so the values begin at 10 and 90 again. A left hold on the up
// arrow sends 1 + 17 = 18 codes, giving 10 + 18 = 28; on the down arrow the same 18 steps would
// pass 0 and are cut there. The last status is 0 even then, because the closing SB_ENDSCROLL finds
// the value in range. A click on the dividing row changes no value but still counts as one end.
TEST_F(ArrowDemo, ClicksHoldsShiftAndTheRightButtonChangeTheirValue) {
    const DemoCase cases[] = {
        {"left on the first up arrow", at(1000, std::string("click ") + kFirstUp), {"11", "90", "1", "0"}},
        {"left on the first down arrow", at(1000, std::string("click ") + kFirstDown), {"9", "90", "1", "0"}},
        {"right on the second up arrow", at(1000, std::string("click ") + kSecondUp + " right"), {"10", "100", "1", "0"}},
        {"right on the second down arrow", at(1000, std::string("click ") + kSecondDown + " right"), {"10", "80", "1", "0"}},
        {"a left hold on the first down arrow", held(kFirstDown, "left"), {"0", "90", "1", "0"}},
        {"a left hold on the first up arrow", held(kFirstUp, "left"), {"28", "90", "1", "0"}},
        {"a right hold on the second down arrow", held(kSecondDown, "right"), {"10", "0", "1", "0"}},
        {"Shift left on the first up arrow", shifted(std::string("click ") + kFirstUp), {"100", "90", "1", "0"}},
        {"Shift left on the second down arrow", shifted(std::string("click ") + kSecondDown), {"10", "0", "1", "0"}},
        {"Shift right on the first up arrow", shifted(std::string("click ") + kFirstUp + " right"), {"50", "90", "1", "0"}},
        {"Shift right on the second down arrow", shifted(std::string("click ") + kSecondDown + " right"), {"10", "25", "1", "0"}},
        {"the first arrow's dividing row", at(1000, std::string("click ") + kFirstRow), {"10", "90", "1", "0"}},
        {"two quick clicks", at(1000, std::string("dblclick ") + kFirstUp), {"12", "90", "2", "0"}},
        {"both arrows one after the other",
         at(1000, std::string("click ") + kFirstUp) + at(1500, std::string("click ") + kSecondDown + " right"),
         {"11", "80", "2", "0"}},
    };
    for (const DemoCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = play(c.commands);
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(shown("end.txt"), c.expected);
    }
}

// The value falls from 10 to 0 with the tenth code, the repeat at 1600; from 1650 on each repeat
// is cut, so the status reads 4 at 2020. The second press lasts only 100 ms, too short for a
// repeat, and its 90 + 10 = 100 counts as in range.
TEST_F(ArrowDemo, DuringAHoldTheStatusShowsTheCutAndTheEndOfTheHoldResetsIt) {
    std::string commands = at(1000, std::string("down ") + kFirstDown) + windowsAt(2020, "held.txt") +
                           at(2025, std::string("up ") + kFirstDown) + at(2500, std::string("down ") + kSecondUp + " right") +
                           windowsAt(2510, "right.txt") + at(2600, std::string("up ") + kSecondUp + " right");
    auto result = play(commands);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(shown("held.txt"), (Shown{"0", "90", "0", "4"})) << "cut to the minimum, no SB_ENDSCROLL yet";
    EXPECT_EQ(shown("right.txt"), (Shown{"0", "100", "1", "0"})) << "90 + 10 is the maximum itself";
    EXPECT_EQ(shown("end.txt"), (Shown{"0", "100", "2", "0"}));
}

// The press at 1000 brings 90 to 100 without a cut. The repeat at 1200 would make 110 and is cut,
// which the tree written at 1210 catches before the release at 1220 resets the status.
TEST_F(ArrowDemo, ARightHoldAtTheTopShowsTheCutToTheMaximum) {
    auto result = play(at(1000, std::string("down ") + kSecondUp + " right") + windowsAt(1210, "held.txt") +
                       at(1220, std::string("up ") + kSecondUp + " right"));
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(shown("held.txt"), (Shown{"10", "100", "0", "2"})) << "90 + 10, then cut at the repeat";
}

// The first run only finds out where the button lies; the second clicks its centre. The second
// script has no Escape, so the click is the only thing in it that can close the dialog.
TEST_F(ArrowDemo, TheOkButtonEndsTheProgramWithZero) {
    play("");
    // The OK button's place from the window tree: "Button id=1 "OK" X,Y WxH".
    std::istringstream lines(tree("end.txt"));
    int x = -1, y = -1, w = 0, h = 0;
    // The offset 5 skips the four characters of "OK" with its quotes and the blank after them,
    // leaving "X,Y WxH" for sscanf. If no line matches, x stays -1 and the assertion below stops
    // the test before a click is written.
    for (std::string line; std::getline(lines, line);)
        if (line.find("Button id=1 ") != std::string::npos)
            std::sscanf(line.substr(line.find("\"OK\"") + 5).c_str(), "%d,%d %dx%d", &x, &y, &w, &h);
    ASSERT_GE(x, 0);
    std::ofstream(folder / "ok.script") << "at 1000 click " << x + w / 2 << " " << y + h / 2 << "\n";
    auto result = runBinary(ARROW_DEMO_BINARY, {},
                            {{"WIN16_DISPLAY", "headless"}, {"WIN16_SCRIPT", (folder / "ok.script").string()}});
    EXPECT_EQ(result.status, 0) << result.errors;
}

}  // namespace
