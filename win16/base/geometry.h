// Rectangles and regions in full-width integers, for the platform's own bookkeeping of screen
// areas (clipping, damage, update regions). The API's 16-bit RECT converts at the edges.
#pragma once

#include <algorithm>
#include <vector>

#include "win16/windows.h"

namespace win16 {

struct Point {
    int x = 0, y = 0;
    friend bool operator==(Point, Point) = default;
};

// Divisions by a positive `n` that round down and up, also below zero: pixels of an enlarged
// picture back to the pixels they show (a pointer left of a window, held in a drag).
template <class T>
constexpr T floorDiv(T a, T n) {
    return a >= 0 ? a / n : -((-a + n - 1) / n);
}
template <class T>
constexpr T ceilDiv(T a, T n) {
    return -floorDiv(-a, n);
}

// Right and bottom are exclusive, as in RECT.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;

    static Rect fromRECT(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
    static Rect ofSize(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }
    RECT toRECT() const { return {INT16(left), INT16(top), INT16(right), INT16(bottom)}; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    Rect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Rect intersect(const Rect& o) const {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
               std::min(bottom, o.bottom)};
        return r.empty() ? Rect{} : r;
    }
    Rect unite(const Rect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A set of disjoint rectangles. Its operations reuse storage, so that a region kept from one
// use to the next (a DC's clip, the screen's damage) costs no allocation once it has grown.
class Region {
public:
    Region() = default;
    explicit Region(const Rect& r) { add(r); }

    const std::vector<Rect>& rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }
    void clear() { rects_.clear(); }
    void swap(Region& other) { rects_.swap(other.rects_); }
    void reserve(std::size_t rects) { rects_.reserve(rects); }
    void assign(const Rect& r) {
        rects_.clear();
        if (!r.empty()) rects_.push_back(r);
    }
    bool overlaps(const Rect& r) const {
        return std::any_of(rects_.begin(), rects_.end(), [&](const Rect& mine) { return !mine.intersect(r).empty(); });
    }
    Rect bounds() const {
        Rect b;
        for (const Rect& r : rects_) b = b.unite(r);
        return b;
    }

    void add(const Rect& r) {
        if (r.empty()) return;
        bool overlaps = false;
        for (const Rect& existing : rects_) {
            Rect common = existing.intersect(r);
            if (common == r) return;
            overlaps = overlaps || !common.empty();
        }
        if (!overlaps) {
            rects_.push_back(r);
            return;
        }
        Region pieces;
        pieces.rects_.push_back(r);
        for (const Rect& existing : rects_) pieces.subtract(existing);
        rects_.insert(rects_.end(), pieces.rects_.begin(), pieces.rects_.end());
    }
    void add(const Region& o) {
        for (const Rect& r : o.rects_) add(r);
    }
    void subtract(const Rect& cut) {
        if (cut.empty()) return;
        std::vector<Rect>& out = scratch();
        out.clear();
        for (const Rect& r : rects_) {
            Rect i = r.intersect(cut);
            if (i.empty()) {
                out.push_back(r);
                continue;
            }
            if (r.top < i.top) out.push_back({r.left, r.top, r.right, i.top});
            if (i.bottom < r.bottom) out.push_back({r.left, i.bottom, r.right, r.bottom});
            if (r.left < i.left) out.push_back({r.left, i.top, i.left, i.bottom});
            if (i.right < r.right) out.push_back({i.right, i.top, r.right, i.bottom});
        }
        rects_.swap(out);
    }
    void intersect(const Rect& clip) {
        std::vector<Rect>& out = scratch();
        out.clear();
        for (const Rect& r : rects_) {
            Rect i = r.intersect(clip);
            if (!i.empty()) out.push_back(i);
        }
        rects_.swap(out);
    }
    void intersect(const Region& clip) {
        std::vector<Rect>& out = scratch();
        out.clear();
        for (const Rect& r : rects_)
            for (const Rect& c : clip.rects_) {
                Rect i = r.intersect(c);
                if (!i.empty()) out.push_back(i);
            }
        rects_.swap(out);
    }
    void offset(int dx, int dy) {
        for (Rect& r : rects_) r = r.offset(dx, dy);
    }

private:
    // The working storage of subtract and intersect, traded with the region's own.
    static std::vector<Rect>& scratch() {
        thread_local std::vector<Rect> storage;
        return storage;
    }

    std::vector<Rect> rects_;
};

}  // namespace win16
