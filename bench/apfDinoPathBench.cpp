// Path searches of dinosaurs on the shipped island (isl01) with obstacles:
// other dinosaurs' footprints and fence walls on top of the island's blocked
// terrain. Reports searches per second and the slowest single search.
//
// Run from the repository root (the island's files are read from data/).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "AI/Src/Pathfinding/apfDinoPath.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saDinoIDConverter.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"

namespace {

constexpr const char* kBlockedFile = "data/design/landscape/isl01/isl01_blocked.raw";

struct Island {
    std::unique_ptr<spOccupationGrid> grid;
    std::vector<std::unique_ptr<saDinosaur>> herd;
    apfBounds bounds{0, 0, 1023, 1023};
    bool ok = false;

    Island()
    {
        saIDProvider::Create();
        saDinoIDConverter::Create(64);
        grid = std::make_unique<spOccupationGrid>(1024, 1024, 1.0f, kBlockedFile, spOCC_BLOCKED);
        ok = grid->IsLoaded();
        port::srand(2024);
        // Fence walls: 150 straight segments of 10 to 60 cells.
        for (int w = 0; w < 150; ++w) {
            int x = 150 + port::rand() % 724;
            int y = 150 + port::rand() % 724;
            const int length = 10 + port::rand() % 50;
            const bool alongX = port::rand() & 1;
            for (int i = 0; i < length; ++i, alongX ? ++x : ++y)
                if (spOccCode(grid->At(x, y)) == spOCC_FREE)
                    grid->At(x, y) = spOccWithCode(grid->At(x, y), spOCC_WALL);
        }
        // 60 other dinosaurs of radius 1 to 4 standing about.
        for (int d = 0; d < 60; ++d) {
            auto dino = std::make_unique<saDinosaur>(grid.get(), nullptr, nullptr, 0);
            dino->m_FootprintRadius = static_cast<std::int8_t>(1 + port::rand() % 4);
            RandomFreeCell(*dino);
            dino->MarkFootprint(0);
            herd.push_back(std::move(dino));
        }
    }
    ~Island()
    {
        herd.clear();
        grid.reset();
        saDinoIDConverter::Destroy();
        saIDProvider::Destroy();
    }

    void RandomFreeCell(saDinosaur& dino) const
    {
        apfDinoPath probe(grid.get(), &bounds);
        for (;;) {
            const int x = port::rand() % 1024;
            const int y = port::rand() % 1024;
            if (probe.IsFootprintFree(dino, x, y, true)) {
                dino.m_CellX = x;
                dino.m_CellY = y;
                return;
            }
        }
    }
};

Island& TheIsland()
{
    static Island island;
    return island;
}

// One planning per iteration: a dinosaur of the given radius at a random free
// cell plans toward another random free cell (both footprints free).
void BM_IslandSearch(benchmark::State& state)
{
    Island& island = TheIsland();
    if (!island.ok) {
        state.SkipWithError("island files missing: run from the repository root");
        return;
    }
    const int radius = static_cast<int>(state.range(0));
    apfDinoPath path(island.grid.get(), &island.bounds);
    saDinosaur walker(island.grid.get(), nullptr, nullptr, 0);
    walker.m_FootprintRadius = static_cast<std::int8_t>(radius);
    walker.m_Intelligence = 90; // the deepest search
    path.Register(&walker);
    port::srand(static_cast<unsigned>(7 + radius));

    double worst = 0.0;
    std::int64_t found = 0;
    std::int64_t gaveUp = 0;
    std::int64_t tests = 0;
    saDinosaur target(island.grid.get(), nullptr, nullptr, 0);
    target.m_FootprintRadius = static_cast<std::int8_t>(radius);
    for (auto _ : state) {
        state.PauseTiming();
        island.RandomFreeCell(walker);
        island.RandomFreeCell(target);
        path.ClearWaypoints(&walker);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        bool ok = false;
        benchmark::DoNotOptimize(path.NextWaypoint(&walker, target.m_CellX, target.m_CellY, false, ok));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, ms);
        found += ok;
        gaveUp += path.LastSearchGaveUp();
        tests += path.GetLastSearchTests();
    }
    state.counters["searches_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["worst_ms"] = worst;
    state.counters["found_pct"] = 100.0 * static_cast<double>(found) / static_cast<double>(state.iterations());
    state.counters["gave_up"] = static_cast<double>(gaveUp);
    state.counters["tests_per_search"] = static_cast<double>(tests) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IslandSearch)->Arg(0)->Arg(2)->Arg(4)->Arg(5)->Arg(6)->Iterations(20000);

// The worst case the bound allows: a dinosaur in a walled pocket of the
// island where the walk cannot reach its depth spends the whole budget.
void BM_BoxedIn(benchmark::State& state)
{
    Island& island = TheIsland();
    if (!island.ok) {
        state.SkipWithError("island files missing: run from the repository root");
        return;
    }
    const char* const pocket[] = {
        "###########", "#.#......##", "#..##..#..#", "#..##..####", "#.#......##", "#...#D..#.#",
        "#....#...##", "#..#...####", "##.#.#.#.##", "#.........#", "###########",
    };
    // Copy the island's grid so the pocket does not disturb the others.
    spOccupationGrid grid(1024, 1024, 1.0f);
    for (int x = 0; x < 1024; ++x)
        for (int y = 0; y < 1024; ++y)
            grid.At(x, y) = island.grid->At(x, y);
    const int ox = 500, oy = 500;
    for (int i = 0; i < 11; ++i)
        for (int j = 0; j < 11; ++j)
            grid.At(ox + j, oy + 10 - i) = pocket[i][j] == '#' ? spOccWithCode(0, spOCC_WALL) : 0;
    apfDinoPath path(&grid, &island.bounds);
    saDinosaur dino(&grid, nullptr, nullptr, 0);
    dino.m_CellX = ox + 5;
    dino.m_CellY = oy + 5;
    dino.m_Intelligence = 90;
    path.Register(&dino);
    // A seed whose first draw is odd: turning sense 1.
    unsigned seed = 1;
    for (;; ++seed) {
        port::srand(seed);
        if (port::rand() & 1)
            break;
    }
    double worst = 0.0;
    for (auto _ : state) {
        path.ClearWaypoints(&dino);
        port::srand(seed);
        const auto t0 = std::chrono::steady_clock::now();
        bool ok = false;
        benchmark::DoNotOptimize(path.NextWaypoint(&dino, ox + 13, oy + 13, false, ok));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, ms);
    }
    state.counters["worst_ms"] = worst;
    state.counters["gave_up"] = path.LastSearchGaveUp();
    state.counters["tests"] = path.GetLastSearchTests();
}
BENCHMARK(BM_BoxedIn)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
