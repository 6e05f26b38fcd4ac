// A picture with straight alpha, 0xAARRGGBB per pixel: icons and PNG files as read.
#pragma once

#include <cstdint>
#include <vector>

namespace win16 {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

}  // namespace win16
