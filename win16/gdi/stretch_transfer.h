// StretchBlt on the screen: an area scaled onto another under a ROP3. A shrink combines the
// pixels it drops as the stretch mode says (BLACKONWHITE ANDs them, so dark pixels survive;
// WHITEONBLACK ORs them; COLORONCOLOR drops them); an enlargement repeats pixels. The source
// is read as it stood before the transfer, also where the two areas overlap.
#pragma once

#include <cstdint>
#include <vector>

#include "win16/display/framebuffer.h"
#include "win16/gdi/raster_op.h"

namespace win16 {

class StretchTransfer {
public:
    explicit StretchTransfer(Framebuffer& screen) : screen_(screen) {}

    // Off: every transfer takes the general loop over a copy of the source (the reference).
    void setFastPaths(bool on) { fastPaths_ = on; }
    // A transfer onto itself from a source of more bytes than this writes its rows top-down
    // with kept copies, otherwise outward from the centre (tests reach both on small screens).
    void setCentreOutLimit(long long bytes) { centreOutLimit_ = bytes; }

    // Scales `source` onto `dest` (both non-empty, screen pixels), cut to `clip`, the screen
    // and where the source lies on the screen. Returns the bounds of what changed.
    Rect transfer(const Rect& dest, const Rect& source, const Region& clip, RasterOp rop,
                  std::uint32_t pattern, int stretchMode);

    // The source pixels [first, first + count) that pixel `index` of a dest axis takes, cut to
    // the screen; count 0 when none lies on it. Without combining, only the first one counts.
    struct Span {
        int first = 0, count = 0;
    };
    static Span sourceSpan(int index, int destLength, int sourceStart, int sourceLength,
                           int screenLength, bool combine);

    // Dest columns that take their source alike: a run copies `count` source columns from
    // `source` and combines the `extra` columns after them into its last one; a repeat copies
    // one source column `count` times.
    struct Segment {
        int dest, count;  // dest columns, relative to the dest's left
        int source;       // first source column on the screen
        int extra;
        bool repeat;
    };

private:
    bool prepare(const Rect& dest, const Rect& source, const Region& clip, bool combine);
    void transferGeneral(const RopMasks& m);
    bool transferRows(RasterOp rop, const RopMasks& m);
    void transferRow(int j, RasterOp rop, const RopMasks& m);
    // The first dest row (relative) of the lower part, when the rows above it read only rows
    // at or above themselves and the rows from it on only rows at or below; -1 otherwise.
    int centreSplit(int first, int last) const;
    // Source row r from `column` on, as it stood before the transfer, while dest row y is written.
    const std::uint32_t* sourcePixels(int r, int y, int column) const;
    void buildSegments();
    // Dest columns `from` to `to` (relative) from one source row or two combined, each given
    // from source column `origin` on.
    void scaleColumns(std::uint32_t* out, const std::uint32_t* first, const std::uint32_t* second, int origin,
                      int from, int to) const;

    Framebuffer& screen_;
    bool fastPaths_ = true;
    // Rows written bottom-up run against the hardware prefetchers: for a source beyond the
    // last-level cache that costs more than the kept copies of the top-down order.
    long long centreOutLimit_ = 16 << 20;

    // The transfer under way.
    Rect dest_, source_;
    int mode_ = 0;
    bool combine_ = false;
    Rect bounds_;
    std::vector<Rect> pieces_;
    std::vector<Span> columns_, rows_;  // per dest column / row
    std::vector<Span> generalColumns_;  // the same by the definition, for the general path
    std::vector<Segment> segments_;
    bool overrun_ = false;  // each dest column takes a source column right of its left neighbour's
    std::vector<std::uint32_t> snapshot_, columnLine_, rowLine_;
    // Overwritten source rows still to be read, row r at r % keptRows_, columns from keptFrom_.
    static constexpr long long kMaxKeptPixels = 1 << 21;
    std::vector<std::uint32_t> kept_;
    int keptRows_ = 0, keptFrom_ = 0, keptWidth_ = 0;
};

}  // namespace win16
