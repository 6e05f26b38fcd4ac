// BM_StepBesideFloor/E/W: the first step of transition E (FrameGrid or Shrink) and its floor,
// alternated call by call on the same screen, so that whatever else loads the machine falls on
// both alike. Counters: step_us and floor_us, the fastest call of each; ratio, the median over
// the pairs of calls of step / floor (the steadiest figure: a pair shares the machine's state);
// fastest_ratio, step_us / floor_us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "bench/frame_size.h"
#include "bench/intro_floors.h"
#include "bench/saver_screen.h"
#include "clock/intro.h"

namespace {

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

std::function<void(win16::Framebuffer&)> floorOf(INT16 effect, int width) {
    if (effect == FrameGrid) return bench::floorGrid;
    return bench::FloorShrink(width, bench::frameHeight(width));
}

double median(std::vector<double> values) {
    auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

void BM_StepBesideFloor(benchmark::State& state) {
    const INT16 effect = INT16(state.range(0));
    const int width = int(state.range(1));
    std::function<void(win16::Framebuffer&)> floor = floorOf(effect, width);
    if (!bench::checkedStart(effect, width, floor)) {
        state.SkipWithError("the floor leaves other pixels than the step");
        return;
    }
    bench::SaverScreen screen(width, bench::frameHeight(width));
    win16::Framebuffer& pixels = screen.platform().screen();
    const HWND window = screen.window();
    RECT client;
    GetClientRect(window, &client);
    HDC hdc = GetDC(window);
    std::vector<double> steps, floors, ratios;
    for (std::vector<double>* times : {&steps, &floors, &ratios}) times->reserve(std::size_t(state.max_iterations));
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        IntroState = IntroStateRecord{effect, 1, 0, 0};
        DrawIntroStep(window, hdc, client);
        Clock::time_point stepped = Clock::now();
        floor(pixels);
        benchmark::ClobberMemory();
        Clock::time_point floored = Clock::now();
        steps.push_back(microseconds(stepped - start));
        floors.push_back(microseconds(floored - stepped));
        ratios.push_back(steps.back() / floors.back());
    }
    ReleaseDC(window, hdc);
    double step = *std::min_element(steps.begin(), steps.end());
    double floorTime = *std::min_element(floors.begin(), floors.end());
    state.counters["step_us"] = step;
    state.counters["floor_us"] = floorTime;
    state.counters["ratio"] = median(ratios);
    state.counters["fastest_ratio"] = step / floorTime;
}

}  // namespace

BENCHMARK(BM_StepBesideFloor)->ArgsProduct({{FrameGrid, Shrink}, {1920, 3840}})->Unit(benchmark::kMicrosecond);
