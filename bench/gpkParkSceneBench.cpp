// The park view of isl01 at 800 x 600 against plain OpenGL drawing the same
// triangles in the same run, both on the off-screen SDL window (a GL context
// each):
//  - port: the island's landscape through the park display (terrain mesh
//    tessellated for the park's default view, two texture stages under the
//    park's terrain state set), recorded and replayed by the engine;
//  - baseline: the same vertices in one static GL buffer, drawn in one call
//    with the two textures the port's terrain draw had (read back from its
//    GL), mipmapped and filtered trilinearly as the terrain's state set asks,
//    the second (the detail) added signed on the first.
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
#include "Port/d3d8/D3D8.h"
#include "Port/win32/Win32Window.h"
#include "SIMU/Src/SimuPark/spParkHeightmap.h"
#include "core/krInstruction.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineStateCtrl.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kWarmUp = 10;

// The vertices the port drew, kept for the baseline (x, y, z, u0, v0, u1,
// v1).
constexpr int kFloats = 7;
std::vector<float> g_Vertices;

// A texture of the port's terrain draw as read back from its GL.
struct Texels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> bgra;
};
Texels g_Textures[2];

// Reads back the two stage textures of the frame's largest draw (the
// terrain's), with the port's GL context current.
void ObserveTerrain(const port::d3d8::DrawRecord& d, void* user)
{
    auto& most = *static_cast<port::UINT*>(user);
    const port::UINT count = d.indices ? d.indexCount : d.count;
    if (count <= most)
        return;
    most = count;
    for (int s = 0; s < 2; ++s) {
        Texels& t = g_Textures[s];
        t = Texels{};
        if (!d.textures[s])
            continue;
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, d.textures[s]);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
        if (t.width > 0 && t.height > 0) {
            t.bgra.resize(std::size_t(t.width) * std::size_t(t.height));
            glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, t.bgra.data());
        }
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    }
}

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
                port::UINT most = 0;
                port::d3d8::SetDrawObserver(&ObserveTerrain, &most);
                frame();
                port::d3d8::SetDrawObserver(nullptr, nullptr);
                const gpkTerrainMesh& terrain = landscape.GetTerrain();
                const float* v = terrain.GetVertices();
                g_Vertices.assign(v, v + std::size_t(terrain.GetVertexCount()) * kFloats);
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
    GLuint textures[2] = {}, vbo = 0;
    glGenTextures(2, textures);
    for (int s = 0; s < 2; ++s) {
        const Texels& t = g_Textures[s];
        const std::uint32_t white = 0xFFFFFFFFu, grey = 0xFF808080u; // no texture: nothing added
        glActiveTexture(GLenum(GL_TEXTURE0 + s));
        glBindTexture(GL_TEXTURE_2D, textures[s]);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        if (t.bgra.empty())
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, s ? &grey : &white);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, t.bgra.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glEnable(GL_TEXTURE_2D);
        if (s == 1) { // the detail texture added signed: ground + detail - 0.5
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD_SIGNED);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
        }
    }
    glActiveTexture(GL_TEXTURE0);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g_Vertices.size() * sizeof(float)), g_Vertices.data(), GL_STATIC_DRAW);
    const GLsizei count = GLsizei(g_Vertices.size() / kFloats);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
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
    glVertexPointer(3, GL_FLOAT, kFloats * sizeof(float), nullptr);
    for (int s = 0; s < 2; ++s) {
        glClientActiveTexture(GLenum(GL_TEXTURE0 + s));
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        const std::size_t offset = std::size_t(3 + 2 * s) * sizeof(float);
        glTexCoordPointer(2, GL_FLOAT, kFloats * sizeof(float), reinterpret_cast<const void*>(offset));
    }
    glClientActiveTexture(GL_TEXTURE0);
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
    glDeleteTextures(2, textures);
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
