// 20,000 particles per frame on the port's Direct3D at 800 x 600: one
// particle system updated, its vertices written and its draw call replayed,
// frame after frame. The baselines draw the same 20,000 camera-facing quads:
//  - PlainQuads: a plain loop that moves each point by its velocity (back to
//    the bottom of the box when it leaves the top) and writes the same six
//    vertices into the same kind of buffer, with the same camera, draw call,
//    state set and frame;
//  - the CPU pairs leave the device out: the system's update alone, and a
//    plain loop writing the same vertices into an ordinary array.
// Run from the repository root (the state sets come from data/); the
// off-screen video driver is used unless another is set.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "Port/crt/PortRand.h"
#include "Port/win32/Win32Window.h"
#include "core/krInstruction.h"
#include "graph/kgCameraCtrl.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineFrame.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgParticleSettings.h"
#include "graph/kgParticleSystem.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kParticles = 20000;
constexpr float kFrameMs = 33.0f;

// An endless cloud of particles filling a box in front of the camera, each
// mixing two gradients by its own weight.
void Describe(kgParticleSettings& s)
{
    s.m_Count = kParticles;
    s.m_LifeStart = 10.0f;
    s.m_LifeRange = 20.0f;
    s.m_SizeStartMin = 0.2f;
    s.m_SizeStartRange = 0.1f;
    s.m_SizeEndMin = 0.5f;
    s.m_SizeEndRange = 0.2f;
    s.m_GravityStart[2] = -0.01f;
    s.m_GravityChange[2] = 0.005f;
    s.m_DirectionMin[0] = -0.1f, s.m_DirectionRange[0] = 0.2f;
    s.m_DirectionMin[1] = -0.1f, s.m_DirectionRange[1] = 0.2f;
    s.m_DirectionMin[2] = 0.05f, s.m_DirectionRange[2] = 0.1f;
    s.m_Volume[0] = 40.0f, s.m_Volume[1] = 40.0f, s.m_Volume[2] = 10.0f;
    for (int j = 0; j < kgPARTICLE_GRADIENT_SIZE; ++j) {
        s.m_Gradient[0][j] = kgColor(255, std::uint8_t(255 - j), 64, std::uint8_t(200 - j));
        s.m_Gradient[1][j] = kgColor(64, 128, std::uint8_t(2 * j), std::uint8_t(200 - j));
    }
    // Without scrambled births every particle is alive from the first frame
    // on (a dead one is reborn in the same update), so every frame draws
    // all of them.
    s.m_Flags[kgPF_USE_VOLUME] = 1;
    s.m_Flags[kgPF_LINEAR_MIX] = 1;
    s.m_RenderState.LoadFile("data/particle/ParticleAlpha.ini");
}

// The camera both frames are seen through: 60 units in front of the cloud,
// a little above it.
const kmVector3 kEye(0, -60, 20);
const kmVector3 kTarget(0, 0, 0);
const kmVector3 kUp(0, 0, 1);

kmMatrix View()
{
    kmMatrix view;
    view.LookAtRH(kEye, kTarget, kUp);
    return view;
}

kgCameraID MakeCamera()
{
    kgCameraID camera;
    camera.Create();
    camera.SetPosition(kEye);
    camera.SetTarget(kTarget);
    camera.SetUp(kUp);
    camera.SetProjection(0.8f, float(kWidth) / float(kHeight), 1.0f, 500.0f);
    return camera;
}

// An engine on its own 800 x 600 window for the lifetime of the object.
class BenchEngine {
public:
    bool Start(benchmark::State& state)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError("no SDL video");
            return false;
        }
        m_pPrevious = g_pInstruction;
        g_pInstruction = &m_Interpreter;
        m_bInterpreterSet = true;
        m_pEngine = std::make_unique<kgEngineDx8>();
        m_pEngine->CreateCtrls();
        m_pEngine->SetWindowRect(0, 0, kWidth, kHeight);
        if (!m_pEngine->Begin3DInit() || !m_pEngine->Begin3D()) {
            state.SkipWithError("no device");
            return false;
        }
        m_pEngine->GetStateCtrl()->LoadDefaultStates(krString("data/states"));
        return true;
    }
    ~BenchEngine()
    {
        port::HWND window = m_pEngine ? m_pEngine->GetWindow() : nullptr;
        m_pEngine.reset();
        if (window && port::IsWindow(window))
            port::DestroyWindow(window);
        port::UnregisterClassA("KRLib Example", port::GetModuleHandleA(nullptr));
        if (m_bInterpreterSet)
            g_pInstruction = m_pPrevious;
    }
    kgEngineDx8& operator*() { return *m_pEngine; }
    kgEngineDx8* operator->() { return m_pEngine.get(); }

private:
    krInstruction m_Interpreter;
    krInstruction* m_pPrevious = nullptr;
    bool m_bInterpreterSet = false;
    std::unique_ptr<kgEngineDx8> m_pEngine;
};

void Counters(benchmark::State& state)
{
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kParticles);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ParticleSystemFrame(benchmark::State& state)
{
    BenchEngine engine;
    if (!engine.Start(state))
        return;
    {
        kgParticleSettings settings;
        Describe(settings);
        kgParticleSystem system;
        port::srand(1);
        system.Init(&settings);
        kgCameraID camera = MakeCamera();
        const kmMatrix view = View();
        for (auto _ : state) {
            engine->BeginScene();
            engine->Clear();
            camera.Use();
            system.Update(nullptr, kFrameMs);
            system.Draw(view);
            engine->EndScene();
            engine->Present();
        }
        state.counters["quads"] = double(system.m_QuadCount);
        Counters(state);
    }
}
BENCHMARK(BM_ParticleSystemFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same quads from a plain loop: each point moves by its velocity, and
// its six vertices face the camera with one colour.
struct PlainPoint {
    kmVector3 position;
    kmVector3 velocity;
    float size;
    std::uint32_t colour;
};

std::vector<PlainPoint> PlainPoints()
{
    std::vector<PlainPoint> points(kParticles);
    port::srand(1);
    auto r = [] { return float(port::rand()) / 32767.0f; };
    for (PlainPoint& p : points) {
        p.position = kmVector3(r() * 40 - 20, r() * 40 - 20, r() * 10 - 5);
        p.velocity = kmVector3(r() * 0.2f - 0.1f, r() * 0.2f - 0.1f, r() * 0.1f + 0.05f);
        p.size = 0.3f;
        p.colour = 0xC8FF8040u;
    }
    return points;
}

void WritePlain(std::vector<PlainPoint>& points, const kmVector3 corners[4], float step, kgParticleVertex* v)
{
    for (PlainPoint& p : points) {
        p.position.x += step * p.velocity.x;
        p.position.y += step * p.velocity.y;
        p.position.z += step * p.velocity.z;
        if (p.position.z > 5.0f) // back to the bottom of the box, as a particle is reborn
            p.position.z -= 10.0f;
        auto put = [&](kgParticleVertex& out, const kmVector3& c, float u, float tv) {
            out = {
                p.position.x + p.size * c.x, p.position.y + p.size * c.y, p.position.z + p.size * c.z, p.colour, u, tv};
        };
        put(v[0], corners[1], 0, 1);
        put(v[1], corners[2], 1, 0);
        put(v[2], corners[0], 1, 1);
        v[3] = v[1];
        v[4] = v[0];
        put(v[5], corners[3], 0, 0);
        v += 6;
    }
}

void PlainCorners(kmVector3 corners[4])
{
    kgParticleSystem shape;
    kmMatrix m;
    m.SetTranspose(View());
    shape.ComputeCorners(m, 0.0f);
    for (int i = 0; i < 4; ++i)
        corners[i] = shape.m_Corners[i];
}

void BM_PlainQuadsFrame(benchmark::State& state)
{
    BenchEngine engine;
    if (!engine.Start(state))
        return;
    {
        kgRenderStateID states;
        states.LoadFile("data/particle/ParticleAlpha.ini");
        kgVertex buffer;
        if (!buffer.Create(kParticles * 6, 0x208, 0x10121, kgPT_TRIANGLELIST)) {
            state.SkipWithError("no vertex buffer");
            return;
        }
        buffer.Unlock();
        std::vector<PlainPoint> points = PlainPoints();
        kmVector3 corners[4];
        PlainCorners(corners);
        kmMatrix identity;
        identity.SetIdentity();
        kgCameraID camera = MakeCamera();
        for (auto _ : state) {
            engine->BeginScene();
            engine->Clear();
            camera.Use();
            if (buffer.LockAll()) {
                WritePlain(points, corners, kFrameMs * 0.01f, static_cast<kgParticleVertex*>(buffer.GetData()));
                buffer.Unlock();
            }
            engine->SetWorldMatrix(identity);
            states.Use();
            buffer.UseRange(0, kParticles * 6);
            engine->Draw();
            engine->EndScene();
            engine->Present();
        }
        Counters(state);
    }
}
BENCHMARK(BM_PlainQuadsFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Without the device: the system's update alone ...
void BM_ParticleSystemUpdateCPU(benchmark::State& state)
{
    kgParticleSettings settings;
    Describe(settings);
    kgParticleSystem system;
    port::srand(1);
    system.Init(&settings);
    for (auto _ : state) {
        system.Update(nullptr, kFrameMs);
        benchmark::DoNotOptimize(system.GetParticle(0));
    }
    Counters(state);
}
BENCHMARK(BM_ParticleSystemUpdateCPU)->Unit(benchmark::kMicrosecond);

// ... and a plain loop moving the points and writing their vertices into an
// ordinary array.
void BM_PlainQuadsCPU(benchmark::State& state)
{
    std::vector<PlainPoint> points = PlainPoints();
    std::vector<kgParticleVertex> vertices(std::size_t(kParticles) * 6);
    kmVector3 corners[4];
    PlainCorners(corners);
    for (auto _ : state) {
        WritePlain(points, corners, kFrameMs * 0.01f, vertices.data());
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    Counters(state);
}
BENCHMARK(BM_PlainQuadsCPU)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
