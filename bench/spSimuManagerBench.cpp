// The simulation of a full park for one park day at the fastest game speed
// (game step = 4.4721 x the real frame of 1/30 s): 2,000 visitors, 100
// dinosaurs in 10 fences, 5 shows with their cages and judges, an entrance
// on two roads and service buildings, on the shipped island (isl01). Reports
// the cost per tick and per simulated game second; a second case ticks at
// the normal speed (1/30 s) to compare with real time.
//
// Run from the repository root (the design data and the island are read from
// data/).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SIMU/Src/SimuPark/spSimuPaths.h"
#include "core/krMem.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr float kFastest = 4.4721f; // speed 100

template <class Array>
auto* ByName(Array& array, const char* name)
{
    for (int i = 0; i < array.size(); ++i)
        if (array[i].m_Name.IsEqualNoCase(name))
            return &array[i];
    return static_cast<decltype(&array[0])>(nullptr);
}

struct FullPark {
    std::unique_ptr<krMem> mem;
    std::unique_ptr<pwdDesignDataBase> design;
    std::unique_ptr<spSimuManager> sim;
    bool ok = false;

    FullPark()
    {
        if (!g_pMem)
            mem = std::make_unique<krMem>();
        design = std::make_unique<pwdDesignDataBase>(g_DesignPaths);
        const spSimuPaths paths = spSimuPaths::Shipped();
        port::srand(3);
        sim = std::make_unique<spSimuManager>("data/");
        sim->Init(paths, &design->GetShowTiming(), &design->m_General.m_TimeScale, design->GetGeneralTable());
        sim->InitLandscape("DATA\\Design\\Landscape\\isl01\\isl01_height.raw",
                           "DATA\\Design\\Landscape\\isl01\\isl01_blocked.raw");
        spPark& park = *sim->GetPark();
        ok = park.GetOccupationGrid() && park.GetOccupationGrid()->IsLoaded();

        for (int type = 0; type < 2; ++type)
            sim->AddVisitorProfile(design->m_VisitorTypes[type].GetKey(), 100, 1500);
        park.GetRoadNetwork().AddRoad(300, 496, 720, 496, true);
        park.GetRoadNetwork().AddRoad(300, 503, 720, 503, true);
        sim->AddBuilding(500, 503, 0, &ByName(design->m_Buildings, "Entrance")->m_Data, 0);
        for (int i = 0; i < 6; ++i)
            sim->AddBuilding(320 + 60 * i, 507, 0, &ByName(design->m_Buildings, "Restaurant")->m_Data, 0);

        const pwdWallData* fenceWall = &ByName(design->m_Walls, "FenceWood")->m_Data;
        const pwdWallData* arenaWall = &ByName(design->m_Walls, "ShowArena")->m_Data;
        const pwdFeatureRecord* cage = ByName(design->m_Features, "Cage");
        const pwdFeatureRecord* judge = ByName(design->m_Features, "Judge");
        const char* const species[] = {"Compy", "Trike", "Mimus", "Anky", "Stego"};
        for (int f = 0; f < 10; ++f) {
            const int x = 330 + 70 * (f % 5);
            const int y = f < 5 ? 530 : 600;
            stFence* fence = sim->AddFence(x, y, x + 60, y + 60, fenceWall, 0);
            for (int i = 0; i < 10; ++i) {
                saGenotype g;
                g.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + species[(f + i) % 5] + ".gen").c_str());
                saDinosaur* d = sim->NewDinosaur(g, 0);
                fence->AddDinosaur(d);
                float position[2], heading[2];
                fence->FindPlacement(d, position, heading, false);
                fence->EnterDinosaur(d, position, heading);
            }
        }
        for (int s = 0; s < 5; ++s) {
            const int x = 330 + 70 * s;
            stShow* show = sim->AddShow(x, 400, x + 60, 460, arenaWall, 0);
            park.AddFeature(show, 5, 5, 0, judge, 0);
            auto* c0 = static_cast<stCage*>(park.AddFeature(show, 10, 10, 0, cage, 0));
            auto* c1 = static_cast<stCage*>(park.AddFeature(show, 30, 10, 0, cage, 0));
            show->SetCageTeam(c0, 0);
            show->SetCageTeam(c1, 1);
            show->AssignDinosaur(park.m_Dinosaurs[static_cast<std::size_t>(20 * s)], c0);
            show->AssignDinosaur(park.m_Dinosaurs[static_cast<std::size_t>(20 * s + 1)], c1);
            show->RequestStart(1);
        }
        for (int v = 0; v < 2000; ++v)
            sim->AddVisitor(v % 2, 0);
    }
    ~FullPark()
    {
        sim.reset();
        design.reset();
    }

    // One frame of the simulation with the world manager's share: arrivals
    // beyond 2,000 and the dead are not turned into residents here.
    void Frame(float step) { sim->Tick(step); }
};

void RunDay(benchmark::State& state, float step)
{
    FullPark park;
    if (!park.ok) {
        state.SkipWithError("island files missing: run from the repository root");
        return;
    }
    spParkClock& clock = park.sim->GetPark()->GetScheduleManager().GetClock();
    std::int64_t ticks = 0;
    double simulated = 0.0;
    for (auto _ : state) {
        clock.NewDay();
        while (!clock.m_DayOver) {
            park.Frame(step);
            ++ticks;
            simulated += step;
        }
    }
    state.counters["ticks"] = static_cast<double>(ticks);
    state.counters["s_per_tick"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["s_per_game_second"] =
        benchmark::Counter(simulated, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ParkDayFastest(benchmark::State& state) { RunDay(state, kFrame * kFastest); }
void BM_ParkDayNormal(benchmark::State& state) { RunDay(state, kFrame); }

} // namespace

BENCHMARK(BM_ParkDayFastest)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParkDayNormal)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
