// The floors on their own: BM_FloorGrid/W times FrameGrid's first step stored with each cache
// line written once, BM_FloorShrink/W the best shrink of the Shrink step's first step. Each
// floor must leave the pixels that the saver's own step leaves, or it reports an error.
#include <benchmark/benchmark.h>

#include "bench/frame_size.h"
#include "bench/intro_floors.h"
#include "clock/intro.h"

namespace {

// Times `floor` on the step's starting picture, once it has left the step's pixels there.
template <class Floor>
void timeFloor(benchmark::State& state, INT16 effect, Floor floor) {
    const int width = int(state.range(0));
    const win16::Framebuffer* start = bench::checkedStart(effect, width, floor);
    if (!start) {
        state.SkipWithError("the floor leaves other pixels than the step");
        return;
    }
    win16::Framebuffer frame = *start;
    for (auto _ : state) {
        floor(frame);
        benchmark::ClobberMemory();
    }
}

void BM_FloorGrid(benchmark::State& state) { timeFloor(state, FrameGrid, bench::floorGrid); }

void BM_FloorShrink(benchmark::State& state) {
    const int width = int(state.range(0));
    timeFloor(state, Shrink, bench::FloorShrink(width, bench::frameHeight(width)));
}

}  // namespace

BENCHMARK(BM_FloorGrid)->Arg(1920)->Arg(3840)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorShrink)->Arg(1920)->Arg(3840)->Unit(benchmark::kMicrosecond);
