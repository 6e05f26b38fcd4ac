// The clock font chosen end to end, as a user does it: the executable's configuration dialog
// opens the Font dialog on the stored font, the choice is stored on OK, and the next saver run
// draws the clock in it, pixel for pixel as the font draws the same text directly.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "support/platform_run.h"
#include "support/process.h"
#include "support/saver_run.h"
#include "win16/display/png.h"
#include "win16/task/platform.h"

using tivoran::test::PlatformRun;
using tivoran::test::readFile;
using tivoran::test::runSaverBinary;
using tivoran::test::TempFolder;

namespace {

constexpr const char* kStart = "2026-12-20T09:05:00";  // the clock shows 09:05

class FontChoiceBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder / "profile");
        std::ofstream(folder / "profile" / "control.ini")
            << "[Screen Saver.Tivoran Rav3]\nSpeed=250\nFontFaceName=DejaVu Sans\nFontHeight=-32\n"
            << "[Screen Saver.Tivoran]\nintroType=13\n";
    }
    tivoran::test::ProcessResult run(const std::string& mode, const std::string& script) {
        std::filesystem::path file = folder / "run.script";
        std::ofstream(file) << script;
        return runSaverBinary({mode}, {{"WIN16_DISPLAY", "headless"},
                                       {"WIN16_DIR", (folder / "profile").string()},
                                       {"WIN16_DESKTOP", "#000000"},
                                       {"WIN16_TIME", kStart},
                                       {"WIN16_SCRIPT", file.string()}});
    }
    // The value of a key in the stored profile, or "(none)".
    std::string stored(const std::string& key) {
        std::istringstream lines(readFile(folder / "profile" / "control.ini"));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
        return "(none)";
    }
    // The font dialog's steps: open it, look at it, choose DejaVu Serif, Fett, 48.
    std::string choose(const std::string& tree) {
        return "at 100 key ALT+F\n"
               "at 300 windows " + tree + "\n"
               "at 400 key ALT+A\nat 410 type DejaVu Serif\n"
               "at 420 key ALT+S\nat 430 type Fett\n"
               "at 440 key ALT+G\nat 450 type 48\n";
    }
    TempFolder folder;
};

// The text of the edit field under the combo box with `id` in a window tree.
std::string fieldUnder(const std::string& tree, int id) {
    std::size_t at = tree.find("ComboBox id=" + std::to_string(id) + " ");
    if (at == std::string::npos) return "(no combo box)";
    std::size_t edit = tree.find("Edit id=1001 \"", at);
    if (edit == std::string::npos) return "(no field)";
    edit += 14;
    return tree.substr(edit, tree.find('"', edit) - edit);
}

TEST_F(FontChoiceBinaryTest, OpensOnTheStoredFontAndOkStoresTheChoiceThatTheSaverThenDraws) {
    std::string tree = (folder / "tree.txt").string();
    auto configured = run("/c", choose(tree) + "at 500 key RETURN\nat 600 key ALT+O\n");
    EXPECT_EQ(configured.status, 1) << configured.errors;
    std::string text = readFile(tree);
    EXPECT_NE(text.find("#32770 id=0 \"Schriftart\""), std::string::npos) << text;
    EXPECT_EQ(fieldUnder(text, 0x470), "DejaVu Sans") << text;
    EXPECT_EQ(fieldUnder(text, 0x471), "Standard") << text;
    EXPECT_EQ(fieldUnder(text, 0x472), "24") << text;
    EXPECT_EQ(stored("FontFaceName"), "DejaVu Serif");
    EXPECT_EQ(stored("FontWeight"), "700");
    EXPECT_EQ(stored("FontItalic"), "0");
    EXPECT_EQ(stored("FontHeight"), "-64");

    // The saver: black at once (no intro), the clock first drawn at 500 ms, with a black
    // background and the text in full intensity of one to three channels.
    std::string shot = (folder / "saver.png").string();
    auto saver = run("/s", "at 600 shot " + shot + "\nat 700 key SPACE\n");
    EXPECT_EQ(saver.status, 0) << saver.errors;
    std::string error;
    auto picture = win16::readPngFile(shot, error);
    ASSERT_TRUE(picture) << error;

    // The same text drawn directly, white on black, in the stored font.
    LOGFONT lf{};
    lf.lfHeight = INT16(std::stoi(stored("FontHeight")));
    lf.lfWeight = INT16(std::stoi(stored("FontWeight")));
    lf.lfCharSet = BYTE(std::stoi(stored("FontCharSet")));
    lf.lfOutPrecision = BYTE(std::stoi(stored("FontOutPrecision")));
    lf.lfClipPrecision = BYTE(std::stoi(stored("FontClipPrecision")));
    lf.lfQuality = BYTE(std::stoi(stored("FontQuality")));
    lf.lfPitchAndFamily = BYTE(std::stoi(stored("FontPitchAndFamily")));
    std::strncpy(lf.lfFaceName, stored("FontFaceName").c_str(), LF_FACESIZE - 1);
    static std::vector<std::uint32_t> direct;
    PlatformRun draw;
    draw.options.width = 640;
    draw.options.height = 480;
    draw.script = win16::Script::Builder()
                      .at(10, [lf](win16::ScriptHost& host) {
                          HDC hdc = GetDC(HWND{});
                          RECT screen{0, 0, 640, 480};
                          FillRect(hdc, &screen, HBRUSH(GetStockObject(BLACK_BRUSH)));
                          HFONT font = CreateFontIndirect(&lf);
                          HGDIOBJ old = SelectObject(hdc, font);
                          SetBkColor(hdc, RGB(0, 0, 0));
                          SetTextColor(hdc, RGB(255, 255, 255));
                          DrawText(hdc, "09:05", 5, &screen, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
                          SelectObject(hdc, old);
                          DeleteObject(font);
                          ReleaseDC(HWND{}, hdc);
                          direct.clear();
                          for (int y = 0; y < 480; ++y)
                              for (int x = 0; x < 640; ++x) direct.push_back(host.screen().at(x, y) & 0xFF);
                      })
                      .build();
    draw.run([] {
        MSG msg;
        while (GetMessage(&msg, HWND{}, 0, 0)) DispatchMessage(&msg);
        return 0;
    });
    ASSERT_EQ(direct.size(), picture->pixels.size());
    int differing = 0, lit = 0;
    for (std::size_t i = 0; i < direct.size(); ++i) {
        std::uint32_t p = picture->pixels[i];
        std::uint32_t brightest = std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
        differing += brightest != direct[i];
        lit += direct[i] != 0;
    }
    EXPECT_GT(lit, 2000) << "a large text";
    EXPECT_EQ(differing, 0) << "the clock is the stored font's own drawing";
}

TEST_F(FontChoiceBinaryTest, AbbrechenKeepsTheStoredFont) {
    auto configured = run("/c", choose((folder / "tree.txt").string()) + "at 500 key ESCAPE\nat 600 key ALT+O\n");
    EXPECT_EQ(configured.status, 1) << configured.errors;
    EXPECT_EQ(stored("FontFaceName"), "DejaVu Sans");
    EXPECT_EQ(stored("FontHeight"), "-32");
    EXPECT_EQ(stored("FontWeight"), "0");
}

}  // namespace
