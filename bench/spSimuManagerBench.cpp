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

#include "BenchFullPark.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr float kFastest = 4.4721f; // speed 100

struct FullPark : tavobench::FullParkHooks {
    tavobench::FullParkSim base;
    bool ok = false;

    FullPark()
    {
        ok = base.ok;
        base.Populate(*this);
    }

    // One frame of the simulation with the world manager's share: arrivals
    // beyond 2,000 and the dead are not turned into residents here.
    void Frame(float step) { base.sim->Tick(step); }
};

void RunDay(benchmark::State& state, float step)
{
    FullPark park;
    if (!park.ok) {
        state.SkipWithError("island files missing: run from the repository root");
        return;
    }
    spParkClock& clock = park.base.sim->GetPark()->GetScheduleManager().GetClock();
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
