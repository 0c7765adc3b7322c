// A live bait animal resident.
#pragma once
#include <cstdint>

#include "APPLI/Src/TavoResident/trsMobileResident.h"

class saAnimal;
class stElement;

// Saves from this version on hold the animal's design index.
constexpr std::int32_t trsSAVE_ANIMAL_DESIGN = 51;

class trsAnimal : public trsMobileResident {
public:
    static std::int32_t s_ClassID;

    std::int32_t GetClassID() const override { return s_ClassID; }
    const char* GetClassName() const override { return "trsAnimal"; }
    rsResident* CreateInstance() const override;

    // Stores the parts: the simulated animal, the feature element (bait) it
    // belongs to and its graphics (its scene element).
    void Bind(saAnimal* animal, stElement* feature, trsSceneElement* graphics);

    std::int32_t m_DesignIndex = 0;

    saAnimal* GetAnimal() const { return m_pAnimal; }
    stElement* GetFeature() const { return m_pFeature; }

protected:
    bool ReadForm(trsFormReader& reader, std::int32_t version) override;
    void WriteForm(trsFormWriter& writer) const override;
    void TakeForm(const trsResident& staged) override;

private:
    saAnimal* m_pAnimal = nullptr;
    stElement* m_pFeature = nullptr;
};
