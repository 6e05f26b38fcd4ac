// Pixel checks of the screen: a desktop picture whose every pixel tells where it came from,
// and a comparison with an expected image that saves both pictures when they differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "win16/base/picture.h"
#include "win16/display/framebuffer.h"

namespace tivoran::test {

// A distinct colour for each pixel of a screen up to 256 x 256: red is x, green is y.
constexpr std::uint32_t coordinateColor(int x, int y) { return 0x000080u | (std::uint32_t(x) << 16) | (std::uint32_t(y) << 8); }
win16::Picture coordinatePicture(int width, int height);

// A picture as read from a PNG file (a screenshot), as a screen to check; alpha is dropped.
win16::Framebuffer screenOf(const win16::Picture& picture);

using ExpectedPixel = std::function<std::uint32_t(int x, int y)>;

// Compares every pixel (0x00RRGGBB); on a difference names the first and how many, and leaves
// the actual and expected pictures (support/failure_pictures.h).
::testing::AssertionResult screenMatches(const win16::Framebuffer& screen, const ExpectedPixel& expected,
                                         const char* label);

// How many pixels of the screen have the colour.
int countPixels(const win16::Framebuffer& screen, std::uint32_t color);

// The smallest rectangle that holds every pixel of another colour (what is drawn on a plain
// background); empty when there is none.
win16::Rect areaNotOf(const win16::Framebuffer& screen, std::uint32_t color);

}  // namespace tivoran::test
