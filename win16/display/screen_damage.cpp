// Keeping the steps and the pixels left to send true to the framebuffer while the platform draws.
#include "win16/display/screen_damage.h"

#include <algorithm>

namespace win16 {

void ScreenDamage::clear() {
    all_.clear();
    steps_.clear();
    pixels_.clear();
    movesEnd_ = 0;
}

void ScreenDamage::swap(ScreenDamage& other) {
    all_.swap(other.all_);
    steps_.swap(other.steps_);
    pixels_.swap(other.pixels_);
    std::swap(movesEnd_, other.movesEnd_);
}

void ScreenDamage::drawn(const Rect& area) {
    if (area.empty()) return;
    all_.add(area);
    if (steps_.empty()) return;
    pixels_.add(area);
    const auto gone = std::remove_if(steps_.begin() + std::ptrdiff_t(movesEnd_), steps_.end(), [&](const ServerStep& fill) {
        if (area.intersect(fill.area).empty()) return false;
        pixels_.add(fill.area);
        return true;
    });
    steps_.erase(gone, steps_.end());
}

void ScreenDamage::filled(const Rect& area, std::uint32_t color) {
    if (area.empty()) return;
    startSteps();
    all_.add(area);
    steps_.push_back({ServerStep::Kind::Fill, area, color, {}});
    pixels_.subtract(area);
}

void ScreenDamage::moved(const Rect& to, Point from) {
    if (to.empty()) return;
    startSteps();
    if (pixels_.overlaps(Rect::ofSize(from.x, from.y, to.width(), to.height()))) {
        drawn(to);
        return;
    }
    all_.add(to);
    steps_.push_back({ServerStep::Kind::Move, to, 0, from});
    movesEnd_ = steps_.size();
    pixels_.subtract(to);
}

// Kept in their order, a step painted over by a later one included: a step costs no search.
// Beyond the most the earlier ones go as pixels, which keeps the later ones true.
void ScreenDamage::startSteps() {
    if (!steps_.empty() && steps_.size() < kMostSteps) return;
    steps_.clear();
    movesEnd_ = 0;
    pixels_ = all_;
}

}  // namespace win16
