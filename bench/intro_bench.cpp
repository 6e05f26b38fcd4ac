// The intro's steps and the clock's tick on full-screen sizes: BM_IntroStep/E/W times one
// step of transition E (13: the tick that blackens the window at the intro's end), and
// BM_ClockTick/W one clock tick in a 200-pixel font, with the allocations it makes.
#include <benchmark/benchmark.h>

#include "bench/frame_size.h"
#include "bench/allocation_counter.h"
#include "bench/saver_screen.h"
#include "clock/clock_window.h"
#include "clock/intro.h"

namespace {


// Puts the intro where a step does the most work of its kind: the first step of each (a
// melt step is random and is timed on average).
void startIntro(INT16 effect) { IntroState = IntroStateRecord{effect, 1, 0, 0}; }

void BM_IntroStep(benchmark::State& state) {
    const INT16 effect = INT16(state.range(0));
    const int width = int(state.range(1));
    bench::SaverScreen screen(width, bench::frameHeight(width));
    const HWND window = screen.window();
    if (effect == BlackAtOnce) {
        for (auto _ : state) {
            startIntro(effect);
            IntroTick(window);
        }
        return;
    }
    RECT client;
    GetClientRect(window, &client);
    HDC hdc = GetDC(window);
    for (auto _ : state) {
        startIntro(effect);
        DrawIntroStep(window, hdc, client);
    }
    ReleaseDC(window, hdc);
}

void BM_ClockTick(benchmark::State& state) {
    const int width = int(state.range(0));
    bench::SaverScreen screen(width, bench::frameHeight(width), -200);
    IntroState = IntroStateRecord{0, 0, 0, 0};  // the intro is over
    DrawClockTick(screen.window());              // warm-up: glyphs rendered and cached
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) DrawClockTick(screen.window());
    const std::uint64_t made = bench::allocationCount() - before;
    state.counters["allocations"] = benchmark::Counter(double(made), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_IntroStep)->ArgsProduct({benchmark::CreateDenseRange(0, 13, 1), {1920, 3840}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClockTick)->Arg(1920)->Arg(3840)->Unit(benchmark::kMicrosecond);
