// The screen: one 32-bit framebuffer (0x00RRGGBB per pixel) that every window draws into, and
// the damage that drawing leaves for the display to present.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "win16/runtime/geometry.h"

namespace win16 {

class Framebuffer {
public:
    Framebuffer(int width, int height, std::uint32_t fill = 0)
        : width_(width), height_(height), pixels_(std::size_t(width) * height, fill) {}

    int width() const { return width_; }
    int height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }
    std::uint32_t* row(int y) { return pixels_.data() + std::size_t(y) * width_; }
    const std::uint32_t* row(int y) const { return pixels_.data() + std::size_t(y) * width_; }
    std::uint32_t& at(int x, int y) { return row(y)[x]; }
    std::uint32_t at(int x, int y) const { return row(y)[x]; }
    std::uint32_t* data() { return pixels_.data(); }
    const std::uint32_t* data() const { return pixels_.data(); }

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
    int width_, height_;
    std::vector<std::uint32_t> pixels_;
    Region damage_;
};

}  // namespace win16
