// The screen as a monitor would get it: the framebuffer that Xvfb keeps in a file (-fbdir), read
// straight from its memory, past every X request, compositing manager and overlay window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tivoran::bench {

class ScreenFile {
public:
    // `path` is Xvfb's Xvfb_screenN, an XWD image whose pixels the server draws into; not
    // open() when it is missing or not a 32-bit TrueColor picture.
    explicit ScreenFile(const std::string& path);
    ~ScreenFile();
    ScreenFile(const ScreenFile&) = delete;
    ScreenFile& operator=(const ScreenFile&) = delete;

    bool open() const { return pixels_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    // 0x00RRGGBB, as the server holds it now.
    std::uint32_t at(int x, int y) const;

private:
    void* mapping_ = nullptr;
    std::size_t size_ = 0;
    const unsigned char* pixels_ = nullptr;
    int width_ = 0, height_ = 0;
    std::size_t bytesPerLine_ = 0;
    bool mostSignificantFirst_ = false;
};

}  // namespace tivoran::bench
