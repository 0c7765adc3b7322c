// The behaviours tick every frame: once the park runs, a tick touches no
// heap.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/krMem.h"
#include "core/krMemAllocator.h"
#include "tests/AI/ParkBehavior/apBehaviorTestSupport.h"

namespace {

std::uint64_t AllocationsSoFar()
{
    std::uint64_t total = 0;
    for (int slot = 0; slot < krMEM_SLOT_COUNT; ++slot)
        total += g_pMem->GetAllocator(slot)->GetStats().m_AllocCount;
    return total;
}

class apBehaviorTickAllocationTest : public aptest::BehaviorTest {};

TEST_F(apBehaviorTickAllocationTest, SteadyStateTicksAllocateNothing)
{
    ASSERT_NE(g_pMem, nullptr);
    // A restaurant between the entrance's roads and a third one behind it,
    // a fence of dinosaurs, visitors and a keeper.
    AddRoad(470, 513, 560, 513);
    Open(AddBuilding(480, 507, 0, "Restaurant"));
    stFence* fence = AddFence(520, 530, 570, 580, "FenceWood");
    asFenceBehavior* fb = FenceBehavior(fence);
    for (const char* name : {"Compy", "Trike", "Anky"}) {
        saDinosaur* d = AddDinosaur(name);
        fence->AddDinosaur(d);
        float position[2], heading[2];
        fence->FindPlacement(d, position, heading, false);
        fence->EnterDinosaur(d, position, heading);
        m_Manager->AddDinosaur(d, 0, 0, 0);
    }
    m_Manager->JoinAttractionDinosaurs(fence, fb);
    for (int i = 0; i < 20; ++i)
        Visitor();
    saEmployee* keeper = AddEmployee("Keeper");
    keeper->AssignWorkPlace(Open(AddBuilding(440, 507, 0, "Farm")));
    m_Manager->AddEmployee(keeper);

    for (int i = 0; i < 1800; ++i)
        m_Manager->Tick(1.0f / 30.0f);
    const std::uint64_t before = AllocationsSoFar();
    for (int i = 0; i < 300; ++i)
        m_Manager->Tick(1.0f / 30.0f);
    EXPECT_EQ(AllocationsSoFar(), before);
    // The park was busy: visitors on their way or inside.
    int busy = 0;
    for (std::size_t i = 0; i < m_Manager->GetVisitorCount(); ++i)
        busy += m_Manager->GetVisitor(i)->GetState() != apHUMAN_IDLE;
    EXPECT_GT(busy, 5);
}

} // namespace
