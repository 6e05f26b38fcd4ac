// The parts of the screen's damage that the platform painted in one colour each (a black frame's
// edges, a filled band), so that a display may ask its server for a fill there instead of sending
// the pixels. Drawing of any other kind over one of them takes it off the list: its pixels then
// go as the rest of the damage does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "win16/runtime/geometry.h"

namespace win16 {

struct SolidFill {
    Rect area;
    std::uint32_t color = 0;  // 0x00RRGGBB
};

class SolidFills {
public:
    // In the order they were painted: a later one may cover part of an earlier one.
    const std::vector<SolidFill>& fills() const { return fills_; }
    bool empty() const { return fills_.empty(); }
    void clear() { fills_.clear(); }
    void swap(SolidFills& other) { fills_.swap(other.fills_); }

    // `area` now shows `color` alone.
    void painted(const Rect& area, std::uint32_t color);
    // `area` was drawn into otherwise: a fill it touches no longer tells what is there.
    void overdrawn(const Rect& area);

    // Beyond this many fills the earlier ones go as pixels: a present sends a request for each.
    static constexpr std::size_t kMostFills = 512;

private:
    std::vector<SolidFill> fills_;
};

}  // namespace win16
