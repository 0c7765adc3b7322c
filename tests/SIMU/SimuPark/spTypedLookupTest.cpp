// The look-ups that turn saved ids back into objects answer only for an
// object of their own kind: a damaged save whose show id names an employee, or
// whose fence lists a farm's id as a dinosaur, finds nothing (it used to cast
// the entry to the wrong class).
#include <gtest/gtest.h>

#include "SIMU/SimuPark/spParkTestSupport.h"
#include "SIMU/Src/SimuActor/saAnimal.h"
#include "SIMU/Src/SimuAttraction/stAnimalBait.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuPark/spEnclosureManager.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"

namespace {

using sptest::ParkTest;

class spTypedLookupTest : public ParkTest {};

TEST_F(spTypedLookupTest, EachLookupFindsOnlyItsOwnKind)
{
    AddProfile(0, 100, 40);
    stFence* fence = AddFence(520, 530, 570, 580, "FenceWood");
    stShow* show = AddShow(400, 520, 460, 580, "ShowArena");
    auto* lunchBox = static_cast<stLunchBox*>(AddFeature(fence, 5, 5, "LunchBox"));
    saEmployee* keeper = AddEmployee("Keeper");
    spBuilding* farm = AddBuilding(440, 507, 0, "Farm");
    saVisitor* visitor = AddVisitor(0);
    saDinosaur* trike = AddDinosaur("Trike");
    ASSERT_TRUE(fence && show && lunchBox && keeper && farm && visitor && trike);

    const saIDObject* objects[] = {fence, show, lunchBox, keeper, farm, visitor, trike};
    const std::int32_t ids[] = {fence->GetID(), show->GetID(),    lunchBox->GetID(), keeper->GetID(),
                                farm->GetID(),  visitor->GetID(), trike->GetID()};
    const char* names[] = {"fence", "show", "lunch box", "employee", "farm", "visitor", "dinosaur"};
    // What each look-up must answer for each id (null where the kinds differ).
    struct Lookup {
        const char* name;
        const saIDObject* (*find)(std::int32_t);
        bool expected[7];
    };
    const Lookup lookups[] = {
        {"spFindShow", [](std::int32_t id) -> const saIDObject* { return spFindShow(id); }, {0, 1, 0, 0, 0, 0, 0}},
        {"spFindFence", [](std::int32_t id) -> const saIDObject* { return spFindFence(id); }, {1, 0, 0, 0, 0, 0, 0}},
        {"spFindLunchBox",
         [](std::int32_t id) -> const saIDObject* { return spFindLunchBox(id); },
         {0, 0, 1, 0, 0, 0, 0}},
        {"spFindPerson", [](std::int32_t id) -> const saIDObject* { return spFindPerson(id); }, {0, 0, 0, 1, 0, 1, 0}},
        {"spBuilding::Find",
         [](std::int32_t id) -> const saIDObject* { return spBuilding::Find(id); },
         {0, 0, 0, 0, 1, 0, 0}},
        {"stFindDinosaur",
         [](std::int32_t id) -> const saIDObject* { return stFindDinosaur(id); },
         {0, 0, 0, 0, 0, 0, 1}},
        {"stFindAnimal", [](std::int32_t id) -> const saIDObject* { return stFindAnimal(id); }, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Lookup& l : lookups)
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE(std::string(l.name) + " of the " + names[i] + "'s id");
            EXPECT_EQ(l.find(ids[i]), l.expected[i] ? objects[i] : nullptr);
        }
    // Ids nobody holds, and ids a corrupt save could carry.
    for (std::int32_t id : {0, -1, -2147483647 - 1, 999999})
        for (const Lookup& l : lookups)
            EXPECT_EQ(l.find(id), nullptr) << l.name << " " << id;
}

} // namespace
