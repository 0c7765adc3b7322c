// 200 dinosaurs built from the shipped genotypes on the shipped island
// (isl01), each exploring: every frame ticks all of them (needs, effects and
// locomotion with their footprints), and the periodic needs run on their
// 5 s and 10 s beats. Reports the cost per dinosaur per tick.
//
// Run from the repository root (the island's and the genetics files are
// read from data/).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AI/Src/Pathfinding/apfDinoPath.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saDinoIDConverter.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuActor/saSimuGenotypeTranslator.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuBase/spSectorGrid.h"
#include "core/krMem.h"

namespace {

constexpr const char* kBlockedFile = "data/design/landscape/isl01/isl01_blocked.raw";
constexpr int kHerd = 200;
constexpr float kFrame = 1.0f / 30.0f;

// Owns the benchmark's world. The dinosaurs hold raw pointers to the grid, the sectors and the
// path finder, and the path finder to the grid and bounds, so these must outlive the herd; the
// destructor sees to the order.
struct Park {
    std::unique_ptr<krMem> mem;
    std::unique_ptr<pwdDesignDataBase> design;
    std::unique_ptr<saSimuGenotypeTranslator> translator;
    std::unique_ptr<spOccupationGrid> grid;
    std::unique_ptr<spSectorGrid> sectors;
    std::unique_ptr<apfDinoPath> path;
    std::vector<std::unique_ptr<saDinosaur>> herd;
    // Corner cells of the 1024 x 1024 grid, both included. The path finder is given the address,
    // so the bounds stay a member rather than a local of the constructor.
    apfBounds bounds{0, 0, 1023, 1023};
    float clock5 = 0.0f;
    float clock10 = 0.0f;
    bool ok = false;

    Park()
    {
        // Stays empty when a memory manager is already set, so this Park frees only one it made
        // itself.
        if (!g_pMem)
            mem = std::make_unique<krMem>();
        saIDProvider::Create();
        saDinoIDConverter::Create(256);
        design = std::make_unique<pwdDesignDataBase>(g_DesignPaths);
        translator = std::make_unique<saSimuGenotypeTranslator>(
            "DATA\\Design\\Genotype\\Simu_trans.dic", "DATA\\Design\\Actions.bad",
            "DATA\\Design\\Genotype\\TranslatorConstants.ini", "DATA\\Design\\Genotype\\Proportion.dat");
        translator->SetGeneralParameterBlock(design->GetGeneralTable());
        saDinosaurMotion::SetGeneralParameterBlock(design->GetGeneralTable());
        grid = std::make_unique<spOccupationGrid>(1024, 1024, 1.0f, kBlockedFile, spOCC_BLOCKED);
        // 128 sectors of 8 span the same 1024 units as the grid's 1024 cells of 1.
        sectors = std::make_unique<spSectorGrid>(128, 128, 8.0f);
        path = std::make_unique<apfDinoPath>(grid.get(), &bounds);
        ok = grid->IsLoaded();
        // The fixed seed makes starting cells and later targets come from the same random sequence
        // in each run, so that timings can be compared.
        port::srand(99);
        const char* const species[] = {"Compy", "Raptor", "Rex", "Trike", "Stego", "Brachio", "Mimus", "Anky"};
        for (int i = 0; i < kHerd; ++i) {
            saGenotype g;
            // The index cycles through the 8 species, giving 25 dinosaurs of each in a herd of
            // 200.
            g.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + species[i % 8] + ".gen").c_str());
            saPhenotype p;
            translator->ComputePhenotype(g, p);
            saVisitorAppeal appeal(4.0f);
            translator->ComputeAppeal(g, p, appeal);
            auto d = std::make_unique<saDinosaur>(p, g, spOCC_DINOSAUR, grid.get(), sectors.get(), nullptr, appeal,
                                                  nullptr, 0);
            d->SetBounds(&translator->GetLowerBounds(), &translator->GetUpperBounds());
            int x = 0;
            int y = 0;
            // Draws cells from 100 to 923, at least 100 away from each edge, and repeats until the
            // whole footprint fits, not just its centre cell.
            do {
                x = 100 + port::rand() % 824;
                y = 100 + port::rand() % 824;
            } while (!path->IsFootprintFree(*d, x, y, true));
            const float east[2] = {1.0f, 0.0f};
            d->SetCell(x, y, east);
            path->Register(d.get());
            d->GetMotion().SetPathFinder(path.get());
            herd.push_back(std::move(d));
        }
    }
    ~Park()
    {
        // The dinosaurs go first, while the path finder, the grids and the two ID singletons they
        // were built with still exist.
        herd.clear();
        path.reset();
        saDinoIDConverter::Destroy();
        saIDProvider::Destroy();
    }

    // The behaviours' part: an idle or blocked dinosaur explores a point
    // nearby; the dead are brought back.
    void Direct(saDinosaur& d)
    {
        saDinosaurMotion& m = d.GetMotion();
        // A restarted dinosaur goes on to the test below, so it can get a new target in the same
        // call.
        if (d.m_HealthState == saHEALTH_DEAD)
            d.Restart();
        if (m.m_State != saMOTION_IDLE && !m.m_Blocked)
            return;
        m.m_Blocked = 0;
        // The remainder is 0 to 40, so each axis moves by -20 to +20: from cell 500 the target
        // lies in 480 to 520. Braces fix the order of the draws, x before y.
        const float target[2] = {static_cast<float>(d.m_CellX - 20 + port::rand() % 41),
                                 static_cast<float>(d.m_CellY - 20 + port::rand() % 41)};
        m.ExploreTo(target);
    }

    void Frame()
    {
        for (auto& d : herd) {
            d->ClearChangeFlags();
            d->Tick(kFrame);
        }
        clock5 += kFrame;
        clock10 += kFrame;
        // Subtracting the period keeps the overshoot, so the beat does not drift. A frame is far
        // shorter than 5 s, so one test per frame is enough; it passes about every 150 frames.
        if (clock5 >= 5.0f) {
            clock5 -= 5.0f;
            for (auto& d : herd)
                d->Regenerate();
        }
        if (clock10 >= 10.0f) {
            clock10 -= 10.0f;
            for (auto& d : herd) {
                // The argument is the length of this beat in seconds and has to change together
                // with the 10 s period above.
                d->ConsumeFood(10.0f);
                d->DecayViolence(10.0f);
                d->UpdateNeedLevels();
            }
        }
    }
};

void BM_TickHerd(benchmark::State& state)
{
    // Built before the timed loop, so loading files and placing the herd do not count.
    Park park;
    if (!park.ok) {
        state.SkipWithError("island files missing: run from the repository root");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        // The behaviours' orders are not part of the tick's cost.
        if (frame++ % 15 == 0) {
            // Reached on frame 0 and then every 15th, half a game second apart: 200 rounds of
            // orders in 3000 iterations.
            state.PauseTiming();
            for (auto& d : park.herd)
                park.Direct(*d);
            state.ResumeTiming();
        }
        park.Frame();
    }
    int moving = 0;
    for (auto& d : park.herd)
        moving += d->GetMotion().m_CurrentAction == saACTION_WALK || d->GetMotion().m_CurrentAction == saACTION_RUN;
    state.counters["walking_at_end"] = moving;
    // The rate is dinosaur ticks per second, and inverting it gives seconds per tick: 3000 frames
    // of 200 dinosaurs are 600,000 ticks, so 6 s of measured time would report 10 microseconds.
    state.counters["s_per_dino_tick"] = benchmark::Counter(static_cast<double>(state.iterations()) * kHerd,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TickHerd)->Iterations(3000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
