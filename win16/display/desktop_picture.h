// The desktop that a screen shows before the program draws: a PNG picture, a plain colour or
// a built-in picture of our own, as WIN16_DESKTOP chooses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "win16/base/picture.h"
#include "win16/display/framebuffer.h"

namespace win16 {

// The colour around a desktop PNG and under its transparent parts; also the built-in
// picture's base.
inline constexpr std::uint32_t kDesktopColor = 0x3A6EA5;

struct BuiltInDesktop {};
struct DesktopColor {
    std::uint32_t rgb = kDesktopColor;  // 0x00RRGGBB
};
// A PNG picture, drawn at the top-left.
using DesktopSource = std::variant<BuiltInDesktop, DesktopColor, Picture>;

// Parses WIN16_DESKTOP: "#RRGGBB" or the path of a PNG file, which is read here so that a bad
// file stops the run before it starts. Nothing and a one-line message, which the caller prefixes
// with the variable's name, on error.
std::optional<DesktopSource> parseDesktopSource(std::string_view value, std::string& error);

Framebuffer makeDesktop(int width, int height, const DesktopSource& source);
// The same over all of a framebuffer there is (one on memory lent to it among them).
void paintDesktop(Framebuffer& fb, const DesktopSource& source);

}  // namespace win16
