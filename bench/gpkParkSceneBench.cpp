// The park view of isl01 at 800 x 600 against plain OpenGL drawing the same
// triangles in the same run, both on the off-screen SDL window (a GL context
// each):
//  - port: the island's landscape through the park display (terrain mesh
//    tessellated for the park's default view, two texture stages under the
//    park's terrain state set), recorded and replayed by the engine;
//  - baseline: the same vertices in one static GL buffer, drawn with one
//    texture in one call.
// A frame is clear, draw, present and a wait for the GL to finish; frames are
// warmed up before they are timed. The "fps" counter gives frames per second.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "BenchBaseline.h"
#include "BenchEngine.h"
#include "BenchIsland.h"
#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphPark/gpkRenderStateSet.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "Port/win32/Win32Window.h"
#include "SIMU/Src/SimuPark/spParkHeightmap.h"
#include "core/krInstruction.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineStateCtrl.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kWarmUp = 10;

// The vertices the port drew, kept for the baseline (x, y, z, u, v).
std::vector<float> g_Vertices;

void Report(benchmark::State& state, std::size_t triangles)
{
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = double(triangles);
}

void BM_IslandPort(benchmark::State& state)
{
    tavobench::BenchEngine bench(state, kWidth, kHeight);
    if (!bench.IsReady())
        return;
    {
        kgEngineDx8& engine = bench.Engine();
        {
            tavobench::BenchIsland island;
            spParkHeightmap& map = island.map;
            const gpkLandscapeDesc& desc = island.desc;
            {
                gpkLandscape landscape(desc, &map, nullptr);
                gscViewDesc view;
                view.m_pEngine = &engine;
                gscGraphicContext context(view);
                // The park scene's default view: the island's centre from
                // a raised angle.
                const float h = gpkTerrainHeight(&map, 512.0f, 512.0f);
                context.m_Camera.SetPosition(kmVector3(512.0f, 112.0f, h + 330.0f));
                context.m_Camera.SetTarget(kmVector3(512.0f, 512.0f, h));
                context.m_Camera.SetUp(kmVector3(0.0f, 0.0f, 1.0f));
                context.m_Camera.Use();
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
                for (auto _ : state)
                    frame();
                const gpkTerrainMesh& terrain = landscape.GetTerrain();
                g_Vertices.clear();
                for (std::uint32_t i = 0; i < terrain.GetVertexCount(); ++i) {
                    const float* v = terrain.GetVertices() + std::size_t(i) * 7;
                    g_Vertices.insert(g_Vertices.end(), {v[0], v[1], v[2], v[3], v[4]});
                }
                Report(state, terrain.GetVertexCount() / 3);
            }
        }
    }
}

// Row-vector matrices as the engine keeps them, loaded as GL's column ones.
void LookAt(float* m, const float eye[3], const float at[3])
{
    float f[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    float len = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (float& c : f)
        c /= len;
    float s[3] = {f[1], -f[0], 0.0f}; // f x up, up = z
    len = std::sqrt(s[0] * s[0] + s[1] * s[1]);
    s[0] /= len;
    s[1] /= len;
    const float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    const float r[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0,
                         -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]),
                         -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]),
                         f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2], 1};
    for (int i = 0; i < 16; ++i)
        m[i] = r[i];
}

void BM_IslandBaseline(benchmark::State& state)
{
    if (g_Vertices.empty()) {
        state.SkipWithError("the port case did not run");
        return;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video");
        return;
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!tavobench::OpenBaselineContext(state, kWidth, kHeight, window, context))
        return;
    std::vector<std::uint32_t> texels(128 * 128);
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
    GLuint texture = 0, vbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 128, 128, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g_Vertices.size() * sizeof(float)), g_Vertices.data(), GL_STATIC_DRAW);
    const GLsizei count = GLsizei(g_Vertices.size() / 5);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float fov = 1.0821041f, zn = 1.0f, zf = 2000.0f, t = 1.0f / std::tan(fov * 0.5f);
    const float p[16] = {t * kHeight / kWidth, 0, 0, 0, 0, t, 0, 0, 0, 0, (zf + zn) / (zn - zf), -1,
                         0, 0, 2 * zf * zn / (zn - zf), 0};
    glLoadMatrixf(p);
    glMatrixMode(GL_MODELVIEW);
    const float eye[3] = {512.0f, 112.0f, 370.0f}, at[3] = {512.0f, 512.0f, 40.0f};
    float v[16];
    LookAt(v, eye, at);
    glLoadMatrixf(v);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 5 * sizeof(float), nullptr);
    glTexCoordPointer(2, GL_FLOAT, 5 * sizeof(float), reinterpret_cast<const void*>(12));
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    auto frame = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, count);
        SDL_GL_SwapWindow(window);
        glFinish();
    };
    for (int i = 0; i < kWarmUp; ++i)
        frame();
    for (auto _ : state)
        frame();
    Report(state, std::size_t(count) / 3);
    glDeleteBuffers(1, &vbo);
    glDeleteTextures(1, &texture);
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

BENCHMARK(BM_IslandPort)->Name("Isl01ParkView/port")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.5);
BENCHMARK(BM_IslandBaseline)
    ->Name("Isl01ParkView/baseline")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.5);

} // namespace

int main(int argc, char** argv) { return tavobench::RunWithBaselines(argc, argv); }
