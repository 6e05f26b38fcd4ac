// Whole-frame raster work against what the machine can do: a memmove of the frame onto itself
// (the floor of a slide step), pixman's nearest-neighbour scaling (a shrink done elsewhere),
// and the GDI's own SRCCOPY move, fill, slide step and shrink at full-screen sizes.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "bench/frame_size.h"
#include "win16/display/framebuffer.h"
#include "win16/display/pixel_memory.h"
#include "win16/gdi/block_transfer.h"
#include "win16/gdi/span_painter.h"
#include "win16/gdi/stretch_transfer.h"

using win16::BlockTransfer;
using win16::Framebuffer;
using win16::PixelStorage;
using win16::RasterOp;
using win16::Rect;
using win16::Region;
using win16::SpanPainter;
using win16::StretchTransfer;

namespace {

std::uint32_t testPixel(int x, int y) { return std::uint32_t(x * 2654435761u ^ y * 40503u) & 0xFFFFFF; }

Framebuffer testFrame(int w, int h) {
    Framebuffer fb(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) fb.at(x, y) = testPixel(x, y);
    return fb;
}

// The same picture with its rows end to end, for the platform-free baselines, in the memory
// that the platform's framebuffer takes (2 MiB pages), so that only the code differs.
PixelStorage testPixels(int w, int h) {
    PixelStorage pixels(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[std::size_t(y) * w + x] = testPixel(x, y);
    return pixels;
}

void frameBytes(benchmark::State& state, int w, int h) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * w * h * 4);
}

void BM_FrameMemmove(benchmark::State& state) {
    int w = int(state.range(0)), h = bench::frameHeight(w);
    PixelStorage frame = testPixels(w, h);
    for (auto _ : state) {
        std::memmove(frame.data() + std::size_t(w) * 4, frame.data(), std::size_t(w) * (h - 4) * 4);
        benchmark::ClobberMemory();
    }
    frameBytes(state, w, h);
}

void BM_PixmanScale(benchmark::State& state) {
    int w = int(state.range(0)), h = bench::frameHeight(w);
    PixelStorage src = testPixels(w, h), dst(std::size_t(w - 64) * (h - 64));
    pixman_image_t* from = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, src.data(), w * 4);
    pixman_image_t* to = pixman_image_create_bits(PIXMAN_x8r8g8b8, w - 64, h - 64, dst.data(), (w - 64) * 4);
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(double(w) / (w - 64)),
                                pixman_double_to_fixed(double(h) / (h - 64)));
    pixman_image_set_transform(from, &scale);
    pixman_image_set_filter(from, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, w - 64, h - 64);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(from);
    pixman_image_unref(to);
    frameBytes(state, w, h);
}

// SRCCOPY of the whole frame onto itself, 4 rows down, as a slide step moves the picture.
void BM_BitBltFrameDown(benchmark::State& state) {
    int w = int(state.range(0)), h = bench::frameHeight(w);
    Framebuffer fb = testFrame(w, h);
    BlockTransfer blocks(fb);
    Region clip(fb.bounds());
    for (auto _ : state) {
        blocks.transfer({0, 4, w, h}, {0, 0}, clip, RasterOp::fromRop3(SRCCOPY), 0);
        benchmark::ClobberMemory();
    }
    frameBytes(state, w, h);
}

// One slide step: the picture below the black band moves down and the band grows by 4 rows.
void BM_SlideStep(benchmark::State& state) {
    int w = int(state.range(0)), h = bench::frameHeight(w);
    Framebuffer fb = testFrame(w, h);
    BlockTransfer blocks(fb);
    SpanPainter painter(fb);
    Region clip(fb.bounds());
    int band = 40;
    for (auto _ : state) {
        blocks.transfer({0, band + 4, w, h}, {0, band}, clip, RasterOp::fromRop3(SRCCOPY), 0);
        painter.fill({0, band, w, band + 4}, clip, RasterOp::fromRop2(R2_COPYPEN), 0);
        benchmark::ClobberMemory();
    }
    frameBytes(state, w, h);
}

void BM_FillRectFrame(benchmark::State& state) {
    int w = int(state.range(0)), h = bench::frameHeight(w);
    Framebuffer fb = testFrame(w, h);
    SpanPainter painter(fb);
    Region clip(fb.bounds());
    for (auto _ : state) {
        painter.fill(fb.bounds(), clip, RasterOp::fromRop3(PATCOPY), 0);
        benchmark::ClobberMemory();
    }
    frameBytes(state, w, h);
}

// The intro's shrink: the frame onto itself, 32 pixels smaller on every side, in the default
// stretch mode.
void BM_StretchShrink(benchmark::State& state) {
    int w = int(state.range(0)), h = bench::frameHeight(w);
    Framebuffer fb = testFrame(w, h);
    StretchTransfer stretches(fb);
    Region clip(fb.bounds());
    for (auto _ : state) {
        stretches.transfer({32, 32, w - 32, h - 32}, fb.bounds(), clip, RasterOp::fromRop3(SRCCOPY), 0,
                           BLACKONWHITE);
        benchmark::ClobberMemory();
    }
    frameBytes(state, w, h);
}

void frameSizes(benchmark::internal::Benchmark* b) { b->Arg(1920)->Arg(3840); }

}  // namespace

BENCHMARK(BM_FrameMemmove)->Apply(frameSizes);
BENCHMARK(BM_PixmanScale)->Apply(frameSizes);
BENCHMARK(BM_BitBltFrameDown)->Apply(frameSizes);
BENCHMARK(BM_SlideStep)->Apply(frameSizes);
BENCHMARK(BM_FillRectFrame)->Apply(frameSizes);
BENCHMARK(BM_StretchShrink)->Apply(frameSizes);

BENCHMARK_MAIN();
