// Mapping Xvfb's framebuffer file: an XWD header in big-endian words, the colours, the pixels.
#include "bench/lock_attacks/screen_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tivoran::bench {

namespace {

// The header's words, in the order XWD writes them.
enum Word {
    kHeaderSize, kVersion, kFormat, kDepth, kWidth, kHeight, kXOffset, kByteOrder, kBitmapUnit,
    kBitOrder, kBitmapPad, kBitsPerPixel, kBytesPerLine, kVisualClass, kRedMask, kGreenMask,
    kBlueMask, kBitsPerRgb, kColormapEntries, kColorCount, kWords
};
constexpr std::uint32_t kZPixmap = 2, kTrueColor = 4, kColorItemBytes = 12;

std::uint32_t bigEndian(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

ScreenFile::ScreenFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat s {};
    if (::fstat(fd, &s) == 0 && std::size_t(s.st_size) > kWords * 4) {
        size_ = std::size_t(s.st_size);
        mapping_ = ::mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd, 0);
        if (mapping_ == MAP_FAILED) mapping_ = nullptr;
    }
    ::close(fd);
    if (!mapping_) return;
    const auto* bytes = static_cast<const unsigned char*>(mapping_);
    auto word = [&](Word w) { return bigEndian(bytes + 4 * w); };
    const std::size_t offset = std::size_t(word(kHeaderSize)) + std::size_t(word(kColorCount)) * kColorItemBytes;
    width_ = int(word(kWidth));
    height_ = int(word(kHeight));
    bytesPerLine_ = word(kBytesPerLine);
    mostSignificantFirst_ = word(kByteOrder) != 0;
    if (word(kFormat) == kZPixmap && word(kBitsPerPixel) == 32 && word(kVisualClass) == kTrueColor &&
        word(kRedMask) == 0xFF0000 && word(kGreenMask) == 0xFF00 && word(kBlueMask) == 0xFF &&
        offset + bytesPerLine_ * std::size_t(height_) <= size_)
        pixels_ = bytes + offset;
}

ScreenFile::~ScreenFile() {
    if (mapping_) ::munmap(mapping_, size_);
}

std::uint32_t ScreenFile::at(int x, int y) const {
    const unsigned char* p = pixels_ + std::size_t(y) * bytesPerLine_ + std::size_t(x) * 4;
    const std::uint32_t littleEndian =
        std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    const std::uint32_t value = mostSignificantFirst_ ? bigEndian(p) : littleEndian;
    return value & 0xFFFFFF;
}

}  // namespace tivoran::bench
