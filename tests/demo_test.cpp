// The saver's executable in scripted headless runs: the demo that the README plays, and a run
// whose shots show the intro's steps on a picture desktop and then the clock.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/process.h"
#include "support/saver_run.h"
#include "support/screen_check.h"
#include "win16/display/png.h"

using tivoran::test::coordinatePicture;
using tivoran::test::readFile;
using tivoran::test::runSaverBinary;
using tivoran::test::TempFolder;

namespace {

// Each test gets a folder of its own, which holds its script, profile and shots. File names passed
// to the helpers are relative to it.
class DemoTest : public ::testing::Test {
protected:
    std::filesystem::path path(const std::string& name) const { return folder.path() / name; }
    // Creates missing parent folders first, so a profile can be put in place before the saver
    // starts. The temporary stream closes at the end of its statement, so the file is complete
    // when the saver reads it.
    void write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(path(name).parent_path());
        std::ofstream(path(name), std::ios::binary) << text;
    }
    // The basis for every run here; a test may replace or add entries in the returned map before
    // it starts the saver.
    std::map<std::string, std::string> env(const std::string& scriptName) const {
        return {{"WIN16_DISPLAY", "headless"},
                {"WIN16_DIR", path("profile").string()},
                {"WIN16_SCRIPT", path(scriptName).string()}};
    }
    // A shot that can't be read fails the test with the reader's message but does not end it: the
    // caller goes on with an empty picture.
    win16::Picture shot(const std::string& name) const {
        std::string error;
        auto picture = win16::readPngFile(path(name), error);
        EXPECT_TRUE(picture) << name << ": " << error;
        return picture ? *picture : win16::Picture{};
    }
    TempFolder folder;
};

// Pixels lie row after row, and the mask drops the alpha byte so that colours compare as plain
// 0xRRGGBB.
std::uint32_t rgb(const win16::Picture& p, int x, int y) { return p.pixels[std::size_t(y) * p.width + x] & 0xFFFFFF; }

int blackPixels(const win16::Picture& p) {
    return int(std::count_if(p.pixels.begin(), p.pixels.end(), [](std::uint32_t px) { return (px & 0xFFFFFF) == 0; }));
}

TEST_F(DemoTest, TheDemoScriptRunsToTheKeyAndWritesItsShots) {
    // Shots name files relative to where the demo runs: here, the test's folder.
    std::ifstream in(std::string(TIVORAN_SOURCE_DIR) + "/docs/demo.script");
    ASSERT_TRUE(in);
    std::ostringstream script;
    std::vector<std::string> shots;
    // Only shot lines are changed: "at 50 shot a.png" gets the test folder's path in front of
    // a.png, and the name is kept for reading the shot later. Other lines, such as key presses,
    // are copied as they are.
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string at, time, command, file;
        if (words >> at >> time >> command >> file && at == "at" && command == "shot") {
            shots.push_back(file);
            line = at + " " + time + " shot " + path(file).string();
        }
        script << line << "\n";
    }
    write("demo.script", script.str());
    auto result = runSaverBinary({"/s"}, env("demo.script"));
    EXPECT_EQ(result.status, 0) << result.errors;
    // This has to stop the test on failure, because shots.back() below needs a list that is not
    // empty.
    ASSERT_GE(shots.size(), 5u);
    for (const std::string& name : shots) EXPECT_EQ(shot(name).width, 640) << name;
    win16::Picture clock = shot(shots.back());
    // Of 307200 pixels, more than 153600 must be black but not all of them, so an entirely black
    // screen fails too.
    EXPECT_GT(blackPixels(clock), 640 * 480 / 2) << "the clock on black";
    EXPECT_LT(blackPixels(clock), 640 * 480) << "with its box";
    // The test itself writes no control.ini, so this entry must come from the run.
    EXPECT_NE(readFile(path("profile/control.ini")).find("introType=-1"), std::string::npos);
}

TEST_F(DemoTest, ShotsShowTheIntroSlidingOffAPictureDesktopAndThenTheClock) {
    constexpr int w = 160, h = 120;
    // Each pixel's colour follows from its position, so a picture moved by the wrong number of
    // rows is noticed.
    win16::Picture desktop = coordinatePicture(w, h);
    win16::Framebuffer frame(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) frame.at(x, y) = desktop.pixels[std::size_t(y) * w + x] & 0xFFFFFF;
    std::string error;
    ASSERT_TRUE(win16::writePngFile(path("desktop.png"), frame, error)) << error;
    write("profile/control.ini", "[Screen Saver.Tivoran]\nintroType=3\n[Screen Saver.Tivoran Rav3]\nSpeed=100\n");
    // SlideDown: 30 steps of 4 rows, the black tick at 3100 ms, the clock from 3200 ms on.
    write("run.script",
          "at 50 shot " + path("0-desktop.png").string() + "\n" +
          "at 150 shot " + path("1-step.png").string() + "\n" +
          "at 1050 shot " + path("10-steps.png").string() + "\n" +
          "at 3150 shot " + path("black.png").string() + "\n" +
          "at 3250 shot " + path("clock.png").string() + "\n" +
          "at 3300 key A\n");
    auto e = env("run.script");
    // The screen must be as large as the desktop picture, since slidBy checks every pixel of it.
    e["WIN16_DISPLAY"] = "headless:160x120";
    e["WIN16_DESKTOP"] = path("desktop.png").string();
    // A fixed time makes the text that the clock draws predictable for the trace check at the end.
    e["WIN16_TIME"] = "2026-05-04T13:00:00";
    e["WIN16_TRACE"] = path("trace.txt").string();
    auto result = runSaverBinary({"/s"}, e);
    ASSERT_EQ(result.status, 0) << result.errors;

    // After a slide by n rows the top n are black, and row y below them shows the desktop's row y
    // - n. With 4 rows, row 3 is black and row 4 shows row 0. The first wrong pixel ends the
    // comparison and is named in the failure.
    auto slidBy = [&](const win16::Picture& p, int rows) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint32_t want = y < rows ? 0u : tivoran::test::coordinateColor(x, y - rows);
                if (rgb(p, x, y) != want) return ::testing::AssertionFailure() << "(" << x << ", " << y << ")";
            }
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(slidBy(shot("0-desktop.png"), 0));
    EXPECT_TRUE(slidBy(shot("1-step.png"), 4));
    EXPECT_TRUE(slidBy(shot("10-steps.png"), 40));
    EXPECT_EQ(blackPixels(shot("black.png")), w * h);
    win16::Picture clock = shot("clock.png");
    EXPECT_GT(blackPixels(clock), 0);
    EXPECT_LT(blackPixels(clock), w * h) << "the clock's box";
    EXPECT_NE(readFile(path("trace.txt")).find("DrawText(0x"), std::string::npos);
    // The trace gives the text followed by its length, 5 characters for "13:00".
    EXPECT_NE(readFile(path("trace.txt")).find("\"13:00\", 5,"), std::string::npos);
}

}  // namespace
