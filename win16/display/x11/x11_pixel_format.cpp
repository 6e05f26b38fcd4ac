// Pixel conversion between the framebuffer and X images: a row copy when the layouts agree (the
// usual 24-bit screen), else per pixel through the visual's channel masks.
#include "win16/display/x11/x11_pixel_format.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace win16 {
namespace {

constexpr int kHostByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

// An 8-bit channel value from one of `bits` bits, its top bits repeated below so that the
// brightest server value is 255.
std::uint32_t widen(unsigned long value, int bits) {
    // Wider channels keep their top 8 bits: of 10 bits, 1023 becomes 255.
    if (bits >= 8) return std::uint32_t(value >> (bits - 8)) & 0xFF;
    std::uint32_t v = std::uint32_t(value) << (8 - bits);
    // For 5 bits, 22 (10110) is shifted to 10110000, then its top bits fill the gap: 10110101, or
    // 181. With 0 bits the loop would never advance, so fromServer() leaves such channels out.
    for (int filled = bits; filled < 8; filled += bits) v |= v >> bits;
    return v & 0xFF;
}

}  // namespace

// Equal masks are not enough for plain row copies: the byte order must be the host's as well.
X11PixelFormat::X11PixelFormat(const XImage& image)
    : red_(channel(image.red_mask)),
      green_(channel(image.green_mask)),
      blue_(channel(image.blue_mask)),
      same_(image.bits_per_pixel == 32 && image.byte_order == kHostByteOrder && image.red_mask == 0xFF0000 &&
            image.green_mask == 0xFF00 && image.blue_mask == 0xFF) {}

// A mask of 0xF800 gives low 11 and 5 bits; the set bits are taken to be adjacent. For an empty
// mask the count of trailing zeros would be the type's full width, which is no valid shift.
X11PixelFormat::Channel X11PixelFormat::channel(unsigned long mask) {
    if (!mask) return {};
    return {std::countr_zero(mask), std::popcount(mask)};
}

// With 5-6-5 masks 0xFF8040 gives red 31, green 32 and blue 8, packed as 0xFC08.
unsigned long X11PixelFormat::toServer(std::uint32_t rgb) const {
    auto part = [](std::uint32_t c, const Channel& ch) {
        unsigned long v = ch.bits >= 8 ? (c << (ch.bits - 8)) : (c >> (8 - ch.bits));
        return v << ch.low;
    };
    return part((rgb >> 16) & 0xFF, red_) | part((rgb >> 8) & 0xFF, green_) | part(rgb & 0xFF, blue_);
}

// Narrow channels do not survive the round trip: 0xFC08 comes back as 0xFF8242, not 0xFF8040.
std::uint32_t X11PixelFormat::fromServer(unsigned long pixel) const {
    auto part = [pixel](const Channel& ch) {
        if (!ch.bits) return std::uint32_t(0);
        return widen((pixel >> ch.low) & ((1ul << ch.bits) - 1), ch.bits);
    };
    return (part(red_) << 16) | (part(green_) << 8) | part(blue_);
}

void X11PixelFormat::store(const Framebuffer& screen, const Rect& area, XImage& image) const {
    // Pixels keep their coordinates in the image, so the area must fit both sides.
    const Rect r = area.intersect(screen.bounds()).intersect({0, 0, image.width, image.height});
    if (r.empty()) return;
    for (int y = r.top; y < r.bottom; ++y) {
        const std::uint32_t* from = screen.row(y) + r.left;
        if (same_) {
            std::memcpy(image.data + std::size_t(y) * image.bytes_per_line + std::size_t(r.left) * 4, from,
                        std::size_t(r.width()) * 4);
            continue;
        }
        for (int x = r.left; x < r.right; ++x) XPutPixel(&image, x, y, toServer(from[x - r.left]));
    }
}

// Fills from the top left corner; framebuffer pixels beyond the image keep their values. The
// channels are those found at construction, since `image` may carry no masks.
void X11PixelFormat::load(const XImage& image, Framebuffer& screen) const {
    const int w = std::min(image.width, screen.width()), h = std::min(image.height, screen.height());
    auto& source = const_cast<XImage&>(image);  // XGetPixel takes no const image
    for (int y = 0; y < h; ++y) {
        std::uint32_t* to = screen.row(y);
        if (same_) {
            const auto* from = reinterpret_cast<const std::uint32_t*>(image.data + std::size_t(y) * image.bytes_per_line);
            // The server's unused top byte can hold anything; clearing it keeps the framebuffer at
            // 0x00RRGGBB.
            for (int x = 0; x < w; ++x) to[x] = from[x] & 0xFFFFFF;
            continue;
        }
        for (int x = 0; x < w; ++x) to[x] = fromServer(XGetPixel(&source, x, y));
    }
}

}  // namespace win16
