// A populated park drawn through the real program at 800 x 600, against plain
// OpenGL drawing the same frame in the same run:
//  - port: the program run in-process through the play-test driver (its
//    scratch copy of "data", its fixed 40 ms frame clock, its seed), the free
//    game opened on the first island and filled as the construction tools
//    would: 10 fences of 10 dinosaurs, 3 shows with a judge and two cages
//    each, 8 shops, 3 keepers and 600 visitors on the roads, all around the
//    park's default view. A frame is one main-loop iteration (the park's
//    tasks, its draw, present) and a wait for the GL to finish;
//  - baseline: one frame of the port recorded draw by draw (the vertices in
//    world space, the textures read back, the lights, fog, blending and
//    culling the draw had), then drawn by plain fixed-function GL in its own
//    context: one static buffer, one call per combination of textures and
//    render states, opaque before blended, the 2-D overlay last.
// The baseline draws what the port drew in that frame, so it does none of
// the work of choosing it (animation, detail levels, the sectors in view),
// and none of the park's simulation: the ratio is the program's cost of a
// frame over the least the same pixels cost.
//
// Each case also gives cpu_ms, the CPU time of all the process's threads (the
// renderer's workers too) per frame, which a shared machine's load moves less
// than the wall time. After the table the port's frame is broken down by
// scheduler task (mean milliseconds per frame). TAVO_BENCH_FRAME=<file.ppm>
// writes the port's frame after the warm-up (the same frame on every run:
// fixed clock and seed) and the baseline's frame beside it
// (<file.ppm>.baseline.ppm), to compare a change's pixels with the frame
// before it. TAVO_BENCH_BATCHES=1 lists the baseline's batches (render
// states, textures, camera, triangles).
//
// Run from the repository root. The off-screen video driver and the null
// sound driver are used unless others are set.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <time.h>

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "APPLI/Src/TavoResident/trsVisitor.h"
#include "BenchBaseline.h"
#include "BenchEngine.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "Port/d3d8/D3D8Internal.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "graph/kgRasterManager.h"
#include "support/ProgramDriver.h"

namespace {

using port::BYTE;
using port::DWORD;
using port::UINT;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Frames stepped after the park is built, before anything is timed or
// recorded: the visitors spread, the animations run.
constexpr int kWarmUp = 60;

ProgramDriver* g_pDriver = nullptr;
bool g_bParkReady = false;

// ---------------------------------------------------------------- the park

template <class Table> std::int32_t IndexOf(const Table& table, const char* name)
{
    for (int i = 0; i < table.size(); ++i)
        if (table[i].m_Name.IsEqualNoCase(name))
            return i;
    std::fprintf(stderr, "papPopulatedParkBench: no design %s\n", name);
    return -1;
}

bool StepUntilMode(std::int32_t mode)
{
    for (int i = 0; i < 20 && g_pDriver->GetMode() != mode; ++i)
        if (!g_pDriver->Step())
            return false;
    return g_pDriver->GetMode() == mode;
}

bool OpenFreeGame()
{
    if (!g_pDriver->Start() || !g_pDriver->Step(3) || !g_pDriver->ClickWidget("FREE_GAME_BUTTON"))
        return false;
    g_pDriver->Step(2);
    if (!g_pDriver->ClickListLine("ISLAND_LIST", 0) || !g_pDriver->ClickWidget("FREE_START_BUTTON"))
        return false;
    return StepUntilMode(vwmMODE_PARK) && g_pDriver->GetApplication()->GetParkApplication();
}

// The park, east of the free game's entrance (512, 512): a main road on to
// the east with a back road beside it, the shops between them; five fences
// north of the main road and five south of the back road, the shows beyond
// the northern fences; visitors spread along the roads. The camera is moved
// over the park at the default view's height, distance and heading.
bool BuildPark()
{
    papParkApplication* app = g_pDriver->GetApplication()->GetParkApplication();
    pwdWorldManager* world = app->GetWorld();
    pwdDesignDataBase* design = world->GetDesignDataBase();
    spPark* park = app->GetSimulation()->GetPark();
    spRoadNetwork& roads = park->GetRoadNetwork();
    roads.AddRoad(532, 512, 720, 512, true);
    roads.AddRoad(536, 522, 720, 522, true);
    roads.AddRoad(720, 512, 720, 522, true);

    const std::int32_t fenceWall = IndexOf(design->m_Walls, "FenceWood");
    const char* const species[] = {"Compy", "Mimus", "Trike", "Anky", "Stego"};
    for (int f = 0; f < 10; ++f) {
        const std::int32_t x = 540 + 36 * (f % 5);
        const std::int32_t y = f < 5 ? 470 : 528;
        trsFence* fence = world->CreateFence(fenceWall, x, y, x + 32, y + 38);
        if (!fence)
            return false;
        for (int d = 0; d < 10; ++d) {
            saGenotype genotype;
            genotype.LoadFile(
                (std::string("DATA\\Design\\Scenario\\Genotype\\") + species[(f + d) % 5] + ".gen").c_str());
            trsDinosaur* dino = world->CreateDinosaur(genotype);
            if (!dino)
                return false;
            saDinosaur* s = dino->GetDinosaur();
            fence->GetFence()->AddDinosaur(s);
            float position[2], heading[2];
            if (fence->GetFence()->FindPlacement(s, position, heading, false))
                fence->GetFence()->EnterDinosaur(s, position, heading);
        }
        app->GetBehaviorManager()->JoinAttractionDinosaurs(fence->GetFence(), fence->GetBehavior());
    }

    const std::int32_t arena = IndexOf(design->m_Walls, "ShowArena");
    for (int i = 0; i < 3; ++i) {
        const std::int32_t x = 540 + 60 * i;
        trsShow* show = world->CreateShow(arena, x, 420, x + 50, 466);
        if (!show)
            return false;
        trsFeaturePlacement judge{0, 0, IndexOf(design->m_Features, "Judge"), 5, 5, 0};
        trsFeaturePlacement cage0{0, 0, IndexOf(design->m_Features, "Cage"), 12, 12, 0};
        trsFeaturePlacement cage1{0, 0, IndexOf(design->m_Features, "Cage"), 28, 12, 0};
        world->AddFeature(show, judge, true);
        auto* c0 = dynamic_cast<stCage*>(world->AddFeature(show, cage0, true));
        auto* c1 = dynamic_cast<stCage*>(world->AddFeature(show, cage1, true));
        if (c0 && c1) {
            show->GetShow()->SetCageTeam(c0, 0);
            show->GetShow()->SetCageTeam(c1, 1);
        }
    }

    const char* const shops[] = {"Restaurant", "GiftShop", "SnackBar", "Toilets"};
    for (int i = 0; i < 8; ++i)
        if (!world->CreateBuilding(IndexOf(design->m_Buildings, shops[i % 4]), 540 + 22 * i, 516, 0))
            return false;
    for (int i = 0; i < 3; ++i)
        if (!world->CreateEmployee(IndexOf(design->m_Employees, "Keeper")))
            return false;

    // 600 arrivals at once, handed to the world as the park's own arrivals
    // are, then set down along the roads.
    const std::size_t before = world->GetVisitors().size();
    for (int i = 0; i < 600; ++i)
        park->m_Arrivals.push_back(i % std::max(1, app->GetSimulation()->GetProfiles()->GetCount()));
    park->m_Events = 1;
    world->Tick(0.0f);
    const auto& visitors = world->GetVisitors();
    for (std::size_t i = before; i < visitors.size(); ++i)
        if (saVisitor* v = visitors[i]->GetVisitor()) {
            const std::int32_t along = std::int32_t(i * 7 % 188);
            v->SetPosition(532 + along, (i & 1) ? 512 : 522);
        }
    // The default view (its height, distance and heading) moved over the
    // middle of the park.
    g_pDriver->GetController()->GetParkInterface()->GetCameraManager().GoTo(626.0f, 517.0f);
    std::printf("park: %zu dinosaurs, %zu visitors\n", world->GetDinosaurs().size(), visitors.size());
    return visitors.size() >= before + 600;
}

// ---------------------------------------------------------------- one frame
// recorded

// A vertex of the baseline: world position, normal, colour, two texture
// coordinate pairs.
struct Vertex {
    float p[3];
    float n[3];
    std::uint8_t c[4];
    float t0[2];
    float t1[2];
};

// The render states a batch shares.
struct BatchKey {
    bool rhw, lit, fog, blend, alphaTest, zTest, zWrite;
    DWORD src, dst, alphaRef, cull, zFunc;
    UINT tex0, tex1;
    DWORD op1; // stage 1's colour op when it has a texture
    std::size_t camera; // index of the view and projection
    auto Tie() const
    {
        return std::tie(rhw, blend, lit, fog, alphaTest, zTest, zWrite, src, dst, alphaRef, cull, zFunc, tex0, tex1,
                        op1, camera);
    }
    bool operator<(const BatchKey& o) const { return Tie() < o.Tie(); }
};

struct Recorded {
    std::map<BatchKey, std::vector<Vertex>> batches;
    std::vector<BatchKey> order; // the batches in the order first drawn
    std::vector<std::pair<port::D3DMATRIX, port::D3DMATRIX>> cameras; // view, projection
    std::map<UINT, std::pair<int, std::vector<std::uint32_t>>> textures; // width, pixels (BGRA)
    std::map<UINT, int> heights;
    std::vector<port::D3DLIGHT8> lights;
    DWORD ambient = 0, fogColor = 0;
    float fogStart = 0.0f, fogEnd = 1.0f;
    std::size_t draws = 0, triangles = 0;
};

float AsFloat(DWORD v)
{
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

void ReadTexture(Recorded& r, UINT name)
{
    if (!name || r.textures.count(name))
        return;
    GLint bound = 0, w = 0, h = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    std::vector<std::uint32_t> pixels(std::size_t(std::max(w, 1)) * std::size_t(std::max(h, 1)), 0xFFFFFFFFu);
    if (w > 0 && h > 0)
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    r.textures[name] = {std::max(w, 1), std::move(pixels)};
    r.heights[name] = std::max(h, 1);
}

void Observe(const port::d3d8::DrawRecord& d, void* user)
{
    auto& r = *static_cast<Recorded*>(user);
    const port::d3d8::VertexLayout l = port::d3d8::DescribeFvf(d.fvf);
    const DWORD* rs = d.renderStates;
    if (d.type != port::D3DPT_TRIANGLELIST && d.type != port::D3DPT_TRIANGLESTRIP && d.type != port::D3DPT_TRIANGLEFAN)
        return;
    ++r.draws;
    BatchKey key{};
    key.rhw = l.rhw;
    key.lit = !l.rhw && rs[port::D3DRS_LIGHTING] && l.normal >= 0;
    key.fog = !l.rhw && rs[port::D3DRS_FOGENABLE];
    key.blend = rs[port::D3DRS_ALPHABLENDENABLE] != 0;
    key.src = key.blend ? rs[port::D3DRS_SRCBLEND] : 0;
    key.dst = key.blend ? rs[port::D3DRS_DESTBLEND] : 0;
    key.alphaTest = rs[port::D3DRS_ALPHATESTENABLE] != 0;
    key.alphaRef = key.alphaTest ? rs[port::D3DRS_ALPHAREF] : 0;
    key.zTest = rs[port::D3DRS_ZENABLE] != 0;
    key.zWrite = rs[port::D3DRS_ZWRITEENABLE] != 0;
    key.cull = rs[port::D3DRS_CULLMODE];
    key.zFunc = key.zTest ? rs[port::D3DRS_ZFUNC] : 0;
    key.tex0 = d.textures[0];
    key.tex1 = d.stage1ColorOp != port::D3DTOP_DISABLE ? d.textures[1] : 0;
    key.op1 = key.tex1 ? d.stage1ColorOp : 0;
    ReadTexture(r, key.tex0);
    ReadTexture(r, key.tex1);
    if (!l.rhw) {
        std::size_t c = 0;
        while (c < r.cameras.size() &&
               (std::memcmp(&r.cameras[c].first, d.view, sizeof *d.view) != 0 ||
                std::memcmp(&r.cameras[c].second, d.projection, sizeof *d.projection) != 0))
            ++c;
        if (c == r.cameras.size())
            r.cameras.emplace_back(*d.view, *d.projection);
        key.camera = c;
    }
    if (key.lit && r.lights.empty()) {
        r.lights.assign(d.lights, d.lights + d.lightCount);
        r.ambient = rs[port::D3DRS_AMBIENT];
    }
    if (key.fog) {
        r.fogColor = rs[port::D3DRS_FOGCOLOR];
        r.fogStart = AsFloat(rs[port::D3DRS_FOGSTART]);
        r.fogEnd = AsFloat(rs[port::D3DRS_FOGEND]);
    }
    const bool colorVertex =
        l.diffuse >= 0 && rs[port::D3DRS_COLORVERTEX] && rs[port::D3DRS_DIFFUSEMATERIALSOURCE] == port::D3DMCS_COLOR1;
    const port::D3DMATRIX& w = *d.world;
    auto vertex = [&](std::uint32_t i) {
        const BYTE* src = d.vertices + std::size_t(i) * d.stride;
        Vertex v{};
        float p[4] = {0, 0, 0, 1};
        std::memcpy(p, src, (l.rhw ? 4 : 3) * sizeof(float));
        if (l.rhw) {
            std::memcpy(v.p, p, sizeof v.p);
        } else {
            for (int c = 0; c < 3; ++c)
                v.p[c] = p[0] * w.m[0][c] + p[1] * w.m[1][c] + p[2] * w.m[2][c] + w.m[3][c];
        }
        if (l.normal >= 0) {
            float n[3];
            std::memcpy(n, src + l.normal, sizeof n);
            for (int c = 0; c < 3; ++c)
                v.n[c] = n[0] * w.m[0][c] + n[1] * w.m[1][c] + n[2] * w.m[2][c];
            const float len = std::sqrt(v.n[0] * v.n[0] + v.n[1] * v.n[1] + v.n[2] * v.n[2]);
            for (float& c : v.n)
                c = len > 0.0f ? c / len : 0.0f;
        }
        DWORD argb = 0xFFFFFFFFu;
        if (key.lit && !colorVertex) {
            const port::D3DCOLORVALUE& m = d.material->Diffuse;
            auto byte = [](float f) { return DWORD(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
            argb = byte(m.a) << 24 | byte(m.r) << 16 | byte(m.g) << 8 | byte(m.b);
        } else if (l.diffuse >= 0) {
            std::memcpy(&argb, src + l.diffuse, sizeof argb);
        }
        v.c[0] = std::uint8_t(argb >> 16);
        v.c[1] = std::uint8_t(argb >> 8);
        v.c[2] = std::uint8_t(argb);
        v.c[3] = std::uint8_t(argb >> 24);
        if (l.texCount > 0)
            std::memcpy(v.t0, src + l.texOffset[0], sizeof v.t0);
        const DWORD set1 = d.stage1TexCoordIndex;
        if (int(set1) < l.texCount)
            std::memcpy(v.t1, src + l.texOffset[set1], sizeof v.t1);
        return v;
    };
    auto index = [&](std::uint32_t k) -> std::uint32_t {
        if (!d.indices)
            return d.first + k;
        return port::d3d8::ReadIndex(d.indices, d.indexSize, k);
    };
    const std::uint32_t n = d.indices ? d.indexCount : d.count;
    if (!r.batches.count(key))
        r.order.push_back(key);
    std::vector<Vertex>& out = r.batches[key];
    for (std::uint32_t k = 0; k + 2 < n;) {
        std::uint32_t a, b, c;
        if (d.type == port::D3DPT_TRIANGLELIST) {
            a = k, b = k + 1, c = k + 2;
            k += 3;
        } else if (d.type == port::D3DPT_TRIANGLESTRIP) {
            a = k, b = (k & 1) ? k + 2 : k + 1, c = (k & 1) ? k + 1 : k + 2;
            k += 1;
        } else {
            a = 0, b = k + 1, c = k + 2;
            k += 1;
        }
        out.push_back(vertex(index(a)));
        out.push_back(vertex(index(b)));
        out.push_back(vertex(index(c)));
        ++r.triangles;
    }
}

std::unique_ptr<Recorded> g_pRecorded;
// The port's frame by scheduler task: milliseconds summed over the frames.
std::vector<double> g_TaskMs;
std::int64_t g_TaskFrames = 0;

// ---------------------------------------------------------------- the timed
// cases

// CPU time of the whole process (the main thread and the renderer's threads)
// in milliseconds: on a shared machine it moves less with the other loads
// than the wall time does.
double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

void WriteFrame(const char* path, const std::vector<std::uint32_t>& rgb, int width, int height, bool bottomUp)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y) {
        const int row = bottomUp ? height - 1 - y : y;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = rgb[std::size_t(row) * std::size_t(width) + std::size_t(x)];
            const unsigned char c[3] = {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)};
            std::fwrite(c, 1, 3, file);
        }
    }
    std::fclose(file);
}

void BM_ParkPort(benchmark::State& state)
{
    if (!g_bParkReady) {
        state.SkipWithError("the populated park could not be built");
        return;
    }
    lpScheduler* scheduler = g_pDriver->GetApplication()->GetScheduler();
    kgRasterManager* profiler = scheduler->GetProfiler();
    // Each run replaces the last one's breakdown: the last run is the one
    // the table reports.
    g_TaskMs.assign(std::size_t(scheduler->GetTaskCount()), 0.0);
    g_TaskFrames = 0;
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        if (!g_pDriver->Step()) {
            state.SkipWithError("the program ended");
            return;
        }
        glFinish();
        ++g_TaskFrames;
        if (!profiler)
            continue;
        state.PauseTiming();
        for (int i = 0; i < scheduler->GetTaskCount() && std::size_t(i) < g_TaskMs.size(); ++i)
            if (const kgRasterBar* bar = profiler->GetBar(i + 1))
                g_TaskMs[std::size_t(i)] += double(bar->m_Value) * profiler->GetTickScale() / 48.0;
        state.ResumeTiming();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cpu_ms"] =
        (ProcessCpuMs() - cpuStart) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void PrintTaskBreakdown()
{
    if (g_TaskFrames == 0)
        return;
    lpScheduler* scheduler = g_pDriver->GetApplication()->GetScheduler();
    std::printf("\nport frame by scheduler task, mean ms per frame over %lld frames:\n",
                static_cast<long long>(g_TaskFrames));
    for (int i = 0; i < scheduler->GetTaskCount() && std::size_t(i) < g_TaskMs.size(); ++i)
        std::printf("  %-24s %8.2f\n", scheduler->GetTask(i)->m_Name.GetText(),
                    g_TaskMs[std::size_t(i)] / double(g_TaskFrames));
    std::fflush(stdout);
}

// Records the next frame of the program, draw by draw.
void RecordFrame()
{
    g_pRecorded = std::make_unique<Recorded>();
    port::d3d8::SetDrawObserver(&Observe, g_pRecorded.get());
    g_pDriver->Step();
    port::d3d8::SetDrawObserver(nullptr, nullptr);
    if (std::getenv("TAVO_BENCH_BATCHES"))
        for (const auto& [k, v] : g_pRecorded->batches)
            std::printf("batch rhw %d lit %d fog %d blend %d %u %u atest %d z %d %d cull %u tex %u %u op %u "
                        "camera %zu: %zu tris\n",
                        k.rhw, k.lit, k.fog, k.blend, unsigned(k.src), unsigned(k.dst), k.alphaTest, k.zTest, k.zWrite,
                        unsigned(k.cull), k.tex0, k.tex1, unsigned(k.op1), k.camera, v.size() / 3);
    std::printf("recorded frame: %zu triangle draws, %zu triangles, %zu batches, "
                "%zu textures, %zu lights\n",
                g_pRecorded->draws, g_pRecorded->triangles, g_pRecorded->batches.size(), g_pRecorded->textures.size(),
                g_pRecorded->lights.size());
}

GLenum BlendFactor(DWORD f)
{
    switch (f) {
    case port::D3DBLEND_ZERO: return GL_ZERO;
    case port::D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case port::D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case port::D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case port::D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case port::D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case port::D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case port::D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case port::D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

// The second texture stage's colour op as GL's texture environment on the
// active unit: a detail texture added signed (the terrain's), or modulated
// (once, twice).
void SecondStage(DWORD op)
{
    if (op != port::D3DTOP_ADDSIGNED && op != port::D3DTOP_MODULATE2X) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        return;
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, op == port::D3DTOP_ADDSIGNED ? GL_ADD_SIGNED : GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, op == port::D3DTOP_MODULATE2X ? 2.0f : 1.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
}

void BM_ParkBaseline(benchmark::State& state)
{
    if (!g_pRecorded || g_pRecorded->cameras.empty()) {
        state.SkipWithError("no frame of the port was recorded");
        return;
    }
    const Recorded& r = *g_pRecorded;
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!tavobench::OpenBaselineContext(state, kWidth, kHeight, window, context))
        return;

    std::map<UINT, GLuint> names;
    for (const auto& [name, texture] : r.textures) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.first, r.heights.at(name), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     texture.second.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        names[name] = t;
    }
    // Every batch in one static buffer: 3-D opaque ones first, then the
    // blended ones, then the 2-D ones, each in the order the frame first
    // drew them.
    struct Range {
        const BatchKey* key;
        GLint first;
        GLsizei count;
    };
    std::vector<Range> ranges;
    std::vector<Vertex> all;
    for (int pass = 0; pass < 3; ++pass)
        for (const BatchKey& key : r.order)
            if (pass == (key.rhw ? 2 : key.blend ? 1 : 0)) {
                const auto& vertices = r.batches.at(key);
                ranges.push_back({&r.batches.find(key)->first, GLint(all.size()), GLsizei(vertices.size())});
                all.insert(all.end(), vertices.begin(), vertices.end());
            }
    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(Vertex)), all.data(), GL_STATIC_DRAW);
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), at(offsetof(Vertex, p)));
    glNormalPointer(GL_FLOAT, sizeof(Vertex), at(offsetof(Vertex, n)));
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), at(offsetof(Vertex, c)));
    for (int unit = 0; unit < 2; ++unit) {
        glClientActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), at(unit ? offsetof(Vertex, t1) : offsetof(Vertex, t0)));
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    glClientActiveTexture(GL_TEXTURE0);
    glActiveTexture(GL_TEXTURE0);

    // Direct3D's row-vector matrices read by GL as its column ones; the
    // projection's depth [0, w] taken to GL's [-w, w].
    port::D3DMATRIX fix{};
    fix._11 = 1.0f;
    fix._22 = 1.0f;
    fix._33 = 2.0f;
    fix._43 = -1.0f;
    fix._44 = 1.0f;
    const float rhwProjection[16] = {2.0f / kWidth, 0, 0, 0, 0, -2.0f / kHeight, 0, 0, 0, 0, 2.0f, 0, -1.0f, 1.0f,
                                     -1.0f, 1.0f};
    std::vector<std::array<float, 16>> projections;
    for (const auto& camera : r.cameras) {
        std::array<float, 16> p{};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k)
                    p[std::size_t(i * 4 + j)] += camera.second.m[i][k] * fix.m[k][j];
        projections.push_back(p);
    }
    glViewport(0, 0, kWidth, kHeight);
    // The lights are given in the first camera's view.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&r.cameras[0].first.m[0][0]);
    for (std::size_t i = 0; i < r.lights.size() && i < 8; ++i) {
        const port::D3DLIGHT8& light = r.lights[i];
        const GLenum id = GLenum(GL_LIGHT0 + i);
        const float pos[4] = {light.Type == port::D3DLIGHT_DIRECTIONAL ? -light.Direction.x : light.Position.x,
                              light.Type == port::D3DLIGHT_DIRECTIONAL ? -light.Direction.y : light.Position.y,
                              light.Type == port::D3DLIGHT_DIRECTIONAL ? -light.Direction.z : light.Position.z,
                              light.Type == port::D3DLIGHT_DIRECTIONAL ? 0.0f : 1.0f};
        glLightfv(id, GL_POSITION, pos);
        glLightfv(id, GL_DIFFUSE, &light.Diffuse.r);
        glLightfv(id, GL_AMBIENT, &light.Ambient.r);
        glEnable(id);
    }
    const float ambient[4] = {float((r.ambient >> 16) & 0xFF) / 255.0f, float((r.ambient >> 8) & 0xFF) / 255.0f,
                              float(r.ambient & 0xFF) / 255.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    const float fogColor[4] = {float((r.fogColor >> 16) & 0xFF) / 255.0f, float((r.fogColor >> 8) & 0xFF) / 255.0f,
                               float(r.fogColor & 0xFF) / 255.0f, 1.0f};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, fogColor);
    glFogf(GL_FOG_START, r.fogStart);
    glFogf(GL_FOG_END, r.fogEnd);
    glHint(GL_FOG_HINT, GL_FASTEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);

    auto toggle = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
    auto draw = [&] {
        glDepthMask(GL_TRUE); // a clear writes only where the mask lets it
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        std::size_t camera = ~std::size_t(0);
        for (const Range& range : ranges) {
            const BatchKey& k = *range.key;
            const std::size_t c = k.rhw ? r.cameras.size() : k.camera;
            if (c != camera) {
                // The 2-D overlay's depths (near 1) were written for the
                // program's own order of clears and passes: it goes over the
                // whole scene here, as it lies over it in the program's frame.
                if (k.rhw) {
                    glDepthMask(GL_TRUE);
                    glClear(GL_DEPTH_BUFFER_BIT);
                }
                glMatrixMode(GL_PROJECTION);
                glLoadMatrixf(k.rhw ? rhwProjection : projections[c].data());
                glMatrixMode(GL_MODELVIEW);
                if (k.rhw)
                    glLoadIdentity();
                else
                    glLoadMatrixf(&r.cameras[c].first.m[0][0]);
                camera = c;
            }
            toggle(GL_LIGHTING, k.lit);
            toggle(GL_FOG, k.fog);
            toggle(GL_BLEND, k.blend);
            if (k.blend)
                glBlendFunc(BlendFactor(k.src), BlendFactor(k.dst));
            toggle(GL_ALPHA_TEST, k.alphaTest);
            if (k.alphaTest)
                glAlphaFunc(GL_GEQUAL, float(k.alphaRef & 0xFF) / 255.0f);
            toggle(GL_DEPTH_TEST, k.zTest);
            if (k.zTest)
                glDepthFunc(GLenum(GL_NEVER + (k.zFunc > 0 ? k.zFunc - 1 : 3)));
            glDepthMask(k.zWrite ? GL_TRUE : GL_FALSE);
            toggle(GL_CULL_FACE, k.cull != port::D3DCULL_NONE);
            // Direct3D names the winding it culls as GL sees it in a window
            // with y up, the baseline's (the port, drawing rows top first,
            // turns its own front face round): D3DCULL_CCW culls what GL
            // calls counter-clockwise.
            glFrontFace(k.cull == port::D3DCULL_CW ? GL_CCW : GL_CW);
            for (int unit = 0; unit < 2; ++unit) {
                const UINT t = unit ? k.tex1 : k.tex0;
                glActiveTexture(GLenum(GL_TEXTURE0 + unit));
                toggle(GL_TEXTURE_2D, t != 0);
                if (t)
                    glBindTexture(GL_TEXTURE_2D, names[t]);
                if (unit == 1 && t)
                    SecondStage(k.op1);
            }
            glActiveTexture(GL_TEXTURE0);
            glDrawArrays(GL_TRIANGLES, range.first, range.count);
        }
    };
    auto frame = [&] {
        draw();
        SDL_GL_SwapWindow(window);
        glFinish();
    };
    for (int i = 0; i < 10; ++i)
        frame();
    if (const char* path = std::getenv("TAVO_BENCH_FRAME")) {
        std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight);
        glReadBuffer(GL_BACK);
        draw();
        glFinish();
        std::vector<std::uint8_t> bgra(pixels.size() * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = std::uint32_t(bgra[4 * i + 2]) << 16 | std::uint32_t(bgra[4 * i + 1]) << 8 | bgra[4 * i];
        WriteFrame((std::string(path) + ".baseline.ppm").c_str(), pixels, kWidth, kHeight, true);
    }
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state)
        frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cpu_ms"] =
        (ProcessCpuMs() - cpuStart) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["draws"] = double(ranges.size());
    state.counters["triangles"] = double(all.size() / 3);

    glDeleteBuffers(1, &vbo);
    for (const auto& [name, t] : names)
        glDeleteTextures(1, &t);
    SDL_GL_MakeCurrent(previousWindow, previous);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("TAVO_HEADLESS", "1", 0);
    int result = 0;
    {
        ProgramDriver driver;
        g_pDriver = &driver;
        // No streaming music to hold time in the frames measured.
        std::string settings = driver.ReadFile("data/config/tavo.ini");
        const std::size_t sound = settings.find("UseSound=1");
        if (sound != std::string::npos) {
            settings.replace(sound, 10, "UseSound=0");
            driver.WriteFile("data/config/tavo.ini", settings);
        }
        g_bParkReady = OpenFreeGame() && BuildPark() && driver.Step(kWarmUp);
        if (!g_bParkReady)
            std::fprintf(stderr, "papPopulatedParkBench: run it from the repository "
                                 "root; the park was not built\n");
        if (g_bParkReady && std::getenv("TAVO_BENCH_FRAME")) {
            int width = 0, height = 0;
            const std::vector<std::uint32_t> frame = driver.ReadFrame(width, height);
            WriteFrame(std::getenv("TAVO_BENCH_FRAME"), frame, width, height, false);
        }
        if (g_bParkReady)
            RecordFrame();
        benchmark::RegisterBenchmark("PopulatedPark/baseline", BM_ParkBaseline)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(3.0);
        benchmark::RegisterBenchmark("PopulatedPark/port", BM_ParkPort)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(3.0);
        result = tavobench::RunWithBaselines(argc, argv);
        if (g_bParkReady)
            PrintTaskBreakdown();
        g_pRecorded.reset();
        g_pDriver = nullptr;
    }
    return result;
}
