// A bait that is a live animal: every reset puts the animal back on the
// bait's centre, full again.
#pragma once
#include "SIMU/Src/SimuAttraction/stBait.h"

class saAnimal;

class stAnimalBait : public stBait {
public:
    stAnimalBait(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
                 krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id);

    // The bait's reset, then the animal is placed.
    void Reset() override;
    // The bait's form, then the animal's id (0 = none).
    bool Load(krStream& stream, std::int32_t version) override;
    bool Save(krStream& stream) const override;

    // Binds the animal and places it.
    void SetAnimal(saAnimal* animal);
    // The animal to the centre, facing the rotation's direction, refilled.
    void PlaceAnimal();

    saAnimal* m_pAnimal = nullptr;
};

// A saved animal id turned into the animal; null for another kind.
saAnimal* stFindAnimal(std::int32_t id);
