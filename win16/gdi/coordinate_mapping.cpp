// Logical to device coordinates, rounded to the nearest pixel.
#include "win16/gdi/coordinate_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace win16 {

namespace {

// Far enough for any screen, near enough that the rasterisers' arithmetic cannot overflow.
constexpr long long kDeviceLimit = 1 << 24;

int clampDevice(double v) {
    return int(std::clamp<double>(std::floor(v + 0.5), -kDeviceLimit, kDeviceLimit));
}

// MM_TEXT only moves: the sum of three ints is exact in 64 bits, with nothing to round.
int clampDevice(long long v) { return int(std::clamp(v, -kDeviceLimit, kDeviceLimit)); }

int scaleLength(int length, int to, int from) {
    return clampDevice(std::abs(double(length) * to / from));
}

}  // namespace

bool CoordinateMapping::setMode(int mode) {
    if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return false;
    mode_ = mode;
    if (mode == MM_TEXT) windowExt_ = viewportExt_ = {1, 1};
    if (mode == MM_ISOTROPIC) keepAspect();
    return true;
}

bool CoordinateMapping::setWindowExt(Point e) {
    if (mode_ == MM_TEXT || e.x == 0 || e.y == 0) return false;
    windowExt_ = e;
    if (mode_ == MM_ISOTROPIC) keepAspect();
    return true;
}

bool CoordinateMapping::setViewportExt(Point e) {
    if (mode_ == MM_TEXT || e.x == 0 || e.y == 0) return false;
    viewportExt_ = e;
    if (mode_ == MM_ISOTROPIC) keepAspect();
    return true;
}

// The isotropic mode shrinks the viewport extent of the axis with the larger scale, so that a
// logical unit is as long on both axes (the screen's pixels are square).
void CoordinateMapping::keepAspect() {
    double sx = std::abs(double(viewportExt_.x) / windowExt_.x);
    double sy = std::abs(double(viewportExt_.y) / windowExt_.y);
    auto shrink = [](int& ext, double factor) {
        int sign = ext < 0 ? -1 : 1;
        int magnitude = int(std::floor(std::abs(ext) * factor + 0.5));
        ext = sign * std::max(magnitude, 1);
    };
    if (sx > sy) shrink(viewportExt_.x, sy / sx);
    else if (sy > sx) shrink(viewportExt_.y, sx / sy);
}

Point CoordinateMapping::toDevice(Point p) const {
    if (mode_ == MM_TEXT)
        return {clampDevice((long long)p.x - windowOrg_.x + viewportOrg_.x),
                clampDevice((long long)p.y - windowOrg_.y + viewportOrg_.y)};
    return {clampDevice((double(p.x) - windowOrg_.x) * viewportExt_.x / windowExt_.x + viewportOrg_.x),
            clampDevice((double(p.y) - windowOrg_.y) * viewportExt_.y / windowExt_.y + viewportOrg_.y)};
}

Rect CoordinateMapping::toDevice(const Rect& r) const {
    Point a = toDevice(Point{r.left, r.top}), b = toDevice(Point{r.right, r.bottom});
    if (a.x > b.x) std::swap(a.x, b.x);
    if (a.y > b.y) std::swap(a.y, b.y);
    return {a.x, a.y, b.x, b.y};
}

int CoordinateMapping::lengthToDeviceX(int n) const { return scaleLength(n, viewportExt_.x, windowExt_.x); }
int CoordinateMapping::lengthToDeviceY(int n) const { return scaleLength(n, viewportExt_.y, windowExt_.y); }
int CoordinateMapping::lengthToLogicalX(int n) const { return scaleLength(n, windowExt_.x, viewportExt_.x); }
int CoordinateMapping::lengthToLogicalY(int n) const { return scaleLength(n, windowExt_.y, viewportExt_.y); }

}  // namespace win16
