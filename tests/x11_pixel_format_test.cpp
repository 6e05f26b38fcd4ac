// Pixels between the framebuffer and X images of different layouts: the usual 24-bit one, a
// 32-bit one with the channels the other way round, and 16-bit 5-6-5.
#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <vector>

#include "win16/display/x11/x11_pixel_format.h"

using win16::Framebuffer;
using win16::X11PixelFormat;

namespace {

// Each layout goes through a store into a hand-made XImage and a load back out, and the pixels are
// compared with what its channels can hold. Layout gives the masks, depth and byte order,
// TestImage turns them into an image with its own memory, and X11PixelFormat is built from that
// image before pixels move either way. The tests share no state, as each builds its own images;
// the last one only asks whether a layout matches the framebuffer's.
struct Layout {
    const char* name;
    int bitsPerPixel, depth;
    unsigned long red, green, blue;
    int byteOrder;
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

// An image made by hand, so no server is needed.
struct TestImage {
    // The buffer starts zeroed, so pixels never stored load as black. Rows carry no padding: 4
    // pixels at 16 bits make 8 bytes, which still fits the 32-bit pad.
    explicit TestImage(const Layout& l, int width, int height)
        : data(std::size_t(width * l.bitsPerPixel / 8) * height) {
        image.width = width, image.height = height;
        image.format = ZPixmap;
        // Points into the vector of this object, so a copied TestImage would still draw into the
        // original's buffer.
        image.data = data.data();
        image.byte_order = l.byteOrder;
        image.bitmap_unit = 32, image.bitmap_bit_order = l.byteOrder, image.bitmap_pad = 32;
        image.depth = l.depth, image.bits_per_pixel = l.bitsPerPixel;
        image.bytes_per_line = width * l.bitsPerPixel / 8;
        image.red_mask = l.red, image.green_mask = l.green, image.blue_mask = l.blue;
        // Comes last, since it works from the fields set above and installs the image's pixel
        // functions.
        XInitImage(&image);
    }
    std::vector<char> data;
    XImage image{};
};

class PixelFormatTest : public ::testing::TestWithParam<Layout> {};

Framebuffer sample() {
    Framebuffer f(4, 3);
    const std::uint32_t colours[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080,
                                     0x123456, 0xF8FCF8, 0x070307, 0xC0C0C0, 0x000080, 0xFFFF00};
    for (int i = 0; i < 12; ++i) f.at(i % 4, i / 4) = colours[i];
    return f;
}

TEST_P(PixelFormatTest, StoredPixelsComeBackAsTheServerCanHoldThem) {
    const Layout& l = GetParam();
    TestImage t(l, 4, 3);
    X11PixelFormat format(t.image);
    Framebuffer before = sample(), after(4, 3);
    format.store(before, before.bounds(), t.image);
    format.load(t.image, after);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const std::uint32_t p = before.at(x, y), q = after.at(x, y);
            if (l.depth == 24) {
                EXPECT_EQ(q, p) << l.name << " at " << x << "," << y;
                continue;
            }
            // 5-6-5 keeps the top bits of each channel and fills the rest from them, so black
            // and white stay themselves.
            const std::uint32_t kept = p & 0xF8FCF8;
            // Only the bits 5-6-5 keeps are compared: 0x123456 must come back as 0x103450 under
            // the mask, 0x070307 as 0.
            EXPECT_EQ(q & 0xF8FCF8, kept) << l.name << " at " << x << "," << y;
        }
    // Compared in full, so the low bits masked out above are checked too.
    EXPECT_EQ(after.at(0, 0), 0x000000u);
    EXPECT_EQ(after.at(1, 0), 0xFFFFFFu);
}

TEST_P(PixelFormatTest, StoresOnlyTheAreaAsked) {
    const Layout& l = GetParam();
    TestImage t(l, 4, 3);
    X11PixelFormat format(t.image);
    // The result starts as neither black nor white, so a pixel that load skipped would show.
    Framebuffer white(4, 3, 0xFFFFFF), result(4, 3, 0x123456);
    // Right and bottom are exclusive: only (1,1) and (2,1) turn white.
    format.store(white, {1, 1, 3, 2}, t.image);
    format.load(t.image, result);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(result.at(x, y), (x >= 1 && x < 3 && y == 1) ? 0xFFFFFFu : 0u) << l.name << " at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Layouts, PixelFormatTest,
                         ::testing::Values(Layout{"xrgb", 32, 24, 0xFF0000, 0xFF00, 0xFF, LSBFirst},
                                           Layout{"xbgr", 32, 24, 0xFF, 0xFF00, 0xFF0000, LSBFirst},
                                           Layout{"xrgb big-endian", 32, 24, 0xFF0000, 0xFF00, 0xFF, MSBFirst},
                                           Layout{"rgb565", 16, 16, 0xF800, 0x07E0, 0x001F, LSBFirst}),
                         [](const auto& info) {
                             // Test names take only letters, digits and underscores: "xrgb
                             // big-endian" becomes "xrgb_big_endian".
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(PixelFormat, TheUsualLayoutCopiesRowsAsTheyAre) {
    TestImage usual(Layout{"xrgb", 32, 24, 0xFF0000, 0xFF00, 0xFF, LSBFirst}, 2, 2);
    TestImage other(Layout{"xbgr", 32, 24, 0xFF, 0xFF00, 0xFF0000, LSBFirst}, 2, 2);
    EXPECT_TRUE(X11PixelFormat(usual.image).sameAsFramebuffer());
    EXPECT_FALSE(X11PixelFormat(other.image).sameAsFramebuffer());
}

}  // namespace
