// A bait of food: it owns a food source bound to the feature's food record
// and fills it at every reset.
#pragma once
#include "SIMU/Src/SimuActor/saFoodSource.h"
#include "SIMU/Src/SimuAttraction/stBait.h"

class stStaticBait : public stBait {
public:
    stStaticBait(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
                 krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id);

    // The bait's reset, then the food is filled to level 0.
    void Reset() override;
    // The bait's form, then (version 3 on) the food source's.
    bool Load(krStream& stream, std::int32_t version) override;
    bool Save(krStream& stream) const override;
    // Also clears the food source's changed flag and events.
    bool Update(float timeStep) override;

    saFoodSource m_Food;
};
