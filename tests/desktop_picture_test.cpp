// The desktop pictures: WIN16_DESKTOP's values, a PNG at the top-left over the desktop colour,
// and a built-in picture detailed enough that every intro transition shows on it.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "support/temp_folder.h"
#include "win16/display/desktop_picture.h"
#include "win16/display/png.h"

using tivoran::test::TempFolder;

using namespace win16;

// Digits may be of either case, and the value is kept in the order written, red in the high byte.
// The same error string serves all the calls, so each failure has to replace the message before
// it.
TEST(DesktopSource, ColoursAreHashAndSixHexDigits) {
    std::string error;
    auto source = parseDesktopSource("#1a2B3c", error);
    ASSERT_TRUE(source) << error;
    ASSERT_TRUE(std::holds_alternative<DesktopColor>(*source));
    EXPECT_EQ(std::get<DesktopColor>(*source).rgb, 0x1A2B3Cu);

    // Lengths one short and one over are refused, as is a letter outside A to F. "# 12345" has the
    // right length, so it tests that a blank does not pass as a digit.
    const std::pair<const char*, const char*> bad[] = {
        {"#12345", "'#12345' is not a colour of the form #RRGGBB"},
        {"#1234567", "'#1234567' is not a colour of the form #RRGGBB"},
        {"#12G456", "'#12G456' is not a colour of the form #RRGGBB"},
        {"#", "'#' is not a colour of the form #RRGGBB"},
        {"# 12345", "'# 12345' is not a colour of the form #RRGGBB"},
        {"", "empty; give a PNG file or a colour #RRGGBB"},
    };
    for (const auto& [value, message] : bad) {
        EXPECT_FALSE(parseDesktopSource(value, error)) << value;
        EXPECT_EQ(error, message);
    }
}

// A file that can be read gives a Picture rather than a path, so errors in the file surface while
// parsing.
TEST(DesktopSource, APngFileIsReadWhenTheValueIsParsed) {
    TempFolder dir;
    // Width and height differ, so mixing them up would show in the width check.
    Framebuffer picture(3, 2, 0x00FF00);
    std::string error;
    ASSERT_TRUE(writePngFile(dir / "desk.png", picture, error)) << error;

    auto source = parseDesktopSource((dir / "desk.png").string(), error);
    ASSERT_TRUE(source) << error;
    ASSERT_TRUE(std::holds_alternative<Picture>(*source));
    EXPECT_EQ(std::get<Picture>(*source).width, 3);

    EXPECT_FALSE(parseDesktopSource((dir / "none.png").string(), error));
    EXPECT_EQ(error, (dir / "none.png").string() + ": No such file or directory");
    // This source file under a .png name shows that the content decides, not the extension. The
    // test therefore needs its source to be present when it runs.
    std::filesystem::copy_file(__FILE__, dir / "source.png");
    EXPECT_FALSE(parseDesktopSource((dir / "source.png").string(), error));
    EXPECT_EQ(error, (dir / "source.png").string() + ": not a PNG file");
}

TEST(Desktop, AColourFillsTheScreen) {
    const Framebuffer fb = makeDesktop(5, 4, DesktopColor{0x123456});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(fb.at(x, y), 0x123456u);
}

TEST(Desktop, APictureSitsTopLeftOverTheDesktopColour) {
    // Row by row: opaque red, fully transparent white, half-transparent white and opaque blue. The
    // transparent white must leave the desktop colour unchanged although its colour bits are all
    // set.
    Picture picture{2, 2, {0xFFFF0000, 0x00FFFFFF, 0x80FFFFFF, 0xFF0000FF}};
    const Framebuffer fb = makeDesktop(4, 3, picture);
    // Blends one channel, and the 127 rounds the division by 255 to the nearest value. White at
    // alpha 0x80 over 0 gives (255 * 128 + 127) / 255 = 128; over 255 it stays 255.
    auto over = [](int top, int bottom, int alpha) { return (top * alpha + bottom * (255 - alpha) + 127) / 255; };
    const std::uint32_t halfWhite = std::uint32_t(over(255, kDesktopColor >> 16 & 0xFF, 0x80)) << 16 |
                                    std::uint32_t(over(255, kDesktopColor >> 8 & 0xFF, 0x80)) << 8 |
                                    std::uint32_t(over(255, kDesktopColor & 0xFF, 0x80));
    // Indexed as [y][x]. The 2 by 2 picture fills the top-left corner, and the rest of the 4 by 3
    // screen keeps the desktop colour.
    const std::uint32_t expected[3][4] = {
        {0xFF0000, kDesktopColor, kDesktopColor, kDesktopColor},
        {halfWhite, 0x0000FF, kDesktopColor, kDesktopColor},
        {kDesktopColor, kDesktopColor, kDesktopColor, kDesktopColor},
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(fb.at(x, y), expected[y][x]) << x << "," << y;
}

TEST(Desktop, APictureLargerThanTheScreenIsCut) {
    Picture picture{3, 3, std::vector<std::uint32_t>(9, 0xFF101010)};
    // Index 4 is (1, 1) in rows of 3. Stepping through the picture by the screen's width of 2
    // would read index 3 there and miss the lighter pixel.
    picture.pixels[4] = 0xFF202020;  // the middle
    const Framebuffer fb = makeDesktop(2, 2, picture);
    EXPECT_EQ(fb.at(0, 0), 0x101010u);
    EXPECT_EQ(fb.at(1, 1), 0x202020u);
}

// Every square of 64 pixels, the smallest that the intro shuffles, is different from every
// other, and the picture has many colours, so a moved, inverted or shrunk part shows.
TEST(Desktop, TheBuiltInPictureHasDetailEverywhere) {
    for (auto [w, h] : {std::pair{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {320, 200}}) {
        const Framebuffer fb = makeDesktop(w, h, BuiltInDesktop{});
        std::set<std::uint32_t> colours;
        for (int y = 0; y < h; ++y) colours.insert(fb.row(y), fb.row(y) + w);
        EXPECT_GE(colours.size(), 1000u) << w << "x" << h;

        // Maps a tile's pixels to where they were first seen. When an equal tile is already there,
        // emplace adds nothing and returns that entry, so the failure can name both places.
        std::map<std::vector<std::uint32_t>, std::pair<int, int>> tiles;
        // Only whole tiles count: 640x480 has 10 by 7 of them, and the 32 rows left at the bottom
        // are not compared here.
        for (int ty = 0; ty + 64 <= h; ty += 64)
            for (int tx = 0; tx + 64 <= w; tx += 64) {
                std::vector<std::uint32_t> tile;
                for (int y = ty; y < ty + 64; ++y) tile.insert(tile.end(), fb.row(y) + tx, fb.row(y) + tx + 64);
                auto [it, fresh] = tiles.emplace(std::move(tile), std::pair{tx, ty});
                EXPECT_TRUE(fresh) << w << "x" << h << ": tile " << tx << "," << ty << " repeats "
                                   << it->second.first << "," << it->second.second;
            }
        // No square of 64 pixels is one flat colour either, wherever it lies.
        for (int ty = 0; ty + 64 <= h; ty += 16)
            for (int tx = 0; tx + 64 <= w; tx += 16) {
                // Every pixel is compared with the square's top-left one, and the loops stop at
                // the first that differs. Squares start every 16 pixels and overlap, so a flat
                // area that straddles tile borders is found as well.
                bool flat = true;
                for (int y = ty; y < ty + 64 && flat; ++y)
                    for (int x = tx; x < tx + 64 && flat; ++x) flat = fb.at(x, y) == fb.at(tx, ty);
                EXPECT_FALSE(flat) << w << "x" << h << " at " << tx << "," << ty;
            }
    }
}

TEST(Desktop, TheBuiltInPictureIsTheSameOnEveryRunAndFitsAnySize) {
    // Copies the rows into one vector, so that two screens can be compared as a whole.
    auto pixels = [](const Framebuffer& fb) {
        std::vector<std::uint32_t> all;
        for (int y = 0; y < fb.height(); ++y) all.insert(all.end(), fb.row(y), fb.row(y) + fb.width());
        return all;
    };
    EXPECT_EQ(pixels(makeDesktop(64, 48, BuiltInDesktop{})), pixels(makeDesktop(64, 48, BuiltInDesktop{})));
    // These sizes include a single pixel and strips 3 pixels thin, where no 64-pixel square fits.
    // For them only the resulting size is checked.
    for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {16, 16}, {3, 900}, {900, 3}}) {
        const Framebuffer fb = makeDesktop(w, h, BuiltInDesktop{});
        EXPECT_EQ(fb.width(), w);
        EXPECT_EQ(fb.height(), h);
    }
}
