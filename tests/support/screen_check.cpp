// Comparing the screen with an expected image, pixel by pixel.
#include "support/screen_check.h"

#include <cstdio>
#include <string>

#include "support/failure_pictures.h"

namespace tivoran::test {

// Makes pictures and screens from each other's pixels and checks screens against expected colours.
// A picture carries alpha in its top byte and stores its rows one after the other, so pixel (2, 1)
// of a picture 10 wide has index 12; a screen is compared as 0x00RRGGBB. The comparison goes on
// after the first difference, because the count and the saved expected picture need the whole
// screen.
win16::Picture coordinatePicture(int width, int height) {
    win16::Picture picture{width, height, {}};
    picture.pixels.reserve(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.pixels.push_back(0xFF000000u | coordinateColor(x, y));
    return picture;
}

win16::Framebuffer screenOf(const win16::Picture& picture) {
    win16::Framebuffer screen(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            screen.at(x, y) = picture.pixels[std::size_t(y) * picture.width + x] & 0xFFFFFF;
    return screen;
}

::testing::AssertionResult screenMatches(const win16::Framebuffer& screen, const ExpectedPixel& expected,
                                         const char* label) {
    win16::Framebuffer wanted(screen.width(), screen.height());
    int differing = 0, firstX = 0, firstY = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            wanted.at(x, y) = expected(x, y);
            // Only the screen's top byte is masked off, so `expected` has to return colours with a
            // zero top byte.
            if ((screen.at(x, y) & 0xFFFFFF) == wanted.at(x, y)) continue;
            if (differing++ == 0) firstX = x, firstY = y;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    const std::string stem = writeFailurePictures(screen, wanted, label);
    char first[96];
    std::snprintf(first, sizeof first, "first at (%d, %d): 0x%06X, expected 0x%06X", firstX, firstY,
                  screen.at(firstX, firstY) & 0xFFFFFF, wanted.at(firstX, firstY));
    return ::testing::AssertionFailure() << label << ": " << differing << " pixels differ, " << first
                                         << " (pictures: " << stem << "-*.png)";
}

// Each comparison adds 0 or 1; the top byte of `color` must be zero for a match.
int countPixels(const win16::Framebuffer& screen, std::uint32_t color) {
    int n = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) n += (screen.at(x, y) & 0xFFFFFF) == color;
    return n;
}

// Grows the area by a 1x1 rectangle for each hit: pixels (3, 2) and (5, 7) give one 3 wide and 6
// high.
win16::Rect areaNotOf(const win16::Framebuffer& screen, std::uint32_t color) {
    win16::Rect area;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.at(x, y) != color) area = area.unite(win16::Rect::ofSize(x, y, 1, 1));
    return area;
}

}  // namespace tivoran::test
