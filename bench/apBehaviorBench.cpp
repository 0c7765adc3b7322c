// The simulation of a full park with its behaviours against the same
// simulation without them: 2,000 visitors walking the roads between an
// entrance and six restaurants on three roads, 100 dinosaurs in 10 fences
// with the general and attack actions, 5 shows with their cages and judges,
// on the shipped island (isl01). Both tick at the normal game speed (a step
// of 1/30 s); each reports the game seconds simulated per real second
// ("speedup": the park runs that many times faster than real time), the
// cost of the behaviours being the ratio of the two rows. The counters
// "walking", "inside" and "gone" tell what the visitors were doing at the
// end.
//
// Run from the repository root (the design data and the island are read from
// data/).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "AI/Src/ParkBehavior/apDinosaurBehavior.h"
#include "AI/Src/ParkBehavior/apVisitorBehavior.h"
#include "AI/Src/ShowBehavior/asAttractionBehavior.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "BenchBaseline.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SIMU/Src/SimuPark/spSimuPaths.h"
#include "core/krMem.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
// Ticks of a timed iteration (10 game seconds) and the iterations: five
// minutes of the park, while its visitors are still in it (the simulation
// sends them home as their needs run out).
constexpr int kTicksPerIteration = 300;
constexpr int kIterations = 30;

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
    std::unique_ptr<apBehaviorManager> behaviors;
    bool ok = false;

    explicit FullPark(bool withBehaviors)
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
        if (withBehaviors) {
            behaviors = std::make_unique<apBehaviorManager>(sim.get());
            behaviors->Init(design.get());
        }

        for (int type = 0; type < 2; ++type)
            sim->AddVisitorProfile(design->m_VisitorTypes[type].GetKey(), 100, 1500);
        park.GetRoadNetwork().AddRoad(300, 496, 720, 496, true);
        park.GetRoadNetwork().AddRoad(300, 503, 720, 503, true);
        // The restaurants' back doors open on a third road.
        park.GetRoadNetwork().AddRoad(300, 513, 720, 513, true);
        sim->AddBuilding(500, 503, 0, &ByName(design->m_Buildings, "Entrance")->m_Data, 0);
        for (int i = 0; i < 6; ++i)
            sim->AddBuilding(320 + 60 * i, 507, 0, &ByName(design->m_Buildings, "Restaurant")->m_Data, 0);
        for (spBuilding* b : park.m_Buildings)
            b->m_State = spBUILDING_NOMINAL;

        const pwdWallData* fenceWall = &ByName(design->m_Walls, "FenceWood")->m_Data;
        const pwdWallData* arenaWall = &ByName(design->m_Walls, "ShowArena")->m_Data;
        const pwdFeatureRecord* cage = ByName(design->m_Features, "Cage");
        const pwdFeatureRecord* judge = ByName(design->m_Features, "Judge");
        const char* const species[] = {"Compy", "Trike", "Mimus", "Anky", "Stego"};
        for (int f = 0; f < 10; ++f) {
            const int x = 330 + 70 * (f % 5);
            const int y = f < 5 ? 530 : 600;
            stFence* fence = sim->AddFence(x, y, x + 60, y + 60, fenceWall, 0);
            asFenceBehavior* fb = behaviors ? behaviors->AddFence(fence, design->m_GeneralActions,
                                                                  design->m_AttackActions, 0)
                                            : nullptr;
            for (int i = 0; i < 10; ++i) {
                saGenotype g;
                g.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + species[(f + i) % 5] + ".gen").c_str());
                saDinosaur* d = sim->NewDinosaur(g, 0);
                fence->AddDinosaur(d);
                float position[2], heading[2];
                fence->FindPlacement(d, position, heading, false);
                fence->EnterDinosaur(d, position, heading);
                if (behaviors)
                    behaviors->AddDinosaur(d, 0, 0, 0);
            }
            if (behaviors)
                behaviors->JoinAttractionDinosaurs(fence, fb);
        }
        for (int s = 0; s < 5; ++s) {
            const int x = 330 + 70 * s;
            stShow* show = sim->AddShow(x, 400, x + 60, 460, arenaWall, 0);
            if (behaviors)
                behaviors->AddShow(show, design->m_GeneralActions, design->m_AttackActions, 0);
            park.AddFeature(show, 5, 5, 0, judge, 0);
            auto* c0 = static_cast<stCage*>(park.AddFeature(show, 10, 10, 0, cage, 0));
            auto* c1 = static_cast<stCage*>(park.AddFeature(show, 30, 10, 0, cage, 0));
            show->SetCageTeam(c0, 0);
            show->SetCageTeam(c1, 1);
            show->AssignDinosaur(park.m_Dinosaurs[static_cast<std::size_t>(20 * s)], c0);
            show->AssignDinosaur(park.m_Dinosaurs[static_cast<std::size_t>(20 * s + 1)], c1);
            show->RequestStart(1);
        }
        for (int v = 0; v < 2000; ++v) {
            saVisitor* visitor = sim->AddVisitor(v % 2, 0);
            if (!visitor)
                continue;
            visitor->m_Position[0] = 503.0f + static_cast<float>(v % 40);
            visitor->m_Position[1] = 504.0f;
            visitor->m_CellX = 503 + v % 40;
            visitor->m_CellY = 504;
            if (behaviors)
                behaviors->AddVisitor(visitor);
        }
    }
    ~FullPark()
    {
        behaviors.reset();
        sim.reset();
        design.reset();
    }

    void Frame(float step)
    {
        sim->Tick(step);
        if (behaviors)
            behaviors->Update(step);
    }
};

void Run(benchmark::State& state, bool withBehaviors)
{
    FullPark park(withBehaviors);
    if (!park.ok) {
        state.SkipWithError("island files missing: run from the repository root");
        return;
    }
    // A minute of the park first, so that the visitors are spread over
    // their walks and the shows under way.
    for (int i = 0; i < 1800; ++i)
        park.Frame(kFrame);
    double simulated = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < kTicksPerIteration; ++i)
            park.Frame(kFrame);
        simulated += kTicksPerIteration * kFrame;
    }
    state.counters["speedup"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    if (park.behaviors) {
        // What the visitors were doing at the end: walking or inside.
        int walking = 0, inside = 0;
        for (std::size_t i = 0; i < park.behaviors->GetVisitorCount(); ++i) {
            const std::int32_t s = park.behaviors->GetVisitor(i)->GetState();
            walking += s == apHUMAN_WALKING;
            inside += s == apHUMAN_INSIDE;
        }
        int gone = 0;
        for (std::size_t i = 0; i < park.behaviors->GetVisitorCount(); ++i)
            gone += park.behaviors->GetVisitor(i)->GetVisitor()->m_Gone;
        state.counters["gone"] = gone;
        state.counters["walking"] = walking;
        state.counters["inside"] = inside;
    }
}

void BM_ParkWithBehaviors(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_ParkWithBehaviors)->Name("BM_ParkNormalSpeed/port")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);

void BM_ParkWithoutBehaviors(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_ParkWithoutBehaviors)->Name("BM_ParkNormalSpeed/baseline")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tavobench::BaselineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
