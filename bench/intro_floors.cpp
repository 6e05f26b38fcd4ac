// The floors of FrameGrid's and Shrink's first steps, and their check against the saver's step.
#include "bench/intro_floors.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "bench/frame_size.h"
#include "bench/saver_screen.h"
#include "clock/intro.h"
#include "win16/gdi/gdi.h"

using win16::Framebuffer;
using win16::StretchTransfer;

namespace bench {

void floorGrid(Framebuffer& fb) {
    const int w = fb.width(), h = fb.height();
    int frames = 0;
    while (w - 64 * frames > 0 && h - 64 * frames > 0) ++frames;
    // On each row the left edges outside in, then the row's top or bottom edge, then the right edges.
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = fb.row(y);
        // Row 40 of a 1920 x 1080 screen has depth 2 and stores side pixels 0, 32, w - 33 and w -
        // 1. Row 32 has depth 2 too but is the second frame's top edge, so columns 32 to w - 33
        // are filled instead.
        int depth = std::min(std::min(y, h - 1 - y) / 32 + 1, frames);  // the frames on this row
        int inner = depth - 1;
        bool edgeRow = y == 32 * inner || y == h - 1 - 32 * inner;
        int sides = edgeRow ? inner : depth;
        for (int k = 0; k < sides; ++k) row[32 * k] = 0;
        if (edgeRow) std::fill(row + 32 * inner, row + w - 32 * inner, 0u);
        for (int k = sides - 1; k >= 0; --k) row[w - 1 - 32 * k] = 0;
    }
}

namespace {

using Run = FloorShrink::Run;

// A dest row from one source row, or two ANDed: whole groups of eight, the next run writing
// over what a run wrote past its end; the last run exactly.
template <bool Two>
[[gnu::always_inline]] inline void shrinkRowOf(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b,
                                               const std::vector<Run>& runs) {
    using Wide = std::uint32_t __attribute__((vector_size(32)));
    auto pixel = [&](int c) { return Two ? a[c] & b[c] : a[c]; };
    auto copy8 = [&](std::uint32_t* o, int c) {
        Wide v, u;
        std::memcpy(&v, a + c, sizeof v);
        if (Two) std::memcpy(&u, b + c, sizeof u), v &= u;
        std::memcpy(o, &v, sizeof v);
    };
    const Run* run = runs.data();
    const Run* last = run + runs.size() - 1;
    for (; run != last; ++run) {
        const Run g = *run;  // a copy: the stores below cannot change it
        std::uint32_t* o = out + g.dest;
        // A run of 29 takes four groups and stores 32 pixels, three past its end, so the runs must
        // go left to right.
        for (int i = 0; i < g.count; i += 8) copy8(o + i, g.source + i);
        if (g.combined) o[g.count - 1] = pixel(g.source + g.count - 1) & pixel(g.source + g.count);
    }
    // Nothing later would write over an excess here: column w - 33 of the frame lies just past the
    // picture, outside the black band, and must keep its pixel.
    const Run g = *last;
    for (int i = 0; i < g.count; ++i) out[g.dest + i] = pixel(g.source + i);
    if (g.combined) out[g.dest + g.count - 1] &= pixel(g.source + g.count);
}

#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void shrinkRow(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b, const std::vector<Run>& runs) {
    if (b)
        shrinkRowOf<true>(out, a, b, runs);
    else
        shrinkRowOf<false>(out, a, a, runs);
}

// A 1920 x 1080 frame takes 8,294,400 bytes and is drawn from the centre; 3840 x 2160 takes
// 33,177,600, over this limit, and is drawn top-down.
constexpr std::size_t kCentreOutBytes = 16 << 20;

}  // namespace

FloorShrink::FloorShrink(int w, int h) : w_(w), h_(h), dw_(w - 65), dh_(h - 65) {
    for (int i = 0; i < dw_; ++i) {
        // A pixel made of two source columns ends its run, because the next one starts a source
        // column further on. Spans (first, count) of (0,1), (1,1), (2,2), (4,1) give the runs {0,
        // 0, 3, true} and {3, 4, 1, false}.
        StretchTransfer::Span c = StretchTransfer::sourceSpan(i, dw_, 0, w - 1, w, true);
        if (runs_.empty() || runs_.back().combined)
            runs_.push_back({i, c.first, 1, c.count == 2});
        else
            ++runs_.back().count, runs_.back().combined = c.count == 2;
    }
    // Dest rows before split_ read nothing below the row they write, so they can be drawn upward
    // from there; split_ is the first that reads below its own row.
    for (int j = 0; j < dh_; ++j) rows_.push_back(StretchTransfer::sourceSpan(j, dh_, 0, h - 1, h, true));
    while (split_ < dh_ && rows_[split_].first + rows_[split_].count - 1 <= 32 + split_) ++split_;
    // The longest stretch from a first source row down to the dest row that reads it, both
    // included: dest row 32 reading source row 0 needs 33. With that many slots, r % kept_ gives
    // rows still needed different slots.
    for (int j = 0; j < dh_; ++j) kept_ = std::max(kept_, 32 + j - rows_[j].first + 1);
    line_.resize(std::size_t(dw_) + 8);
    keptRows_.resize(std::size_t(kept_) * (w - 1));
}

void FloorShrink::operator()(Framebuffer& fb) {
    if (std::size_t(w_) * h_ * 4 <= kCentreOutBytes) {
        // Outward from the centre: every row read before it is written over.
        for (int j = split_ - 1; j >= 0; --j) row(fb, j, fb.row(rows_[j].first), fb.row(rows_[j].first + 1));
        for (int j = split_; j < dh_; ++j) row(fb, j, fb.row(rows_[j].first), fb.row(rows_[j].first + 1));
    } else {
        // Top-down, keeping each row that a later row still reads.
        for (int j = 0; j < dh_; ++j) {
            int y = 32 + j, r = rows_[j].first;
            // Rows above 32 still hold the old picture, as they turn black only after the loop,
            // and rows from y on are not yet written. Between them the frame already has new
            // pixels.
            const std::uint32_t* source = r >= 32 && r < y ? keptRow(r) : fb.row(r);
            // This must come before row(), which overwrites both the picture part and the ends of
            // row y.
            if (j + 1 < dh_ && y >= rows_[j + 1].first) std::memcpy(keptRow(y), fb.row(y), std::size_t(w_ - 1) * 4);
            row(fb, j, source, r + 1 >= 32 && r + 1 < y ? keptRow(r + 1) : fb.row(r + 1));
        }
    }
    // These rows are sources too, so they turn black only now. Row h - 33 lies between the
    // picture's last row, h - 34, and the bottom band, so only its ends are blackened.
    for (int y = 0; y < 32; ++y) std::fill(fb.row(y), fb.row(y) + w_, 0u);
    for (int y = h_ - 32; y < h_; ++y) std::fill(fb.row(y), fb.row(y) + w_, 0u);
    band(fb.row(h_ - 33));
}

void FloorShrink::band(std::uint32_t* row) const {
    std::fill(row, row + 32, 0u);
    std::fill(row + w_ - 32, row + w_, 0u);
}

void FloorShrink::row(Framebuffer& fb, int j, const std::uint32_t* first, const std::uint32_t* second) {
    int y = 32 + j;
    std::uint32_t* out = fb.row(y) + 32;
    bool two = rows_[j].count == 2;
    // Where the dest row is also a source, storing in place could overwrite pixels still to be
    // read, so the row is built in line_ first.
    bool self = y >= rows_[j].first && y < rows_[j].first + rows_[j].count;
    std::uint32_t* target = self ? line_.data() : out;
    shrinkRow(target, first, two ? second : nullptr, runs_);
    if (self) std::memcpy(out, line_.data(), std::size_t(dw_) * 4);
    band(fb.row(y));
}

namespace {

struct StepPictures {
    Framebuffer before, after;
};

// The first step of `effect` on the saver's screen, drawn by the general loops.
StepPictures referenceStep(INT16 effect, int width) {
    SaverScreen screen(width, frameHeight(width));
    win16::Platform& platform = screen.platform();
    platform.gdi().setFastPaths(false);
    StepPictures pictures{platform.screen(), platform.screen()};
    RECT client;
    GetClientRect(screen.window(), &client);
    HDC hdc = GetDC(screen.window());
    IntroState = IntroStateRecord{effect, 1, 0, 0};
    DrawIntroStep(screen.window(), hdc, client);
    ReleaseDC(screen.window(), hdc);
    pictures.after = platform.screen();
    return pictures;
}

bool samePixels(const Framebuffer& a, const Framebuffer& b) {
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row(y), b.row(y), std::size_t(a.width()) * 4) != 0) return false;
    return true;
}

}  // namespace

const Framebuffer* checkedStart(INT16 effect, int width, const std::function<void(Framebuffer&)>& floor) {
    struct Checked {
        Framebuffer start;
        bool same;
    };
    // The key holds the step and width but not the floor: a later call with the same key gets the
    // first verdict without running its own floor. Map entries do not move, so returned pointers
    // stay valid as others are added.
    static std::map<std::pair<int, int>, Checked> checked;
    auto key = std::make_pair(int(effect), width);
    auto it = checked.find(key);
    if (it == checked.end()) {
        StepPictures pictures = referenceStep(effect, width);
        Framebuffer frame = pictures.before;
        floor(frame);
        it = checked.emplace(key, Checked{pictures.before, samePixels(frame, pictures.after)}).first;
    }
    return it->second.same ? &it->second.start : nullptr;
}

}  // namespace bench
