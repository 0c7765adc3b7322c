// A dinosaur's action planner reading its saved block over three
// candidates. The first byte chooses the save version (36 to 45, covering
// the layouts and the versions that read nothing).
#include <memory>

#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "tests/AI/ParkBehavior/apPlannerFakes.h"

TAVO_FUZZ_TARGET(ActionPlanner)
{
    const std::int32_t version = 36 + tavofuzz::TakeByte(data, size) % 10;
    const bool ownRegistry = g_pIDProvider == nullptr;
    if (ownRegistry)
        saIDProvider::Create();
    {
        apfake::Dinosaur dino;
        apfake::Item items[2] = {{0, 0}, {5, 5}};
        apActionDesign design;
        asActionSlot slots[3] = {{1, &design, &items[0]}, {1, &design, &items[0]}, {1, &design, &items[1]}};
        asActionSlot* list[3] = {&slots[0], &slots[1], &slots[2]};
        apFenceActionPlanner planner(&dino, 0);
        planner.CollectCandidates(list, 3);
        tavofuzz::InputStream s(data, size);
        planner.Load(s, version, false);
        // Whatever was loaded must plan and release cleanly.
        planner.Update(0.5f);
        planner.Release();
    }
    if (ownRegistry)
        saIDProvider::Destroy();
    return 0;
}
