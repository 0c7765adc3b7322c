// A running park must tick without allocating: the frame loop runs the
// simulation many times a second and its steady state touches no heap.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SIMU/SimuPark/spParkTestSupport.h"
#include "core/krMem.h"
#include "core/krMemAllocator.h"

namespace {

using sptest::ParkTest;

class spSimuTickAllocationTest : public ParkTest {};

std::uint64_t AllocationsSoFar()
{
    std::uint64_t total = 0;
    for (int slot = 0; slot < krMEM_SLOT_COUNT; ++slot)
        total += g_pMem->GetAllocator(slot)->GetStats().m_AllocCount;
    return total;
}

TEST_F(spSimuTickAllocationTest, SteadyStateTicksAllocateNothing)
{
    ASSERT_NE(g_pMem, nullptr);
    // Visitors of two kinds on a road to an entrance and a restaurant, a
    // fence of dinosaurs and a show with both cages filled.
    AddProfile(0, 100, 100);
    AddProfile(1, 100, 100);
    AddRoad(300, 496, 720, 496);
    AddRoad(300, 503, 720, 503);
    AddBuilding(500, 503, 0, "Entrance");
    AddBuilding(380, 507, 0, "Restaurant");
    stFence* fence = AddFence(330, 530, 390, 590, "FenceWood");
    ASSERT_NE(fence, nullptr);
    const char* const species[] = {"Compy", "Trike", "Mimus", "Anky", "Stego"};
    std::vector<saDinosaur*> fenced;
    for (const char* name : species) {
        saDinosaur* d = AddDinosaur(name);
        fence->AddDinosaur(d);
        float position[2], heading[2];
        fence->FindPlacement(d, position, heading, false);
        fence->EnterDinosaur(d, position, heading);
        d->m_FoodReserve = 1.0e9f; // no one starves during the test
        fenced.push_back(d);
    }
    // A dead one stays in the fence (the world manager would take it away):
    // the park lists it, with its name, every frame.
    fenced[0]->m_HitPoints = 0;
    fenced[0]->m_FoodReserve = 0.0f;
    stShow* show = AddShow(430, 400, 490, 460, "ShowArena");
    ASSERT_NE(show, nullptr);
    AddFeature(show, 5, 5, "Judge");
    auto* cage0 = static_cast<stCage*>(AddFeature(show, 10, 10, "Cage"));
    auto* cage1 = static_cast<stCage*>(AddFeature(show, 30, 10, "Cage"));
    ASSERT_TRUE(cage0 && cage1);
    show->SetCageTeam(cage0, 0);
    show->SetCageTeam(cage1, 1);
    for (int team = 0; team < 2; ++team) {
        saDinosaur* d = AddDinosaur(team ? "Anky" : "Trike");
        d->m_FoodReserve = 1.0e9f;
        show->AssignDinosaur(d, team ? cage1 : cage0);
    }
    show->RequestStart(1);
    for (int v = 0; v < 200; ++v)
        AddVisitor(v % 2);

    // Warm-up: the first periods size the simulation's working storage.
    constexpr float kStep = 1.0f / 30.0f * 4.4721f; // the fastest game speed
    for (int i = 0; i < 600; ++i)
        m_pSim->Tick(kStep);

    const std::uint64_t before = AllocationsSoFar();
    for (int i = 0; i < 1000; ++i)
        m_pSim->Tick(kStep);
    EXPECT_EQ(AllocationsSoFar() - before, 0u);
    // the dead one was listed all along
    ASSERT_FALSE(Park().m_StarvedNames.empty());
    EXPECT_TRUE(krStringW::EqualNoCase(Park().m_StarvedNames[0], fenced[0]->m_Name));
}

} // namespace
