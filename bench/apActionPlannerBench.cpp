// 100 dinosaurs in four fences, each fence offering 30 items with three
// actions each, plus one action on every other dinosaur of the fence: a
// planning round runs every dinosaur's planner once while all of them are
// free to choose (eligibility, scoring and the booking of the best).
// Reports the time per round:
//  - BM_PlanningRound/baseline: the planners alone, over stand-in items;
//  - BM_PlanningRound/port: the same park run by the fences' behaviours
//    (element items, the dinosaurs' own items, the ground and the
//    encounters): the planners choose, then every fence updates once.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <vector>

#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"
#include "AI/Src/ShowBehavior/asAttractionBehavior.h"
#include "BenchBaseline.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "core/krMem.h"
#include "tests/AI/ParkBehavior/apPlannerFakes.h"

namespace {

constexpr int kFences = 4;
constexpr int kPerFence = 25;
constexpr int kItemsPerFence = 30;
constexpr int kActionsPerItem = 3;

// The action designs: one per action of an item, and the last for the
// dinosaurs themselves. They stay contiguous, since an action source names
// a run of designs by its first one. With outcomes, each design also takes
// a time limit, a reach and one outcome, and the dinosaurs' one is an
// attack.
std::vector<apActionDesign> MakeDesigns(bool withOutcomes)
{
    std::vector<apActionDesign> designs(kActionsPerItem + 1);
    for (int a = 0; a < kActionsPerItem + 1; ++a) {
        apActionDesign& d = designs[static_cast<std::size_t>(a)];
        d.m_BaseScore = 20 + 10 * a;
        d.m_Modifiers[d.m_ModifierCount++] = {5 + a, a % 4};
        d.m_Requirements[d.m_RequirementCount++] = {50, 1, a % 2};
        d.m_FencePercent = 90;
        if (withOutcomes) {
            d.m_TimeLimit = 30.0f;
            d.m_Reach = 2.0f;
            d.m_OutcomeCount = 1;
            d.m_Outcomes[0].m_Codes[0] = 40;
            d.m_Outcomes[0].m_CodeCount = 1;
        }
    }
    if (withOutcomes)
        designs[kActionsPerItem].m_ItemKind = apITEM_ATTACK;
    return designs;
}

// The park's positions and needs: the C library's generator from a fixed
// seed, a number below n.
struct BenchRandom {
    std::uint32_t seed = 12345;
    int operator()(int n)
    {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) & 0x7FFF) % n;
    }
};

struct Park {
    std::unique_ptr<krMem> mem;
    apfake::Attraction fence;
    std::vector<apActionDesign> designs;
    std::deque<apfake::Item> items;
    std::deque<asActionSlot> slots;
    std::deque<apfake::Dinosaur> dinos;
    std::vector<std::unique_ptr<apFenceActionPlanner>> planners;

    Park()
    {
        if (!g_pMem)
            mem = std::make_unique<krMem>();
        saIDProvider::Create();
        designs = MakeDesigns(false);
        BenchRandom next;
        for (int f = 0; f < kFences; ++f) {
            std::vector<asActionSlot*> fenceSlots;
            for (int i = 0; i < kItemsPerFence; ++i) {
                apfake::Item& item = items.emplace_back(f * 200 + next(150), next(150));
                item.m_Range1 = 90 * 90;
                item.m_Range2 = 40 * 40;
                for (int a = 0; a < kActionsPerItem; ++a)
                    fenceSlots.push_back(
                        &slots.emplace_back(asActionSlot{1, &designs[static_cast<std::size_t>(a)], &item}));
            }
            const std::size_t first = planners.size();
            for (int k = 0; k < kPerFence; ++k) {
                apfake::Dinosaur& dino = dinos.emplace_back();
                dino.m_X = f * 200 + next(150);
                dino.m_Y = next(150);
                for (int n = 0; n < 4; ++n)
                    dino.m_Needs[n] = next(100);
                dino.m_Attributes[1] = next(100);
                dino.m_SectorCount = next(12);
                planners.push_back(std::make_unique<apFenceActionPlanner>(&dino, 0));
                // Each dinosaur is an item of its fence too.
                apfake::Item& self = items.emplace_back(dino.m_X, dino.m_Y);
                self.m_pOwner = planners.back().get();
                fenceSlots.push_back(&slots.emplace_back(asActionSlot{1, &designs[kActionsPerItem], &self}));
            }
            for (std::size_t p = first; p < planners.size(); ++p) {
                planners[p]->SetAttraction(&fence);
                planners[p]->CollectCandidates(fenceSlots.data(), fenceSlots.size());
            }
        }
    }
    ~Park()
    {
        planners.clear();
        saIDProvider::Destroy();
    }
};

// A dinosaur whose orders go nowhere (no records kept from round to round).
class BenchDinosaur : public apfake::Dinosaur {
public:
    void SetAction(std::int32_t, std::int32_t, std::int32_t, float, std::int32_t, std::int32_t, std::int32_t) override
    {
        m_Idle = false;
    }
    void QueueAction(std::int32_t, std::int32_t, std::int32_t, float, std::int32_t, std::int32_t, std::int32_t) override
    {
    }
    void ApplyEffect(std::int32_t, std::int32_t, float, std::int32_t, const char*) override {}
};

// The same park, its items and dinosaurs registered with four fence
// behaviours.
struct BehaviourPark {
    std::unique_ptr<krMem> mem;
    apfake::Attraction fence;
    std::vector<apActionDesign> designs;
    std::deque<apfake::Element> elements;
    std::deque<BenchDinosaur> dinos;
    std::vector<std::unique_ptr<asFenceBehavior>> behaviours;
    std::vector<std::unique_ptr<apFenceActionPlanner>> planners;

    BehaviourPark()
    {
        if (!g_pMem)
            mem = std::make_unique<krMem>();
        saIDProvider::Create();
        designs = MakeDesigns(true);
        BenchRandom next;
        const asActionSource feature{90 * 90, 40 * 40, &designs[0], kActionsPerItem};
        const asActionSource dinoActions{0, 0, &designs[kActionsPerItem], 1};
        for (int f = 0; f < kFences; ++f) {
            behaviours.push_back(
                std::make_unique<asFenceBehavior>(&fence, asActionSource{}, dinoActions, nullptr, nullptr, 0));
            for (int i = 0; i < kItemsPerFence; ++i) {
                const int x = f * 200 + next(150), y = next(150);
                apfake::Element& e = elements.emplace_back(x - 1, y - 1, x + 1, y + 1);
                behaviours.back()->AddItem(&e, feature);
            }
            for (int k = 0; k < kPerFence; ++k) {
                BenchDinosaur& dino = dinos.emplace_back();
                dino.m_X = f * 200 + next(150);
                dino.m_Y = next(150);
                for (int n = 0; n < 4; ++n)
                    dino.m_Needs[n] = next(100);
                dino.m_Attributes[1] = next(100);
                dino.m_SectorCount = next(12);
                planners.push_back(std::make_unique<apFenceActionPlanner>(&dino, 0));
                behaviours.back()->RegisterParticipant(planners.back().get());
            }
        }
    }
    ~BehaviourPark()
    {
        planners.clear();
        behaviours.clear();
        saIDProvider::Destroy();
    }
};

// The candidates the planners hold after the last round, and the planners.
template <class Planners>
void CountCandidates(benchmark::State& state, const Planners& planners)
{
    std::int64_t candidates = 0;
    for (auto& p : planners)
        candidates += static_cast<std::int64_t>(p->GetCandidates().size());
    state.counters["candidates"] = static_cast<double>(candidates);
    state.counters["dinosaurs"] = static_cast<double>(planners.size());
}

void BM_PlanningRoundBehaviours(benchmark::State& state)
{
    BehaviourPark park;
    for (auto _ : state) {
        for (auto& p : park.planners)
            p->Update(0.1f);
        for (auto& b : park.behaviours)
            b->Update(0.1f);
        state.PauseTiming();
        for (auto& b : park.behaviours)
            b->ResetForMainPhase();
        state.ResumeTiming();
    }
    CountCandidates(state, park.planners);
}
BENCHMARK(BM_PlanningRoundBehaviours)->Name("BM_PlanningRound/port")->Unit(benchmark::kMicrosecond);

void BM_PlanningRound(benchmark::State& state)
{
    Park park;
    for (auto _ : state) {
        for (auto& p : park.planners)
            p->Update(0.1f);
        state.PauseTiming();
        for (auto& p : park.planners)
            p->Release();
        state.ResumeTiming();
    }
    CountCandidates(state, park.planners);
}
BENCHMARK(BM_PlanningRound)->Name("BM_PlanningRound/baseline")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return tavobench::RunWithBaselines(argc, argv); }
