// What drawing changed on the screen since the last present: all of it, the steps that a
// display's server can carry out itself on what it already shows (an area filled with one
// colour, a block moved as it is), in the order they were drawn, and the rest, whose pixels
// must be sent.
//
// The server does the steps in order over the picture of the last present, then takes the
// pixels of pixels(); that gives the framebuffer, since pixels() is at every moment what the
// server would still lack: what was drawn otherwise, less what a later step painted again.
// - A fill paints on the server what it painted here.
// - A move copies on the server what the source shows there when it comes to it. That is what
//   the framebuffer's source held only where no part of the source lies in pixels() at that
//   moment (damage that would arrive only after the copy): a move out of such a source is no
//   step, its destination goes as pixels. The destination of a move that is a step needs no
//   pixels unless drawn over afterwards.
// - A fill drawn over goes as pixels instead, unless a move after it may copy from it (without
//   the fill the server's source would differ): then it stays, and only what was drawn over it
//   goes as pixels.
// The server must show the last present whole: a display whose server lost part of it (an
// exposure) must show that part again before a copy reads from it, or send again what a copy
// made of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "win16/base/geometry.h"

namespace win16 {

struct ServerStep {
    enum class Kind { Fill, Move };
    Kind kind;
    Rect area;                // what the step paints
    std::uint32_t color = 0;  // a fill's, 0x00RRGGBB
    Point from;               // a move's source: the area of the same size at this corner
};

class ScreenDamage {
public:
    const Region& all() const { return all_; }
    const std::vector<ServerStep>& steps() const { return steps_; }
    // The damage that must go as pixels, after the steps.
    const Region& pixels() const;
    bool hasMoves() const { return movesEnd_ != 0; }
    bool empty() const { return all_.empty(); }
    void clear();
    void swap(ScreenDamage& other);

    // `area` was drawn into, in no way a server could repeat.
    void drawn(const Rect& area);
    // `area` now shows `color` alone.
    void filled(const Rect& area, std::uint32_t color);
    // `to` now shows what the area of its size at `from` showed before, pixel for pixel.
    void moved(const Rect& to, Point from);

    // Beyond this many steps the earlier ones go as pixels: a present sends a request for each.
    static constexpr std::size_t kMostSteps = 512;
    // Past this many rectangles the pixels left are all of the damage: more than all of it is
    // never wrong, and a region cut that fine would cost every later step a walk through it.
    static constexpr std::size_t kMostPixelPieces = 16;

private:
    void startSteps();
    // Takes the fills not yet taken out of pixels_ out of it.
    void settle() const;
    void keepPixelsCoarse() const;

    Region all_;
    std::vector<ServerStep> steps_;
    // Kept while there are steps (without any, all_ goes as pixels), less the fills before
    // settled_. The later ones touch nothing drawn after them (a fill drawn over is settled and
    // taken off first), so they may be taken out later: a fill costs no work on the region.
    mutable Region pixels_;
    mutable std::size_t settled_ = 0;
    std::size_t movesEnd_ = 0;  // the steps up to the last move, which may copy from any of them
};

}  // namespace win16
