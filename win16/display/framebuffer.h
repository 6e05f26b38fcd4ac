// The screen: one 32-bit framebuffer (0x00RRGGBB per pixel) that every window draws into, and
// the damage that drawing leaves for the display to present, with the parts of it that a server
// can draw itself (fills of one colour, blocks moved). Rows lie stride() pixels apart:
// whole cache lines, an odd number of them, so the pixels of a column fall into every set of the
// caches. Rows of 1920 or 3840 pixels end to end put a column into one set in eight, where a
// frame's vertical edges kept evicting themselves. The pixels are the framebuffer's own, or
// memory that a display lends it (the one copy that the server reads as well).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "win16/base/geometry.h"
#include "win16/display/pixel_memory.h"
#include "win16/display/screen_damage.h"

namespace win16 {

class Framebuffer {
public:
    Framebuffer(int width, int height, std::uint32_t fill = 0)
        : width_(width),
          height_(height),
          stride_(strideFor(width)),
          owned_(std::size_t(stride_) * height, fill),
          pixels_(owned_.data()) {}
    // On memory someone else keeps for as long as the framebuffer lives: strideFor(width)
    // pixels a row, `height` rows.
    static Framebuffer onLentMemory(int width, int height, std::uint32_t* pixels) {
        return Framebuffer(Lent{}, width, height, pixels);
    }
    // A copy has pixels of its own.
    Framebuffer(const Framebuffer& other)
        : width_(other.width_),
          height_(other.height_),
          stride_(other.stride_),
          owned_(other.pixels_, other.pixels_ + std::size_t(stride_) * height_),
          pixels_(owned_.data()),
          damage_(other.damage_) {}
    Framebuffer& operator=(const Framebuffer& other) {
        Framebuffer copy(other);
        return *this = std::move(copy);
    }
    // A moved vector keeps its storage, so the pixel pointer stays good.
    Framebuffer(Framebuffer&&) noexcept = default;
    Framebuffer& operator=(Framebuffer&&) noexcept = default;

    int width() const { return width_; }
    int height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }
    std::uint32_t* row(int y) { return pixels_ + std::size_t(y) * stride_; }
    const std::uint32_t* row(int y) const { return pixels_ + std::size_t(y) * stride_; }
    int stride() const { return stride_; }
    std::uint32_t& at(int x, int y) { return row(y)[x]; }
    std::uint32_t at(int x, int y) const { return row(y)[x]; }

    // Drawing records what it changed; the display takes the damage when it presents.
    void damage(const Rect& r) { damage_.drawn(r.intersect(bounds())); }
    // The same for an area that now shows `color` alone.
    void damageSolid(const Rect& r, std::uint32_t color) { damage_.filled(r.intersect(bounds()), color); }
    // The same for an area that now shows the pixels at `from` as they were; both lie on the
    // screen.
    void damageMove(const Rect& to, Point from) { damage_.moved(to, from); }
    // Hands the pending damage over and starts afresh, keeping the storage.
    void takeDamage(ScreenDamage& into) {
        into.swap(damage_);
        damage_.clear();
    }
    const ScreenDamage& pendingDamage() const { return damage_; }

    static std::uint32_t fromColorref(COLORREF c) {
        return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
    }
    static COLORREF toColorref(std::uint32_t p) { return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p)); }

    static int strideFor(int width) {
        constexpr int kLinePixels = 16;
        int lines = (width + kLinePixels - 1) / kLinePixels;
        return (lines | 1) * kLinePixels;
    }

private:
    struct Lent {};
    Framebuffer(Lent, int width, int height, std::uint32_t* pixels)
        : width_(width), height_(height), stride_(strideFor(width)), pixels_(pixels) {}

    int width_, height_, stride_;
    PixelStorage owned_;  // empty on lent memory
    std::uint32_t* pixels_;
    ScreenDamage damage_;
};

}  // namespace win16
