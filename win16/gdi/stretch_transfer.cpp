// Scaled transfers. The fast path builds the column mapping once per transfer as runs of
// copied, repeated and combined pixels and writes the dest rows top-down, keeping a copy of each
// overlapped source row that it overwrites before its last reader; the general path copies the
// whole source first and reduces pixel by pixel.
#include "win16/gdi/stretch_transfer.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "win16/gdi/pixel_rows.h"

namespace win16 {

StretchTransfer::Span StretchTransfer::sourceSpan(int index, int destLength, int sourceStart,
                                                  int sourceLength, int screenLength, bool combine) {
    long long start = (long long)index * sourceLength / destLength;
    long long end = (long long)(index + 1) * sourceLength / destLength;
    if (!combine || end <= start) end = start + 1;
    long long first = std::max<long long>(sourceStart + start, 0);
    long long last = std::min<long long>(sourceStart + end, screenLength);
    if (last <= first) return {};
    return {int(first), int(last - first)};
}

namespace {

// sourceSpan for every index of an axis, without a division per index.
void sourceSpans(std::vector<StretchTransfer::Span>& out, int destLength, int sourceStart,
                 int sourceLength, int screenLength, bool combine) {
    out.resize(std::size_t(destLength));
    int step = sourceLength / destLength, rest = sourceLength % destLength;
    int start = 0, remainder = 0;  // start * destLength + remainder = index * sourceLength
    for (int i = 0; i < destLength; ++i) {
        int next = start + step, nextRemainder = remainder + rest;
        if (nextRemainder >= destLength) ++next, nextRemainder -= destLength;
        int end = combine && next > start ? next : start + 1;
        int first = std::max(sourceStart + start, 0), last = std::min(sourceStart + end, screenLength);
        out[i] = last > first ? StretchTransfer::Span{first, last - first} : StretchTransfer::Span{};
        start = next, remainder = nextRemainder;
    }
}

using Segment = StretchTransfer::Segment;

std::uint32_t combine(std::uint32_t first, const std::uint32_t* more, int count, bool andMode) {
    if (andMode)
        for (int i = 0; i < count; ++i) first &= more[i];
    else
        for (int i = 0; i < count; ++i) first |= more[i];
    return first;
}

// Eight pixels at a time, the last eight overlapping what came before: the runs of a shrink
// are short, and a call to memcpy costs as much as the copy.
using WidePixels = std::uint32_t __attribute__((vector_size(32)));

inline void copyRun(std::uint32_t* dest, const std::uint32_t* source, int count) {
    auto copy8 = [&](int at) {
        WidePixels v;
        std::memcpy(&v, source + at, sizeof v);
        std::memcpy(dest + at, &v, sizeof v);
    };
    if (count < 8) {
        std::memcpy(dest, source, std::size_t(count) * 4);
        return;
    }
    int i = 0;
    for (; i + 8 <= count; i += 8) copy8(i);
    if (i < count) copy8(count - 8);
}

// Dest columns `from` to `to` of one row: out[0] is dest column `from`, src[c - srcOffset]
// source column c. Built for the machine's widest vectors where it has them.
#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void scaleRow(std::uint32_t* out, const std::uint32_t* src, int srcOffset, int from, int to,
              std::span<const Segment> segments, bool andMode) {
    for (const Segment& g : segments) {
        if (g.dest >= to) break;
        int end = g.dest + g.count;
        int a = std::max(from, g.dest), b = std::min(to, end);
        if (a >= b) continue;
        std::uint32_t* o = out + (a - from);
        const std::uint32_t* s = src + (g.source - srcOffset);
        if (g.repeat) {
            std::fill(o, o + (b - a), *s);
        } else if (g.extra && b == end) {
            // The last pixel combined from the source, not read back from what was just written.
            std::uint32_t last = combine(s[g.count - 1], s + g.count, g.extra, andMode);
            copyRun(o, s + (a - g.dest), b - a - 1);
            o[b - a - 1] = last;
        } else {
            copyRun(o, s + (a - g.dest), b - a);
        }
    }
}

}  // namespace

Rect StretchTransfer::transfer(const Rect& dest, const Rect& source, const Region& clip,
                               RasterOp rop, std::uint32_t pattern, int stretchMode) {
    mode_ = stretchMode;
    bool combine = (stretchMode == BLACKONWHITE || stretchMode == WHITEONBLACK) &&
                   rop.usesSource();
    if (!prepare(dest, source, clip, combine)) return {};
    RopMasks m = rop.masks(pattern & 0x00FFFFFF);
    if (!fastPaths_ || !transferRows(rop, m)) transferGeneral(m);
    return bounds_;
}

bool StretchTransfer::prepare(const Rect& dest, const Rect& source, const Region& clip, bool combine) {
    dest_ = dest, source_ = source, combine_ = combine;
    sourceSpans(columns_, dest.width(), source.left, source.width(), screen_.width(), combine);
    sourceSpans(rows_, dest.height(), source.top, source.height(), screen_.height(), combine);
    Rect valid{dest.right, dest.bottom, dest.left, dest.top};
    for (int i = 0; i < dest.width(); ++i)
        if (columns_[i].count) valid.left = std::min(valid.left, dest.left + i), valid.right = dest.left + i + 1;
    for (int j = 0; j < dest.height(); ++j)
        if (rows_[j].count) valid.top = std::min(valid.top, dest.top + j), valid.bottom = dest.top + j + 1;
    Rect visible = valid.intersect(screen_.bounds());
    pieces_.clear();
    bounds_ = {};
    for (const Rect& c : clip.rects()) {
        Rect r = visible.intersect(c);
        if (r.empty()) continue;
        pieces_.push_back(r);
        bounds_ = bounds_.unite(r);
    }
    return !pieces_.empty();
}

void StretchTransfer::transferGeneral(const RopMasks& m) {
    Rect src = source_.intersect(screen_.bounds());
    int w = src.width();
    snapshot_.resize(std::size_t(w) * src.height());
    for (int y = src.top; y < src.bottom; ++y)
        std::memcpy(&snapshot_[std::size_t(y - src.top) * w], screen_.row(y) + src.left, std::size_t(w) * 4);
    auto at = [&](int x, int y) { return snapshot_[std::size_t(y - src.top) * w + (x - src.left)]; };
    generalColumns_.resize(std::size_t(dest_.width()));
    for (int i = 0; i < dest_.width(); ++i)
        generalColumns_[i] = sourceSpan(i, dest_.width(), source_.left, source_.width(), screen_.width(), combine_);
    for (const Rect& r : pieces_)
        for (int y = r.top; y < r.bottom; ++y) {
            Span rs = sourceSpan(y - dest_.top, dest_.height(), source_.top, source_.height(),
                                 screen_.height(), combine_);
            std::uint32_t* row = screen_.row(y);
            for (int x = r.left; x < r.right; ++x) {
                Span cs = generalColumns_[x - dest_.left];
                std::uint32_t s = at(cs.first, rs.first);
                for (int sy = rs.first; sy < rs.first + rs.count; ++sy)
                    for (int sx = cs.first; sx < cs.first + cs.count; ++sx)
                        s = mode_ == BLACKONWHITE ? s & at(sx, sy) : s | at(sx, sy);
                row[x] = m.apply(row[x], s);
            }
        }
}

bool StretchTransfer::transferRows(RasterOp rop, const RopMasks& m) {
    buildSegments();
    int first = bounds_.top - dest_.top, last = bounds_.bottom - dest_.top;
    keptRows_ = 0;
    if (!source_.intersect(screen_.bounds()).intersect(bounds_).empty()) {
        // The rows go top-down. Where the source overlaps the dest, a source row about to be
        // written while a later row still reads it is kept first: at most as many rows as the
        // widest gap between a row and the first source row it reads.
        for (int j = first; j < last; ++j)
            keptRows_ = std::max(keptRows_, dest_.top + j - std::max(rows_[j].first, bounds_.top) + 1);
        keptFrom_ = columns_[bounds_.left - dest_.left].first;
        const Span& right = columns_[bounds_.right - 1 - dest_.left];
        keptWidth_ = right.first + right.count - keptFrom_;
        if ((long long)keptRows_ * keptWidth_ > kMaxKeptPixels) return false;
        kept_.resize(std::size_t(keptRows_) * keptWidth_);
    }
    const Span& lastRead = rows_[last - 1];
    for (int j = first; j < last; ++j) {
        int y = dest_.top + j;
        if (keptRows_ && j + 1 < last && y >= rows_[j + 1].first && y < lastRead.first + lastRead.count)
            std::memcpy(&kept_[std::size_t(y % keptRows_) * keptWidth_], screen_.row(y) + keptFrom_,
                        std::size_t(keptWidth_) * 4);
        transferRow(j, rop, m);
    }
    return true;
}

const std::uint32_t* StretchTransfer::sourceRow(int r, int y, int& offset) const {
    if (keptRows_ && r >= bounds_.top && r < y) {  // written already: its kept copy
        offset = keptFrom_;
        return &kept_[std::size_t(r % keptRows_) * keptWidth_];
    }
    offset = 0;
    return screen_.row(r);
}

void StretchTransfer::transferRow(int j, RasterOp rop, const RopMasks& m) {
    int y = dest_.top + j;
    int from = dest_.width(), to = 0;  // dest columns of this row's pieces, relative
    for (const Rect& r : pieces_)
        if (y >= r.top && y < r.bottom)
            from = std::min(from, r.left - dest_.left), to = std::max(to, r.right - dest_.left);
    if (from >= to) return;

    // The source row, with the dropped rows combined into it: src[c - srcOffset] is source
    // column c.
    Span rs = rows_[j];
    int srcOffset;
    const std::uint32_t* src = sourceRow(rs.first, y, srcOffset);
    if (rs.count > 1) {
        int c0 = columns_[from].first;
        int c1 = columns_[to - 1].first + columns_[to - 1].count;
        int n = c1 - c0;
        rowLine_.resize(std::size_t(n));
        std::memcpy(rowLine_.data(), src + (c0 - srcOffset), std::size_t(n) * 4);
        for (int k = 1; k < rs.count; ++k) {
            int otherOffset;
            const std::uint32_t* other = sourceRow(rs.first + k, y, otherOffset) + (c0 - otherOffset);
            if (mode_ == BLACKONWHITE)
                andRow(rowLine_.data(), other, n);
            else
                orRow(rowLine_.data(), other, n);
        }
        src = rowLine_.data();
        srcOffset = c0;
    }
    bool copy = rop.code() == RasterOp::kSrcCopy;
    bool readsItself = rs.count == 1 && rs.first == y;
    std::uint32_t* row = screen_.row(y) + dest_.left;
    if (readsItself) {
        // Scale the whole row before writing any of it.
        columnLine_.resize(std::size_t(to - from));
        scaleColumns(columnLine_.data(), src, srcOffset, from, to);
    }
    for (const Rect& r : pieces_) {
        if (y < r.top || y >= r.bottom) continue;
        int a = r.left - dest_.left, b = r.right - dest_.left;
        const std::uint32_t* scaled;
        if (readsItself) {
            scaled = columnLine_.data() + (a - from);
        } else if (copy) {
            scaleColumns(row + a, src, srcOffset, a, b);
            continue;
        } else {
            columnLine_.resize(std::size_t(b - a));
            scaleColumns(columnLine_.data(), src, srcOffset, a, b);
            scaled = columnLine_.data();
        }
        if (copy)
            std::memcpy(row + a, scaled, std::size_t(b - a) * 4);
        else
            ropRow(row + a, scaled, b - a, m);
    }
}

void StretchTransfer::buildSegments() {
    segments_.clear();
    for (int i = bounds_.left - dest_.left; i < bounds_.right - dest_.left; ++i) {
        Span c = columns_[i];
        if (!segments_.empty()) {
            Segment& last = segments_.back();
            if (!last.repeat && last.extra == 0 && last.source + last.count == c.first) {
                ++last.count;
                last.extra = c.count - 1;
                continue;
            }
            bool single = last.repeat || (last.count == 1 && last.extra == 0);
            if (single && c.count == 1 && last.source == c.first) {
                last.repeat = true;
                ++last.count;
                continue;
            }
        }
        segments_.push_back({i, 1, c.first, c.count - 1, false});
    }
}

void StretchTransfer::scaleColumns(std::uint32_t* out, const std::uint32_t* src, int srcOffset,
                                   int from, int to) const {
    auto first = std::upper_bound(segments_.begin(), segments_.end(), from,
                                  [](int x, const Segment& s) { return x < s.dest; });
    if (first != segments_.begin()) --first;
    scaleRow(out, src, srcOffset, from, to, {&*first, std::size_t(segments_.end() - first)}, mode_ == BLACKONWHITE);
}

}  // namespace win16
