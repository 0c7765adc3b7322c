// A building resident.
#pragma once
#include <cstdint>

#include "APPLI/Src/TavoResident/trsResident.h"
#include "krResident/src/rsResidentID.h"

class spBuilding;

// The one building design of version-1 saves that was placed 100 cells
// short on each axis.
constexpr std::int32_t trsOLD_SHIFTED_BUILDING_DESIGN = 33;
constexpr std::int32_t trsOLD_BUILDING_SHIFT = 100;
// The one version whose buildings of that design stand shifted.
constexpr std::int32_t trsSAVE_SHIFTED_BUILDINGS = 1;

class trsBuilding : public trsResident {
public:
    static std::int32_t s_ClassID;

    std::int32_t GetClassID() const override { return s_ClassID; }
    const char* GetClassName() const override { return "trsBuilding"; }
    rsResident* CreateInstance() const override;

    // Stores the parts and takes the simulated building's id.
    void Bind(spBuilding* building, trsSceneElement* element);

    std::int32_t m_X = 512;
    std::int32_t m_Y = 512;
    std::int32_t m_DesignIndex = 0;
    // The show or fence resident a view-point or seats building serves; the
    // world manager saves and restores it (not part of this form).
    rsResidentID m_BoundAttraction;
    std::int32_t m_SimulatedObjectID = 0;
    std::int32_t m_Orientation = 1;

    spBuilding* GetBuilding() const { return m_pBuilding; }

protected:
    bool ReadForm(trsFormReader& reader, std::int32_t version) override;
    void WriteForm(trsFormWriter& writer) const override;
    void TakeForm(const trsResident& staged) override;

private:
    spBuilding* m_pBuilding = nullptr;
};
