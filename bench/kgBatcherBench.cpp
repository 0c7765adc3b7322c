// A full frame of 2-D drawing at 800 x 600 on the port's Direct3D: 2,000
// batched screen rectangles and 200 lines of text glyph by glyph, replayed at
// the end of the frame and presented. Steady state: the first frames of each
// run are drawn before the timing starts, and frames are timed for at least
// three seconds. Run from the repository root (the
// state sets and the font come from data/); the off-screen video driver is
// used unless another is set.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchEngine.h"
#include "Port/win32/Win32Window.h"
#include "core/krInstruction.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgFontDx8.h"
#include "graph/kgPrimitiveBatcher.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kRects = 2000;
constexpr int kLines = 200;
constexpr int kWarmUpFrames = 10;

void BM_BatchedFrame800x600(benchmark::State& state)
{
    tavobench::BenchEngine bench(state, kWidth, kHeight);
    if (!bench.IsReady())
        return;
    {
        kgEngineDx8& engine = bench.Engine();
        engine.GetDefaultFont()->LoadFile(krString("data/fonte/Font.fnt"));
        kgPrimitiveBatcher& batcher = *engine.GetPrimitiveBatcher();
        kgFontDx8& font = *engine.GetDefaultFont();

        std::vector<std::vector<char>> lines(kLines);
        for (int i = 0; i < kLines; ++i) {
            lines[std::size_t(i)].resize(80);
            std::snprintf(lines[std::size_t(i)].data(), 80, "Line %03d: the quick brown fox jumps over the lazy dog",
                          i);
        }

        auto frame = [&] {
            engine.BeginScene();
            engine.Clear();
            for (int i = 0; i < kRects; ++i) {
                const float x = float((i * 37) % (kWidth - 12));
                const float y = float((i * 53) % (kHeight - 8));
                const float p0[2] = {x, y}, p1[2] = {x + 10.0f, y + 6.0f};
                batcher.DrawRect2D(p0, p1, 0.5f, kgColor(std::uint8_t(i), std::uint8_t(i * 3), 200), true);
            }
            for (int i = 0; i < kLines; ++i)
                font.DrawText(float((i / 40) * 160), float((i % 40) * 15), 0.2f, kgColor(255, 255, 255),
                              lines[std::size_t(i)].data());
            engine.EndScene();
            engine.Present();
        };
        // The first frames make the programs, textures and buffers: they are
        // not part of the steady state being measured.
        for (int i = 0; i < kWarmUpFrames; ++i)
            frame();
        for (auto _ : state)
            frame();
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    }
}
BENCHMARK(BM_BatchedFrame800x600)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
