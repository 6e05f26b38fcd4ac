// Keeping the steps and the pixels left to send true to the framebuffer while the platform draws.
#include "win16/display/screen_damage.h"

#include <algorithm>

namespace win16 {

void ScreenDamage::clear() {
    all_.clear();
    steps_.clear();
    pixels_.clear();
    settled_ = 0;
    movesEnd_ = 0;
}

void ScreenDamage::swap(ScreenDamage& other) {
    all_.swap(other.all_);
    steps_.swap(other.steps_);
    pixels_.swap(other.pixels_);
    std::swap(settled_, other.settled_);
    std::swap(movesEnd_, other.movesEnd_);
}

const Region& ScreenDamage::pixels() const {
    if (steps_.empty()) return all_;
    settle();
    return pixels_;
}

void ScreenDamage::drawn(const Rect& area) {
    if (area.empty()) return;
    all_.add(area);
    if (steps_.empty()) return;
    const auto under = [&](const ServerStep& fill) { return !area.intersect(fill.area).empty(); };
    const auto first = steps_.begin() + std::ptrdiff_t(movesEnd_);
    if (std::any_of(first, steps_.end(), under)) {
        settle();
        for (auto s = first; s != steps_.end(); ++s)
            if (under(*s)) pixels_.add(s->area);
        steps_.erase(std::remove_if(first, steps_.end(), under), steps_.end());
        settled_ = steps_.size();
    }
    pixels_.add(area);
    keepPixelsCoarse();
}

void ScreenDamage::filled(const Rect& area, std::uint32_t color) {
    if (area.empty()) return;
    startSteps();
    all_.add(area);
    steps_.push_back({ServerStep::Kind::Fill, area, color, {}});
}

void ScreenDamage::moved(const Rect& to, Point from) {
    if (to.empty()) return;
    startSteps();
    settle();
    if (pixels_.overlaps(Rect::ofSize(from.x, from.y, to.width(), to.height()))) {
        drawn(to);
        return;
    }
    all_.add(to);
    steps_.push_back({ServerStep::Kind::Move, to, 0, from});
    movesEnd_ = settled_ = steps_.size();
    pixels_.subtract(to);
}

// Kept in their order, a step painted over by a later one included: a step costs no search.
// Beyond the most the earlier ones go as pixels, which keeps the later ones true.
void ScreenDamage::startSteps() {
    if (!steps_.empty() && steps_.size() < kMostSteps) return;
    steps_.clear();
    settled_ = movesEnd_ = 0;
    pixels_ = all_;
}

void ScreenDamage::settle() const {
    for (; settled_ < steps_.size(); ++settled_) pixels_.subtract(steps_[settled_].area);
    keepPixelsCoarse();
}

void ScreenDamage::keepPixelsCoarse() const {
    if (pixels_.rects().size() > kMostPixelPieces) pixels_ = all_;
}

}  // namespace win16
