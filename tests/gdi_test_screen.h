// Small screens for the GDI tests: a framebuffer with a Gdi on it, pictures written as rows of
// characters, and a comparison that writes the actual and expected PNGs when they differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "win16/display/framebuffer.h"
#include "support/failure_pictures.h"
#include "win16/gdi/gdi.h"

namespace gdi_test {

using win16::Framebuffer;
using win16::Rect;
using win16::Region;

// Characters of the pictures: '.' white, '#' black, 'r' 'g' 'b' pure red, green, blue,
// 'y' yellow, 'c' cyan, 'm' magenta, 'o' grey 0x808080.
inline std::uint32_t pixelOf(char c) {
    static const std::map<char, std::uint32_t> colors = {
        {'.', 0xFFFFFF}, {'#', 0x000000}, {'r', 0xFF0000}, {'g', 0x00FF00}, {'b', 0x0000FF},
        {'y', 0xFFFF00}, {'c', 0x00FFFF}, {'m', 0xFF00FF}, {'o', 0x808080}};
    auto it = colors.find(c);
    return it == colors.end() ? 0x123456 : it->second;
}

inline Framebuffer picture(const std::vector<std::string>& rows) {
    Framebuffer fb(int(rows.empty() ? 0 : rows[0].size()), int(rows.size()));
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x) fb.at(x, y) = pixelOf(rows[y][x]);
    return fb;
}

inline std::string describe(const Framebuffer& fb) {
    std::string out;
    for (int y = 0; y < fb.height(); ++y) {
        for (int x = 0; x < fb.width(); ++x) {
            char shown = '?';
            for (char c : std::string(".#rgbycmo"))
                if (pixelOf(c) == fb.at(x, y)) shown = c;
            out += shown;
        }
        out += '\n';
    }
    return out;
}

inline bool samePixels(const Framebuffer& a, const Framebuffer& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

// On a mismatch, leaves the actual and expected pictures (support/failure_pictures.h).
inline void expectPixels(const Framebuffer& actual, const Framebuffer& expected) {
    if (samePixels(actual, expected)) return;
    const std::string stem = tivoran::test::writeFailurePictures(actual, expected, "pixels");
    ADD_FAILURE() << "pixels differ (" << stem << "-*.png written)\nexpected:\n" << describe(expected) << "actual:\n"
                  << describe(actual);
}

inline void expectPicture(const Framebuffer& actual, const std::vector<std::string>& rows) {
    expectPixels(actual, picture(rows));
}

// A screen with a Gdi drawing on it, for the GDI's own classes without a running platform.
struct TestScreen {
    Framebuffer screen;
    win16::Gdi gdi;

    explicit TestScreen(int width = 16, int height = 16, std::uint32_t fill = 0xFFFFFF)
        : screen(width, height, fill), gdi(screen) {}

    // A context on the whole screen, or with its origin at `origin` clipped to `clip`.
    win16::DeviceContext& dc() { return dc({0, 0}, Region(screen.bounds())); }
    win16::DeviceContext& dc(win16::Point origin, const Region& clip) {
        HDC hdc = gdi.openDc(HWND{}, {origin, clip});
        return *gdi.dc(hdc);
    }
};

// A seed for a randomised test, printed so that a failure can be run again.
inline unsigned testSeed() {
    unsigned seed = std::random_device{}();
    if (const char* fixed = std::getenv("GDI_TEST_SEED")) seed = unsigned(std::stoul(fixed));
    std::printf("seed %u (GDI_TEST_SEED=%u repeats it)\n", seed, seed);
    return seed;
}

}  // namespace gdi_test
