// PNG reading and writing through libpng. libpng reports an error by jumping back to the
// setjmp of the call that started the work; the functions that set such a point keep only
// trivially destructible locals, so the jump never skips a destructor.
#include "win16/display/png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace win16 {
namespace {

// Larger pictures are refused rather than decoded into gigabytes.
constexpr png_uint_32 kMaxSide = 16384;
// The limit on the sides alone would admit 16384 x 16384, some 268 million pixels. This one stops
// at 33,554,432, which 16384 x 2048 just reaches.
constexpr std::uint64_t kMaxPixels = std::uint64_t(32) << 20;
constexpr long kMaxFileBytes = long(256) << 20;

// A fixed array, so that noting an error allocates nothing just before the jump. An empty message
// means that libpng reported none.
struct ErrorSink {
    char message[200] = {};
};

// libpng requires that its error handler does not return; the jump lands in whichever function
// below set the jump point last. Longer messages are cut to fit the sink.
void onError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message);
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which would print warnings to stderr.
void onWarning(png_structp, png_const_charp) {}

// A cursor over bytes that the caller of decodePng owns; `offset` stays at or below `size`.
struct MemorySource {
    const unsigned char* data;
    std::size_t size;
    std::size_t offset;
    bool endedEarly;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding `length` to `offset`, a sum that could
    // overflow.
    if (length > source->size - source->offset) {
        // Must be set before png_error, which does not return; decodePng reads it to tell
        // truncated data from corrupt data.
        source->endedEarly = true;
        png_error(png, "PNG data ends early");
    }
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// Owns libpng's two read structures. It lives in decodePng, outside the functions that call
// setjmp, so its destructor runs after a jump too. The sink must outlive it, and a copy would free
// the structures twice.
class ReadStruct {
public:
    explicit ReadStruct(ErrorSink& sink)
        : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning)),
          info_(png_ ? png_create_info_struct(png_) : nullptr) {}
    ~ReadStruct() { png_destroy_read_struct(&png_, &info_, nullptr); }
    ReadStruct(const ReadStruct&) = delete;
    ReadStruct& operator=(const ReadStruct&) = delete;
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

// The counterpart of ReadStruct for writing, under the same rules.
class WriteStruct {
public:
    explicit WriteStruct(ErrorSink& sink)
        : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning)),
          info_(png_ ? png_create_info_struct(png_) : nullptr) {}
    ~WriteStruct() { png_destroy_write_struct(&png_, &info_); }
    WriteStruct(const WriteStruct&) = delete;
    WriteStruct& operator=(const WriteStruct&) = delete;
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

// Reads the header and asks libpng for 8-bit RGBA rows whatever the file holds.
bool readHeader(png_structp png, png_infop info, MemorySource* source) {
    // Each function sets its own jump point, because one left by a function that has returned must
    // not be jumped to.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, source, readFromMemory);
    png_read_info(png, info);
    png_set_expand(png);  // palette to RGB, small grey depths to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Adds an opaque alpha byte only where the picture has no alpha of its own, so that each pixel
    // takes four bytes.
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // From here on png_get_rowbytes describes the converted rows, on which decodePng bases its
    // buffer.
    png_read_update_info(png, info);
    return true;
}

// `rows` must hold one pointer for each row of the picture. Reading on to the end means that data
// missing after the pixels also counts as a failure.
bool readImage(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

// Expects rows of three bytes per pixel, in the order red, green, blue.
bool writeImage(png_structp png, png_infop info, std::FILE* file, png_uint_32 width,
                png_uint_32 height, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::optional<std::vector<unsigned char>> readWholeFile(const std::filesystem::path& file,
                                                       std::string& error) {
    File in(std::fopen(file.c_str(), "rb"));
    std::vector<unsigned char> bytes;
    if (in) {
        unsigned char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
            bytes.insert(bytes.end(), buffer, buffer + n);
            // Checked while reading, so the size need not be known beforehand and at most one
            // buffer beyond the limit is held.
            if (bytes.size() > std::size_t(kMaxFileBytes)) {
                error = file.string() + ": file too large for a picture";
                return std::nullopt;
            }
        }
        // fread returns 0 both at the end and on an error. An error falls through to the message
        // that a failed fopen gets as well.
        if (!std::ferror(in.get())) return bytes;
    }
    error = file.string() + ": " + std::strerror(errno);
    return std::nullopt;
}

}  // namespace

std::optional<Picture> decodePng(std::span<const unsigned char> data, std::string& error) {
    // The size comes first, because png_sig_cmp reads eight bytes.
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) {
        error = "not a PNG file";
        return std::nullopt;
    }
    ErrorSink sink;
    ReadStruct reader(sink);
    if (!reader.info()) {
        error = "out of memory for PNG decoding";
        return std::nullopt;
    }
    MemorySource source{data.data(), data.size(), 0, false};
    auto failed = [&] {
        error = source.endedEarly ? std::string("truncated PNG data")
                                  : std::string("corrupt PNG data (") + sink.message + ")";
        return std::nullopt;
    };
    if (!readHeader(reader.png(), reader.info(), &source)) return failed();

    const png_uint_32 width = png_get_image_width(reader.png(), reader.info());
    const png_uint_32 height = png_get_image_height(reader.png(), reader.info());
    // Done before the buffers are allocated, from the header alone; the product is computed in 64
    // bits.
    if (width > kMaxSide || height > kMaxSide || std::uint64_t(width) * height > kMaxPixels) {
        error = "PNG picture too large (" + std::to_string(width) + "x" + std::to_string(height) + ")";
        return std::nullopt;
    }
    const std::size_t rowBytes = png_get_rowbytes(reader.png(), reader.info());
    // The loop that packs the pixels steps four bytes at a time and depends on this.
    if (rowBytes != std::size_t(width) * 4) {
        error = "unsupported PNG layout";
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(rowBytes * height);
    std::vector<png_bytep> rows(height);
    // The pointers lead into `bytes`, which must not be resized before the image is read.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = bytes.data() + y * rowBytes;
    if (!readImage(reader.png(), reader.info(), rows.data())) return failed();

    Picture picture{int(width), int(height), std::vector<std::uint32_t>(std::size_t(width) * height)};
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const unsigned char* p = bytes.data() + i * 4;
        // Packs to 0xAARRGGBB: the bytes 11 22 33 FF become 0xFF112233.
        picture.pixels[i] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) |
                            (std::uint32_t(p[1]) << 8) | p[2];
    }
    return picture;
}

std::optional<Picture> readPngFile(const std::filesystem::path& file, std::string& error) {
    auto bytes = readWholeFile(file, error);
    if (!bytes) return std::nullopt;
    auto picture = decodePng(*bytes, error);
    // decodePng does not know the file, so its name is added here; readWholeFile has already put
    // it into its own messages.
    if (!picture) error = file.string() + ": " + error;
    return picture;
}

bool writePngFile(const std::filesystem::path& file, const Framebuffer& screen, std::string& error) {
    // Refused before fopen, which would empty an existing file.
    if (screen.width() <= 0 || screen.height() <= 0) {
        error = file.string() + ": cannot write an empty picture";
        return false;
    }
    std::vector<unsigned char> bytes(std::size_t(screen.width()) * screen.height() * 3);
    std::vector<png_bytep> rows(screen.height());
    for (int y = 0; y < screen.height(); ++y) {
        unsigned char* out = bytes.data() + std::size_t(y) * screen.width() * 3;
        rows[y] = out;
        for (int x = 0; x < screen.width(); ++x, out += 3) {
            // The top byte is dropped: 0xFF112233 is written as 11 22 33.
            const std::uint32_t p = screen.at(x, y);
            out[0] = std::uint8_t(p >> 16), out[1] = std::uint8_t(p >> 8), out[2] = std::uint8_t(p);
        }
    }

    File out(std::fopen(file.c_str(), "wb"));
    if (!out) {
        error = file.string() + ": " + std::strerror(errno);
        return false;
    }
    ErrorSink sink;
    WriteStruct writer(sink);
    bool written = writer.info() &&
                   writeImage(writer.png(), writer.info(), out.get(), png_uint_32(screen.width()),
                              png_uint_32(screen.height()), rows.data());
    // A full disk often shows only when the buffered rest is flushed.
    int savedErrno = 0;
    if (written && (std::fflush(out.get()) != 0 || std::ferror(out.get()))) {
        written = false;
        savedErrno = errno;
    }
    // release() keeps the File from closing a second time. fclose stands first so that the file is
    // closed even after a failure, while `written` keeps an earlier error from being overwritten.
    if (std::fclose(out.release()) != 0 && written) {
        written = false;
        savedErrno = errno;
    }
    if (!written) {
        // Prefers the system's reason, then libpng's message, then a general one, as when the
        // write structures could not be created.
        error = file.string() + ": " +
                (savedErrno ? std::strerror(savedErrno) : sink.message[0] ? sink.message : "write failed");
        std::error_code ignored;
        // Only a regular file is removed, so a device given as the target stays.
        if (std::filesystem::is_regular_file(file, ignored))
            std::filesystem::remove(file, ignored);  // no half-written picture left behind
        return false;
    }
    return true;
}

}  // namespace win16
