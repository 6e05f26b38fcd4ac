// PNG files: screenshots written from the framebuffer, pictures (desktop, icons) read from
// any PNG colour type into straight-alpha 0xAARRGGBB.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "win16/base/picture.h"
#include "win16/display/framebuffer.h"

namespace win16 {

// Writes the whole framebuffer as an 8-bit RGB PNG; false and a message when it cannot.
bool writePngFile(const std::filesystem::path& file, const Framebuffer& screen, std::string& error);

// Reads a PNG file; nothing and a message for an unreadable, truncated or corrupt file.
std::optional<Picture> readPngFile(const std::filesystem::path& file, std::string& error);

// Decodes PNG data in memory, as readPngFile does.
std::optional<Picture> decodePng(std::span<const unsigned char> data, std::string& error);

}  // namespace win16
