// A live bait animal: a detail-level element whose levels show the
// animal's meshes, placed every visible frame where the simulated animal
// stands, facing its heading. No shadow, no skin texture.
//
// Animal record graphics part, as read here: values 1 and 2 the placement
// mode and the height offset (hundredths), value 3 the number of detail
// levels (1 or 2); names A the near meshes, names B the far meshes (one per
// frame; the animal shows the first); name C the texture folder; the value
// list the detail distances.
#pragma once
#include <cstdint>
#include <vector>

#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "core/krMemSTL.h"

class gpkTerrainPlacer;
class gscMeshElement;
class pwdAnimalRecord;
class saAnimal;

class gacAnimal : public gscLODElement {
public:
    gacAnimal(const pwdAnimalRecord* design, saAnimal* animal, const gpkTerrainPlacer* placer);
    ~gacAnimal() override;

    void Update(float) override {}
    void UpdateVisible(float dt) override;

    saAnimal* GetAnimal() const { return m_pAnimal; }
    std::size_t GetLevelCount() const { return m_Made.size(); }

private:
    void Place();

    const pwdAnimalRecord* m_pDesign;
    const gpkTerrainPlacer* m_pPlacer;
    saAnimal* m_pAnimal;
    std::vector<gscMeshElement*, krMemSTLAllocator<gscMeshElement*>> m_Made;
};
