// The screen: one 32-bit framebuffer (0x00RRGGBB per pixel) that every window draws into, and
// the damage that drawing leaves for the display to present. Rows lie stride() pixels apart:
// whole cache lines, an odd number of them, so the pixels of a column fall into every set of the
// caches. Rows of 1920 or 3840 pixels end to end put a column into one set in eight, where a
// frame's vertical edges kept evicting themselves.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "win16/display/pixel_memory.h"
#include "win16/runtime/geometry.h"

namespace win16 {

class Framebuffer {
public:
    Framebuffer(int width, int height, std::uint32_t fill = 0)
        : width_(width), height_(height), stride_(strideFor(width)), pixels_(std::size_t(stride_) * height, fill) {}

    int width() const { return width_; }
    int height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }
    std::uint32_t* row(int y) { return pixels_.data() + std::size_t(y) * stride_; }
    const std::uint32_t* row(int y) const { return pixels_.data() + std::size_t(y) * stride_; }
    int stride() const { return stride_; }
    std::uint32_t& at(int x, int y) { return row(y)[x]; }
    std::uint32_t at(int x, int y) const { return row(y)[x]; }

    // Drawing records what it changed; the display takes the damage when it presents.
    void damage(const Rect& r) { damage_.add(r.intersect(bounds())); }
    // Hands the pending damage over to `into` and starts afresh, keeping both regions' storage.
    void takeDamage(Region& into) {
        into.swap(damage_);
        damage_.clear();
    }
    const Region& pendingDamage() const { return damage_; }

    static std::uint32_t fromColorref(COLORREF c) {
        return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
    }
    static COLORREF toColorref(std::uint32_t p) { return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p)); }

private:
    static int strideFor(int width) {
        constexpr int kLinePixels = 16;
        int lines = (width + kLinePixels - 1) / kLinePixels;
        return (lines | 1) * kLinePixels;
    }

    int width_, height_, stride_;
    PixelStorage pixels_;
    Region damage_;
};

}  // namespace win16
