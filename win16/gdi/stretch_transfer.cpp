// Scaled transfers. The fast path builds the column mapping once per transfer as runs of
// copied, repeated and combined pixels. Onto itself, it writes the dest rows outward from where
// they stop reading rows above and start reading rows below, or, for sources larger than the
// caches, top-down, keeping a copy of each overlapped source row that it overwrites before its
// last reader. The general path copies the whole source first and reduces pixel by pixel.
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

// Eight pixels at a time: the runs of a shrink are short, and a call to memcpy costs as much as
// the copy.
using WidePixels = std::uint32_t __attribute__((vector_size(32)));
constexpr int kWide = 8;

// The pixels of up to two source rows, combined as the stretch mode says.
template <int Rows, bool And>
struct RowPixels {
    const std::uint32_t* row[Rows];

    // Eight pixels from `at` on into dest[0..7].
    void copyWide(std::uint32_t* dest, int at) const {
        WidePixels v, w;
        std::memcpy(&v, row[0] + at, sizeof v);
        if constexpr (Rows == 2) {
            std::memcpy(&w, row[1] + at, sizeof w);
            v = And ? v & w : v | w;
        }
        std::memcpy(dest, &v, sizeof v);
    }
    std::uint32_t one(int at) const {
        if constexpr (Rows == 2) return And ? row[0][at] & row[1][at] : row[0][at] | row[1][at];
        return row[0][at];
    }
    // Pixel `at` with the `extra` pixels after it combined into it.
    std::uint32_t combined(int at, int extra) const {
        if (extra == 1) return And ? one(at) & one(at + 1) : one(at) | one(at + 1);
        std::uint32_t v = combine(row[0][at], row[0] + at + 1, extra, And);
        if constexpr (Rows == 2) {
            std::uint32_t w = combine(row[1][at], row[1] + at + 1, extra, And);
            v = And ? v & w : v | w;
        }
        return v;
    }
};

// Dest columns [a, b) of segment g, exactly, into o[0..b - a); b at most the segment's end.
template <int Rows, bool And>
inline void copySegment(std::uint32_t* o, const RowPixels<Rows, And>& src, const Segment& g, int origin, int a, int b) {
    int n = b - a;
    if (g.repeat) {
        std::fill(o, o + n, src.one(g.source - origin));
        return;
    }
    int s = g.source - origin + (a - g.dest);
    if (n >= kWide) {
        int i = 0;
        for (; i + kWide <= n; i += kWide) src.copyWide(o + i, s + i);
        if (i < n) src.copyWide(o + n - kWide, s + n - kWide);
    } else {
        for (int i = 0; i < n; ++i) o[i] = src.one(s + i);
    }
    // The last pixel combined from the source, not read back from what was just written.
    if (g.extra && b == g.dest + g.count) o[n - 1] = src.combined(s + n - 1, g.extra);
}

// Dest columns `from` to `to` of one row: out[0] is dest column `from`, src.row[k][i] source
// column origin + i. `overrun`: each dest column takes a source column right of its left
// neighbour's, so a run may be copied in whole groups of eight past its end, into dest columns
// that the next runs write again, reading source columns that the row reads anyway.
template <int Rows, bool And>
[[gnu::always_inline]] inline void scaleRowOf(std::uint32_t* out, RowPixels<Rows, And> src, int origin, int from,
                                              int to, const Segment* g, const Segment* end, bool overrun) {
    // A run cut by the left end of the row's part.
    for (; g != end && g->dest < from; ++g)
        if (g->dest + g->count > from) copySegment(out, src, *g, origin, from, std::min(to, g->dest + g->count));
    // The runs whose groups of eight stay within the part: all up to the first that does not
    // (a run's groups end within eight columns of the next run's start), a run or two from the end.
    auto within = [&](const Segment* r) { return r->dest + ((r->count + kWide - 1) & -kWide) <= to; };
    const Segment* fastEnd = end;
    while (fastEnd != g && (fastEnd[-1].dest >= to || !within(fastEnd - 1))) --fastEnd;
    if (overrun && g != fastEnd) {
        // The runs lie side by side in the dest, so each starts where the last one ended.
        std::uint32_t* o = out + (g->dest - from);
        for (; g != fastEnd; ++g) {
            const Segment run = *g;  // a copy: the stores below cannot change it
            int s = run.source - origin;
            for (int i = 0; i < run.count; i += kWide) src.copyWide(o + i, s + i);
            // In a shrink to more than half, each run ends in one pixel combined from two.
            if (run.extra == 1) [[likely]]
                o[run.count - 1] = src.combined(s + run.count - 1, 1);
            else if (run.extra)
                o[run.count - 1] = src.combined(s + run.count - 1, run.extra);
            o += run.count;
        }
    }
    for (; g != end && g->dest < to; ++g)
        copySegment(out + (g->dest - from), src, *g, origin, g->dest, std::min(to, g->dest + g->count));
}

// Built for the machine's widest vectors where it has them.
#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void scaleRow(std::uint32_t* out, const std::uint32_t* first, const std::uint32_t* second, int origin, int from,
              int to, const Segment* g, const Segment* end, bool andMode, bool overrun) {
    if (!second && andMode)
        scaleRowOf<1, true>(out, {{first}}, origin, from, to, g, end, overrun);
    else if (!second)
        scaleRowOf<1, false>(out, {{first}}, origin, from, to, g, end, overrun);
    else if (andMode)
        scaleRowOf<2, true>(out, {{first, second}}, origin, from, to, g, end, overrun);
    else
        scaleRowOf<2, false>(out, {{first, second}}, origin, from, to, g, end, overrun);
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
    overrun_ = source_.width() >= dest_.width();
    int first = bounds_.top - dest_.top, last = bounds_.bottom - dest_.top;
    keptRows_ = 0;
    bool overlaps = !source_.intersect(screen_.bounds()).intersect(bounds_).empty();
    int split = overlaps ? centreSplit(first, last) : -1;
    if (split >= 0 && (long long)source_.width() * source_.height() * 4 <= centreOutLimit_) {
        // Outward from the split, every row is read before it is written over: no copies.
        for (int j = split - 1; j >= first; --j) transferRow(j, rop, m);
        for (int j = split; j < last; ++j) transferRow(j, rop, m);
        return true;
    }
    if (overlaps) {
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

int StretchTransfer::centreSplit(int first, int last) const {
    int j = first;
    while (j < last && rows_[j].first + rows_[j].count - 1 <= dest_.top + j) ++j;
    int split = j;
    for (; j < last; ++j)
        if (rows_[j].first < dest_.top + j) return -1;
    return split;
}

const std::uint32_t* StretchTransfer::sourcePixels(int r, int y, int column) const {
    if (keptRows_ && r >= bounds_.top && r < y)  // written already: its kept copy
        return &kept_[std::size_t(r % keptRows_) * keptWidth_] + (column - keptFrom_);
    return screen_.row(r) + column;
}

void StretchTransfer::transferRow(int j, RasterOp rop, const RopMasks& m) {
    int y = dest_.top + j;
    int from = dest_.width(), to = 0;  // dest columns of this row's pieces, relative
    for (const Rect& r : pieces_)
        if (y >= r.top && y < r.bottom)
            from = std::min(from, r.left - dest_.left), to = std::max(to, r.right - dest_.left);
    if (from >= to) return;

    // The source rows from source column `origin` on: two are combined as the columns are
    // scaled, more into a line first.
    Span rs = rows_[j];
    int origin = columns_[from].first;
    const std::uint32_t* first = sourcePixels(rs.first, y, origin);
    const std::uint32_t* second = rs.count == 2 ? sourcePixels(rs.first + 1, y, origin) : nullptr;
    bool readsItself = y >= rs.first && y < rs.first + rs.count;
    if (rs.count > 2) {
        int n = columns_[to - 1].first + columns_[to - 1].count - origin;
        rowLine_.resize(std::size_t(n));
        std::memcpy(rowLine_.data(), first, std::size_t(n) * 4);
        for (int k = 1; k < rs.count; ++k) {
            const std::uint32_t* other = sourcePixels(rs.first + k, y, origin);
            if (mode_ == BLACKONWHITE)
                andRow(rowLine_.data(), other, n);
            else
                orRow(rowLine_.data(), other, n);
        }
        first = rowLine_.data();
        readsItself = false;
    }
    bool copy = rop.code() == RasterOp::kSrcCopy;
    std::uint32_t* row = screen_.row(y) + dest_.left;
    if (readsItself) {
        // Scale the whole row before writing any of it.
        columnLine_.resize(std::size_t(to - from));
        scaleColumns(columnLine_.data(), first, second, origin, from, to);
    }
    for (const Rect& r : pieces_) {
        if (y < r.top || y >= r.bottom) continue;
        int a = r.left - dest_.left, b = r.right - dest_.left;
        const std::uint32_t* scaled;
        if (readsItself) {
            scaled = columnLine_.data() + (a - from);
        } else if (copy) {
            scaleColumns(row + a, first, second, origin, a, b);
            continue;
        } else {
            columnLine_.resize(std::size_t(b - a));
            scaleColumns(columnLine_.data(), first, second, origin, a, b);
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

void StretchTransfer::scaleColumns(std::uint32_t* out, const std::uint32_t* first, const std::uint32_t* second,
                                   int origin, int from, int to) const {
    auto g = segments_.begin();
    if (from > g->dest) {
        g = std::upper_bound(g, segments_.end(), from, [](int x, const Segment& s) { return x < s.dest; });
        --g;
    }
    scaleRow(out, first, second, origin, from, to, &*g, segments_.data() + segments_.size(),
             mode_ == BLACKONWHITE, overrun_);
}

}  // namespace win16
