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
//    world space, the textures read back with their filters, the lights,
//    materials, texture-stage operations, fog, blending and culling the
//    draw had), then drawn by plain fixed-function GL in its own context:
//    one static buffer, one call per combination of textures and render
//    states, opaque before blended, the 2-D overlay last (the recorder and
//    replayer of BenchReplay.h). The dinosaurs and people are replayed as
//    the frame posed them: the baseline does not skin them again.
// The baseline draws what the port drew in that frame, so it does none of
// the work of choosing it (animation, detail levels, the sectors in view),
// and none of the park's simulation: the ratio is the program's cost of a
// frame over the least the same pixels cost. That it draws the same picture
// is checked: after its warm-up the baseline's frame is compared with the
// port's recorded frame, and the share of pixels within 8 levels (every
// channel) of it is printed beside the figure the baseline must reach.
//
// Each case also gives cpu_ms, the CPU time of all the process's threads (the
// renderer's workers too) per frame, which a shared machine's load moves less
// than the wall time, and the port main_ms, the CPU time of the main thread
// alone per frame: what stays on the CPU when a GPU does the rasterising. After the table the port's frame is broken down by
// scheduler task (mean milliseconds per frame). TAVO_BENCH_FRAME=<file.ppm>
// writes the port's recorded frame (the same frame on every run: fixed clock
// and seed) and the baseline's frame beside it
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
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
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
#include "BenchReplay.h"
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
#include "graph/kgEngineDx8.h"
#include "graph/kgRasterManager.h"
#include "support/ProgramDriver.h"

namespace {

using tavobench::Observe;
using tavobench::Recorded;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Frames stepped after the park is built, before anything is timed or
// recorded: the visitors spread, the animations run.
constexpr int kWarmUp = 60;

ProgramDriver* g_pDriver = nullptr;
bool g_bParkReady = false;

// ---------------------------------------------------------------- the park

template <class Table>
std::int32_t IndexOf(const Table& table, const char* name)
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

std::unique_ptr<Recorded> g_pRecorded;
// The port's recorded frame (0xRRGGBB, top row first) and the share of the
// baseline's pixels within 8 levels of it.
std::vector<std::uint32_t> g_PortFrame;
constexpr double kSameShare = 0.99;
constexpr int kSameLevels = 8;
// The port's frame by scheduler task: milliseconds summed over the frames.
std::vector<double> g_TaskMs;
std::int64_t g_TaskFrames = 0;

// ---------------------------------------------------------------- the timed
// cases

// CPU time of the whole process (the main thread and the renderer's threads)
// in milliseconds: on a shared machine it moves less with the other loads
// than the wall time does.
double CpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}
double ProcessCpuMs() { return CpuMs(CLOCK_PROCESS_CPUTIME_ID); }
double ThreadCpuMs() { return CpuMs(CLOCK_THREAD_CPUTIME_ID); }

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
    const double mainStart = ThreadCpuMs();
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
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["cpu_ms"] = (ProcessCpuMs() - cpuStart) / frames;
    state.counters["main_ms"] = (ThreadCpuMs() - mainStart) / frames;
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
    g_pRecorded->device = g_pEngineDx8 ? g_pEngineDx8->GetDevice() : nullptr;
    port::d3d8::SetDrawObserver(&Observe, g_pRecorded.get());
    g_pDriver->Step();
    port::d3d8::SetDrawObserver(nullptr, nullptr);
    int width = 0, height = 0;
    g_PortFrame = g_pDriver->ReadFrame(width, height);
    if (width != kWidth || height != kHeight)
        g_PortFrame.clear();
    if (const char* path = std::getenv("TAVO_BENCH_FRAME"); path && !g_PortFrame.empty())
        WriteFrame(path, g_PortFrame, width, height, false);
    if (std::getenv("TAVO_BENCH_BATCHES"))
        for (const auto& [k, v] : g_pRecorded->batches)
            std::printf("batch rhw %d lit %d fog %d blend %d %u %u atest %d z %d %d cull %u tex %u %u op %u "
                        "camera %zu: %zu tris\n",
                        k.rhw, k.lit, k.fog, k.blend, unsigned(k.src), unsigned(k.dst), k.alphaTest, k.zTest, k.zWrite,
                        unsigned(k.cull), k.tex0, k.tex1, unsigned(k.op1), k.camera, v.size() / 3);
    std::size_t lights = 0;
    for (const Recorded::LightSet& set : g_pRecorded->lightSets)
        lights = std::max(lights, set.lights.size());
    std::printf("recorded frame: %zu triangle draws, %zu triangles, %zu batches, "
                "%zu textures, %zu light sets of up to %zu lights, %zu materials\n",
                g_pRecorded->draws, g_pRecorded->triangles, g_pRecorded->batches.size(), g_pRecorded->textures.size(),
                g_pRecorded->lightSets.size(), lights, g_pRecorded->materials.size());
}

void BM_ParkBaseline(benchmark::State& state)
{
    if (!g_pRecorded) {
        state.SkipWithError("no frame of the port was recorded");
        return;
    }
    // The baseline's frame against the port's: the share of pixels whose
    // every channel is within kSameLevels of the port's.
    double same = -1.0;
    const auto capture = [&same] {
        std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight);
        std::vector<std::uint8_t> bgra(pixels.size() * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = std::uint32_t(bgra[4 * i + 2]) << 16 | std::uint32_t(bgra[4 * i + 1]) << 8 | bgra[4 * i];
        if (const char* path = std::getenv("TAVO_BENCH_FRAME"))
            WriteFrame((std::string(path) + ".baseline.ppm").c_str(), pixels, kWidth, kHeight, true);
        if (g_PortFrame.size() != pixels.size())
            return;
        std::size_t close = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t a = g_PortFrame[std::size_t(y) * kWidth + std::size_t(x)];
                const std::uint32_t b = pixels[std::size_t(kHeight - 1 - y) * kWidth + std::size_t(x)];
                int most = 0;
                for (int shift : {0, 8, 16})
                    most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
                close += most <= kSameLevels;
            }
        same = double(close) / double(pixels.size());
    };
    tavobench::TimeReplay(state, *g_pRecorded, kWidth, kHeight, capture);
    if (same >= 0.0)
        state.counters["same_px"] = same;
    // Once: google-benchmark calls a case several times.
    static bool s_bPrinted = false;
    if (std::exchange(s_bPrinted, true))
        return;
    if (same < 0.0) {
        std::printf("baseline picture: not compared (no port frame)\n");
    } else {
        std::printf("baseline picture: %.2f %% of pixels within %d levels of the port's frame (%s %.0f %%)\n",
                    100.0 * same, kSameLevels, same >= kSameShare ? "the same picture: at least" : "DIFFERS: under",
                    100.0 * kSameShare);
    }
    std::fflush(stdout);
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
