// The floors of the intro's two steps that are bound by memory and by instructions, written for
// their one geometry on the platform's framebuffer, and the check that a floor leaves the pixels
// that the saver's own step leaves when the GDI draws it with its general loops.
#pragma once

#include <functional>
#include <vector>

#include "win16/display/framebuffer.h"
#include "win16/gdi/stretch_transfer.h"
#include "win16/windows.h"

namespace bench {

// FrameGrid's first step: black one-pixel frames at the insets 0, 32, 64, ..., row by row, so
// that each pixel is stored once and each cache line written once.
void floorGrid(win16::Framebuffer& fb);

// The Shrink step's first step: the screen less its last column and row onto (32, 32),
// W - 65 by H - 65, ANDing the dropped columns and rows into their neighbours (the default
// stretch mode), and the 32-pixel band around it black in the same pass as each row. The
// column runs and row spans are worked out once, at construction.
class FloorShrink {
public:
    FloorShrink(int width, int height);
    void operator()(win16::Framebuffer& fb);

    // One run of dest columns from consecutive source columns, its last pixel ANDing the next
    // source column in where `combined`.
    struct Run {
        int dest, source, count;
        bool combined;
    };

private:
    std::uint32_t* keptRow(int r) { return &keptRows_[std::size_t(r % kept_) * (w_ - 1)]; }
    void band(std::uint32_t* row) const;
    void row(win16::Framebuffer& fb, int j, const std::uint32_t* first, const std::uint32_t* second);

    int w_, h_, dw_, dh_;
    std::vector<Run> runs_;
    std::vector<win16::StretchTransfer::Span> rows_;
    int split_ = 0, kept_ = 0;
    std::vector<std::uint32_t> line_, keptRows_;
};

// The saver's starting screen for the first step of `effect` at `width`, when `floor` run on it
// leaves exactly the pixels that the step leaves; null otherwise. Checked once per step and
// width (the general loops take a while).
const win16::Framebuffer* checkedStart(INT16 effect, int width, const std::function<void(win16::Framebuffer&)>& floor);

}  // namespace bench
