// The park's landscape of isl01 at 800 x 600 at the game's opening view,
// against plain OpenGL drawing the same frame in the same run, each in a
// GL context of its own on the off-screen SDL window:
//  - port: the island's landscape through the park display (terrain mesh
//    tessellated for the view, two texture stages under the park's terrain
//    state set), recorded and replayed by the engine. The camera is the
//    park view's: its observer (the camera tuning file, the island's height
//    map, the projection it sets from the eye's height) stepped at the
//    program's 40 ms frames until the opening view has settled;
//  - baseline: one frame of the port recorded draw by draw and drawn again
//    by plain fixed-function GL (the recorder and replayer of
//    BenchReplay.h): every terrain draw of the view, its vertices in one
//    static buffer, its textures read back with their mipmap levels and
//    sampled with the filters and wrap modes the terrain's state set gave
//    them, its texture-stage operations and fog.
// The baseline does none of the work of choosing what to draw (the
// tessellation for the view, the sectors in view). A frame is clear, draw,
// present and a wait for the GL to finish; frames are warmed up before they
// are timed. The "fps" counter gives frames per second, "cpu_ms" the CPU
// time of all the process's threads per frame, "triangles" the triangles
// drawn, and the baseline's "same_px" the share of its pixels within 8
// levels (every channel) of the port's recorded frame.
// TAVO_BENCH_FRAME=<file.ppm> writes the baseline's frame.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "BenchBaseline.h"
#include "BenchEngine.h"
#include "BenchIsland.h"
#include "BenchReplay.h"
#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "Port/d3d8/D3D8.h"
#include "VIEW/Src/ParkView/pvwParkObserver.h"
#include "graph/kgEngineDx8.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kWarmUp = 10;
// The opening view's settling: the program's frame step, and the frames.
constexpr float kStep = 0.04f;
constexpr int kSettle = 150;

std::unique_ptr<tavobench::Recorded> g_pRecorded;
// The port's recorded frame, 0xRRGGBB, top row first.
std::vector<std::uint32_t> g_PortFrame;

void BM_IslandPort(benchmark::State& state)
{
    tavobench::BenchEngine bench(state, kWidth, kHeight);
    if (!bench.IsReady())
        return;
    kgEngineDx8& engine = bench.Engine();
    tavobench::BenchIsland island;
    spParkHeightmap& map = island.map;
    gpkLandscape landscape(island.desc, &map, nullptr);
    // The park view's context and observer, as the park's render view
    // makes them.
    gscViewDesc view;
    view.m_pEngine = &engine;
    view.m_Fov = 62.0f * 3.14159265f / 180.0f;
    view.m_Near = 1.0f;
    view.m_Far = 2000.0f;
    gscGraphicContext context(view);
    context.m_Camera.SetUp(kmVector3(0.0f, 0.0f, 1.0f));
    pvwParkObserver observer(&context.m_Camera, nullptr);
    observer.SetHeightMap(&map, map.GetInvSampleSize());
    observer.SetFloor(0.0f);
    for (int i = 0; i < kSettle; ++i)
        observer.Update(kStep);
    static bool s_bPrinted = false;
    if (!std::exchange(s_bPrinted, true)) {
        const camRig& rig = observer.GetCameraManager().GetRig();
        std::printf("opening view: eye (%.1f, %.1f, %.1f) looking at (%.1f, %.1f, %.1f)\n", rig.m_Eye[0], rig.m_Eye[1],
                    rig.m_Eye[2], rig.m_LookAt[0], rig.m_LookAt[1], rig.m_LookAt[2]);
    }
    context.m_Camera.Use();
    // The ground texture composed once, as the park scene has it composed
    // when the island is loaded.
    landscape.RedrawGround();
    landscape.UpdateFrame(0.0f, context);
    auto frame = [&] {
        engine.BeginScene();
        engine.Clear();
        engine.ClearZ(1.0f);
        context.BeginFrame();
        context.m_Viewport.Use();
        landscape.Transform(context);
        landscape.Draw(context);
        engine.EndScene();
        engine.Present();
        glFinish();
    };
    for (int i = 0; i < kWarmUp; ++i)
        frame();
    auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    };
    const double cpuStart = cpuMs();
    for (auto _ : state)
        frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cpu_ms"] =
        (cpuMs() - cpuStart) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    g_pRecorded = std::make_unique<tavobench::Recorded>();
    g_pRecorded->device = engine.GetDevice();
    port::d3d8::SetDrawObserver(&tavobench::Observe, g_pRecorded.get());
    frame();
    port::d3d8::SetDrawObserver(nullptr, nullptr);
    g_PortFrame = tavobench::ReadBackBuffer(engine.GetDevice(), kWidth, kHeight);
    if (std::getenv("TAVO_BENCH_BATCHES"))
        for (const auto& [k, v] : g_pRecorded->batches)
            std::printf("batch lit %d fog %d tex %u %u stage0 %u %u %u stage1 %u %u %u: %zu tris\n", k.lit, k.fog,
                        k.tex0, k.tex1, unsigned(k.stage0[0]), unsigned(k.stage0[1]), unsigned(k.stage0[2]),
                        unsigned(k.stage1[0]), unsigned(k.stage1[1]), unsigned(k.stage1[2]), v.size() / 3);
    state.counters["triangles"] = double(g_pRecorded->triangles);
    state.counters["draws"] = double(g_pRecorded->draws);
}

void BM_IslandBaseline(benchmark::State& state)
{
    if (!g_pRecorded) {
        state.SkipWithError("the port case did not run");
        return;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video");
        return;
    }
    const char* path = std::getenv("TAVO_BENCH_FRAME");
    double same = -1.0;
    const auto capture = [path, &same] {
        same = tavobench::SameShare(g_PortFrame, kWidth, kHeight, 8);
        if (path) {
            std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
            if (std::FILE* file = std::fopen(path, "wb")) {
                std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
                for (int y = kHeight - 1; y >= 0; --y)
                    std::fwrite(&rgb[std::size_t(y) * kWidth * 3], 1, std::size_t(kWidth) * 3, file);
                std::fclose(file);
            }
        }
    };
    tavobench::TimeReplay(state, *g_pRecorded, kWidth, kHeight, capture);
    if (same >= 0.0)
        state.counters["same_px"] = same;
}

BENCHMARK(BM_IslandPort)->Name("Isl01ParkView/port")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.5);
BENCHMARK(BM_IslandBaseline)
    ->Name("Isl01ParkView/baseline")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.5);

} // namespace

int main(int argc, char** argv)
{
    const int result = tavobench::RunWithBaselines(argc, argv);
    g_pRecorded.reset();
    return result;
}
