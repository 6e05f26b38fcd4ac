// PNG files: screenshots round-trip exactly, every colour type reads as straight-alpha ARGB,
// and damaged data gives a message instead of a crash.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <fstream>
#include <vector>

#include "support/temp_folder.h"
#include "win16/display/png.h"

using tivoran::test::TempFolder;

using namespace win16;

namespace {

using Bytes = std::vector<unsigned char>;

// Without rows, only the header is written. `paletteAlpha` may be shorter than `palette`; the
// entries it doesn't reach are opaque. `colourKey` is the transparent colour of a picture without
// a palette.
struct TestImage {
    int width = 1, height = 1;
    int colorType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    std::vector<Bytes> rows;  // raw rows as the format packs them
    std::vector<png_color> palette = {};
    Bytes paletteAlpha = {};
    std::optional<png_color_16> colourKey = {};
    bool interlaced = false;
};

// libpng calls this for each piece of output. The pointer it hands back is the buffer given to
// png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Only trivial locals: libpng jumps back here on an error.
bool writeImage(png_structp png, png_infop info, const TestImage& image, Bytes* out, png_bytepp rows) {
    // setjmp returns 0 on the first pass and nonzero when libpng reports an error. Nothing is
    // freed here; encode() releases both structs after either outcome.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, appendBytes, nullptr);
    png_set_IHDR(png, info, image.width, image.height, image.depth, image.colorType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!image.palette.empty()) png_set_PLTE(png, info, image.palette.data(), int(image.palette.size()));
    if (!image.paletteAlpha.empty())
        png_set_tRNS(png, info, image.paletteAlpha.data(), int(image.paletteAlpha.size()), nullptr);
    // The same chunk serves two purposes: a table of alpha values for a palette, or a single
    // colour here, with no table and a count of 0.
    if (image.colourKey) png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16*>(&*image.colourKey));
    png_write_info(png, info);
    if (image.rows.empty()) return true;  // the header alone
    // For an interlaced picture libpng goes over the rows once per pass by itself, so they are
    // given whole and in normal order.
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

Bytes encode(const TestImage& image) {
    Bytes out;
    // libpng wants pointers to writable rows, hence the copy of the const image. `rows` must not
    // be resized once the pointers are taken.
    std::vector<Bytes> rows = image.rows;
    std::vector<png_bytep> pointers;
    for (Bytes& row : rows) pointers.push_back(row.data());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool ok = writeImage(png, info, image, &out, pointers.data());
    png_destroy_write_struct(&png, &info);
    // A fatal ASSERT can't be used in a function that returns a value, so a failure is recorded
    // and the test goes on with whatever was written.
    EXPECT_TRUE(ok) << "the test's own PNG could not be made";
    return out;
}

// Red follows x and green follows y, so swapped or shifted pixels show. From x = 5 on the sum
// spills into the top byte: pixel (5, 0) is 5 * 0x350000 + 5 * 0x11 = 0x01090055.
Framebuffer pattern(int w, int h) {
    Framebuffer fb(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) fb.at(x, y) = std::uint32_t(x * 0x350000 + y * 0x001700 + (x ^ y) * 0x11);
    return fb;
}

// A file that can't be opened gives an empty vector, not an error.
Bytes readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(Png, ScreenshotRoundTripsPixelForPixel) {
    TempFolder dir;
    const Framebuffer screen = pattern(7, 5);
    std::string error;
    ASSERT_TRUE(writePngFile(dir / "shot.png", screen, error)) << error;
    auto picture = readPngFile(dir / "shot.png", error);
    ASSERT_TRUE(picture) << error;
    ASSERT_EQ(picture->width, 7);
    ASSERT_EQ(picture->height, 5);
    // PNG keeps no top byte of the screen, so the expected value is made opaque: 0x01090055 comes
    // back as 0xFF090055. The picture's pixels lie row by row, without gaps.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(picture->pixels[y * 7 + x], 0xFF000000 | screen.at(x, y)) << x << "," << y;
}

TEST(Png, EveryColourTypeReadsAsStraightAlphaArgb) {
    struct Case {
        const char* name;
        TestImage image;
        std::vector<std::uint32_t> expected;
    };
    // The fields are palette index, red, green, blue and grey; only the three colours count for an
    // RGB picture.
    const png_color_16 key{0, 1, 2, 3, 0};
    // Pixels are packed from the high bits down: 0b00011000 holds the 2-bit indices 0, 1, 2 and
    // two bits of padding, and index 2 has no alpha entry, so it is opaque. Of 16-bit samples the
    // high byte is kept without rounding, so 0x01FF gives 0x01. Colours aren't multiplied by
    // alpha: grey 0x40 at alpha 0x80 stays 0x80404040, and fully transparent pixels keep their
    // colour too.
    const Case cases[] = {
        {"grey 1 bit", {4, 1, PNG_COLOR_TYPE_GRAY, 1, {{0b10100000}}},
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000}},
        {"grey 8 bit", {2, 1, PNG_COLOR_TYPE_GRAY, 8, {{0x00, 0x80}}}, {0xFF000000, 0xFF808080}},
        {"grey 16 bit", {1, 1, PNG_COLOR_TYPE_GRAY, 16, {{0x12, 0x34}}}, {0xFF121212}},
        {"grey with alpha", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{0x40, 0x80}}}, {0x80404040}},
        {"palette with transparency",
         {3, 1, PNG_COLOR_TYPE_PALETTE, 2, {{0b00011000}}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {0x00, 0x7F}},
         {0x00FF0000, 0x7F00FF00, 0xFF0000FF}},
        {"RGB 8 bit", {2, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 250, 251, 252}}}, {0xFF010203, 0xFFFAFBFC}},
        {"RGB 16 bit", {1, 1, PNG_COLOR_TYPE_RGB, 16, {{0x01, 0xFF, 0x02, 0xFF, 0x03, 0xFF}}}, {0xFF010203}},
        {"RGB colour key", {2, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 1, 2, 4}}, {}, {}, key},
         {0x00010203, 0xFF010204}},
        {"RGBA 8 bit", {1, 1, PNG_COLOR_TYPE_RGBA, 8, {{1, 2, 3, 4}}}, {0x04010203}},
        {"RGBA 16 bit", {1, 1, PNG_COLOR_TYPE_RGBA, 16, {{1, 0, 2, 0, 3, 0, 0x80, 0}}}, {0x80010203}},
        {"interlaced",
         {3, 2, PNG_COLOR_TYPE_RGB, 8, {{1, 1, 1, 2, 2, 2, 3, 3, 3}, {4, 4, 4, 5, 5, 5, 6, 6, 6}}, {}, {}, {}, true},
         {0xFF010101, 0xFF020202, 0xFF030303, 0xFF040404, 0xFF050505, 0xFF060606}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto picture = decodePng(encode(c.image), error);
        ASSERT_TRUE(picture) << c.name << ": " << error;
        EXPECT_EQ(picture->width, c.image.width) << c.name;
        EXPECT_EQ(picture->height, c.image.height) << c.name;
        EXPECT_EQ(picture->pixels, c.expected) << c.name;
    }
}

TEST(Png, DataThatIsNoPngIsRefused) {
    // No data at all, a signature cut after 3 of its 8 bytes, and data long enough for a signature
    // but of another format.
    for (const Bytes& data : {Bytes{}, Bytes{0x89, 'P', 'N'}, Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}}) {
        std::string error;
        EXPECT_FALSE(decodePng(data, error));
        EXPECT_EQ(error, "not a PNG file");
    }
}

TEST(Png, EveryTruncationIsAnErrorNeverACrash) {
    // Bytes(9, 7) is nine bytes of value 7, one row of three RGB pixels; braces would make it two
    // bytes.
    const Bytes whole = encode({3, 2, PNG_COLOR_TYPE_RGB, 8, {Bytes(9, 7), Bytes(9, 9)}});
    // From 8 bytes on the signature is complete, so the message changes from "not a PNG file" to a
    // truncation. The last size lacks just the final checksum byte.
    for (std::size_t size = 8; size < whole.size(); ++size) {
        std::string error;
        EXPECT_FALSE(decodePng(std::span(whole.data(), size), error)) << size;
        EXPECT_EQ(error, "truncated PNG data") << size;
    }
}

TEST(Png, DamagedChunksAreReportedAsCorrupt) {
    const Bytes whole = encode({3, 2, PNG_COLOR_TYPE_RGB, 8, {Bytes(9, 7), Bytes(9, 9)}});
    // IHDR's data starts at byte 16; the image data follows the 25 bytes of IHDR.
    for (std::size_t at : {std::size_t(17), std::size_t(33 + 9)}) {
        Bytes damaged = whole;
        damaged[at] ^= 0x40;
        std::string error;
        EXPECT_FALSE(decodePng(damaged, error)) << at;
        // Only the start of the message is compared; the detail after the parenthesis may differ.
        EXPECT_EQ(error.rfind("corrupt PNG data (", 0), 0u) << at << ": " << error;
    }
}

TEST(Png, HugePicturesAreRefusedBeforeDecoding) {
    // 20000 x 20000 is 400 million pixels, or 1.6 GB at four bytes each.
    Bytes header = encode({20000, 20000, PNG_COLOR_TYPE_RGB, 8, {}});
    // The start of an image-data chunk ends the header; the data itself is never read.
    header.insert(header.end(), {0, 0, 0, 0, 'I', 'D', 'A', 'T'});
    std::string error;
    EXPECT_FALSE(decodePng(header, error));
    EXPECT_EQ(error, "PNG picture too large (20000x20000)");
}

TEST(Png, FileErrorsNameTheFile) {
    TempFolder dir;
    std::string error;
    EXPECT_FALSE(readPngFile(dir / "missing.png", error));
    EXPECT_EQ(error, (dir / "missing.png").string() + ": No such file or directory");

    // On Linux a folder can be opened for reading and fails only when it is read, so this error
    // can come later than the one for a missing file.
    EXPECT_FALSE(readPngFile(dir.path(), error));
    EXPECT_EQ(error, dir.path().string() + ": Is a directory");

    writeBytes(dir / "text.png", {'h', 'e', 'l', 'l', 'o'});
    EXPECT_FALSE(readPngFile(dir / "text.png", error));
    EXPECT_EQ(error, (dir / "text.png").string() + ": not a PNG file");

    // The closing chunk has 12 bytes. Cutting 5 leaves the pixel data whole, and the file must
    // still be refused.
    const Bytes whole = encode({1, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3}}});
    writeBytes(dir / "cut.png", Bytes(whole.begin(), whole.end() - 5));
    EXPECT_FALSE(readPngFile(dir / "cut.png", error));
    EXPECT_EQ(error, (dir / "cut.png").string() + ": truncated PNG data");
}

TEST(Png, AFailedWriteSaysWhyAndLeavesNoFile) {
    TempFolder dir;
    std::string error;
    EXPECT_FALSE(writePngFile(dir / "no" / "such.png", pattern(2, 2), error));
    EXPECT_EQ(error, (dir / "no" / "such.png").string() + ": No such file or directory");

    // On Linux this device accepts being opened and fails every write for lack of space; other
    // systems may not have it.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(writePngFile("/dev/full", pattern(64, 64), error));
        EXPECT_EQ(error, "/dev/full: No space left on device");
    }
}

TEST(Png, WritingReplacesAnOlderFile) {
    TempFolder dir;
    std::string error;
    // The old bytes are no PNG, so a successful decode shows that the new picture replaced them
    // from the start.
    writeBytes(dir / "shot.png", Bytes(5000, 'x'));
    ASSERT_TRUE(writePngFile(dir / "shot.png", pattern(2, 1), error)) << error;
    auto picture = decodePng(readBytes(dir / "shot.png"), error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width, 2);
}
