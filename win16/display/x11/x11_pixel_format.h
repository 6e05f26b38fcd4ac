// The pixel layout of an X image on a TrueColor screen, and the conversion between it and the
// framebuffer's 0x00RRGGBB pixels.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "win16/display/framebuffer.h"

namespace win16 {

class X11PixelFormat {
public:
    explicit X11PixelFormat(const XImage& image);

    // The image holds 0x00RRGGBB words in the host's byte order: rows copy as they are.
    bool sameAsFramebuffer() const { return same_; }

    // Copies `area` of the framebuffer into the image at the same place.
    void store(const Framebuffer& screen, const Rect& area, XImage& image) const;
    // Copies the image into the framebuffer from its top-left corner, as far as both reach.
    void load(const XImage& image, Framebuffer& screen) const;
    // One framebuffer pixel as the server's pixel value.
    unsigned long toServer(std::uint32_t rgb) const;

private:
    struct Channel {
        int low = 0;   // the mask's lowest bit
        int bits = 0;  // its width, at most 8 used
    };
    static Channel channel(unsigned long mask);
    std::uint32_t fromServer(unsigned long pixel) const;

    Channel red_, green_, blue_;
    bool same_;
};

}  // namespace win16
