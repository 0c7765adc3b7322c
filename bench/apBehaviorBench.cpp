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

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "AI/Src/ParkBehavior/apDinosaurBehavior.h"
#include "AI/Src/ParkBehavior/apVisitorBehavior.h"
#include "AI/Src/ShowBehavior/asAttractionBehavior.h"
#include "BenchBaseline.h"
#include "BenchFullPark.h"
#include "SIMU/Src/SimuPark/spBuilding.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
// Ticks of a timed iteration (10 game seconds) and the iterations: five
// minutes of the park, while its visitors are still in it (the simulation
// sends them home as their needs run out).
constexpr int kTicksPerIteration = 300;
constexpr int kIterations = 30;

// The shared park, with the behaviours of its dinosaurs, shows and
// visitors when asked: a third road for the restaurants' back doors, the
// buildings open, the visitors lined up at the entrance.
struct FullPark : tavobench::FullParkHooks {
    tavobench::FullParkSim base;
    std::unique_ptr<apBehaviorManager> behaviors;
    asFenceBehavior* fenceBehavior = nullptr;
    bool ok = false;

    explicit FullPark(bool withBehaviors)
    {
        ok = base.ok;
        if (withBehaviors) {
            behaviors = std::make_unique<apBehaviorManager>(base.sim.get());
            behaviors->Init(base.design.get());
        }
        base.Populate(*this);
    }
    ~FullPark() override { behaviors.reset(); }

    void OnRoads(spRoadNetwork& roads) override
    {
        // The restaurants' back doors open on a third road.
        roads.AddRoad(300, 513, 720, 513, true);
    }
    void OnBuildings(spPark& park) override
    {
        for (spBuilding* b : park.m_Buildings)
            b->m_State = spBUILDING_NOMINAL;
    }
    void OnFence(stFence* fence) override
    {
        const pwdDesignDataBase& design = *base.design;
        fenceBehavior =
            behaviors ? behaviors->AddFence(fence, design.m_GeneralActions, design.m_AttackActions, 0) : nullptr;
    }
    void OnDinosaur(saDinosaur* d) override
    {
        if (behaviors)
            behaviors->AddDinosaur(d, 0, 0, 0);
    }
    void OnFenceFilled(stFence* fence) override
    {
        if (behaviors)
            behaviors->JoinAttractionDinosaurs(fence, fenceBehavior);
    }
    void OnShow(stShow* show) override
    {
        if (behaviors)
            behaviors->AddShow(show, base.design->m_GeneralActions, base.design->m_AttackActions, 0);
    }
    void OnVisitor(saVisitor* visitor, int v) override
    {
        visitor->m_Position[0] = 503.0f + static_cast<float>(v % 40);
        visitor->m_Position[1] = 504.0f;
        visitor->m_CellX = 503 + v % 40;
        visitor->m_CellY = 504;
        if (behaviors)
            behaviors->AddVisitor(visitor);
    }

    void Frame(float step)
    {
        base.sim->Tick(step);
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
BENCHMARK(BM_ParkWithBehaviors)
    ->Name("BM_ParkNormalSpeed/port")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);

void BM_ParkWithoutBehaviors(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_ParkWithoutBehaviors)
    ->Name("BM_ParkNormalSpeed/baseline")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);

} // namespace

int main(int argc, char** argv) { return tavobench::RunWithBaselines(argc, argv); }
