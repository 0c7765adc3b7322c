// Shows and fences: a rectangle of the park (two corner cells), the wall
// design, and the features placed in it.
#pragma once
#include <cstdint>
#include <vector>

#include "APPLI/Src/TavoResident/trsResident.h"
#include "core/krMemSTL.h"

class asAttractionBehavior;
class stAttraction;

// One feature of a show or fence: its element ids, its feature design, its
// cell and its orientation (0 to 3).
struct trsFeaturePlacement {
    std::int32_t m_ElementID = 0;
    std::int32_t m_SecondID = 0;
    std::int32_t m_FeatureDesign = 0;
    std::int32_t m_CellX = 0;
    std::int32_t m_CellY = 0;
    std::int32_t m_Orientation = 0;

    bool operator==(const trsFeaturePlacement&) const = default;
};

using trsPlacementList = std::vector<trsFeaturePlacement, krMemSTLAllocator<trsFeaturePlacement>>;

// Saves older than these versions lack the field (see the readers).
constexpr std::int32_t trsSAVE_PLACEMENTS = 2;
constexpr std::int32_t trsSAVE_ELEMENT_ID = 3;
constexpr std::int32_t trsSAVE_OLD_WALL_DESIGNS = 19; // last version with the old wall numbering
constexpr std::int32_t trsSAVE_SECOND_ID = 37;
// Saves from this version on hold a show's or fence's simulation value.
constexpr std::int32_t trsSAVE_ATTRACTION_VALUE = 2;
// The second id a placement of a save without one gets: element id + this.
constexpr std::int32_t trsSECOND_ID_OFFSET = 7777;
// Largest placement count a saved form may give.
constexpr std::int32_t trsMAX_PLACEMENTS = 4096;

class trsStaticResident : public trsResident {
public:
    trsStaticResident();

    // Stores the parts; the scene element is also the resident's.
    void Bind(stAttraction* attraction, trsSceneElement* element, trsAttractionSound* emitter);

    void AddPlacement(const trsFeaturePlacement& placement);
    // Removes the entry at the index, keeping the order; an index out of
    // range does nothing.
    void RemovePlacement(std::int32_t index);

    std::int32_t m_DesignIndex = 0;
    std::int32_t m_Corner1X = 256;
    std::int32_t m_Corner1Y = 700;
    std::int32_t m_Corner2X = 272;
    std::int32_t m_Corner2Y = 716;
    trsPlacementList m_Placements;
    // The ids of the simulated attraction and of its behaviour, as saved.
    std::int32_t m_SimulationValue = 0;
    std::int32_t m_BehaviorValue = 0;

    stAttraction* GetAttraction() const { return m_pAttraction; }
    trsAttractionSound* GetAttractionSound() const { return m_pSound; }

protected:
    // Wall designs of saves up to version 19: 21 became 0 and 8 became 1.
    static std::int32_t ConvertOldDesign(std::int32_t design, std::int32_t version);

    // Takes the simulation value from the simulated attraction and the
    // behaviour value from the behaviour (each kept when absent).
    void BindValues(const stAttraction* attraction, const asAttractionBehavior* behavior);
    // The design index and the two corners (the design of old saves
    // converted).
    bool ReadRectangle(trsFormReader& reader, std::int32_t version);
    void WriteRectangle(trsFormWriter& writer) const;
    // The simulation value (saves from trsSAVE_ATTRACTION_VALUE on) and the
    // behaviour value; saves before trsSAVE_BEHAVIOR_VALUES lack the latter,
    // which is then the simulation id plus the offset.
    bool ReadValues(trsFormReader& reader, std::int32_t version, std::uint32_t behaviorOffset);
    void WriteValues(trsFormWriter& writer) const;

    bool ReadForm(trsFormReader& reader, std::int32_t version) override;
    void WriteForm(trsFormWriter& writer) const override;
    void TakeForm(const trsResident& staged) override;

private:
    stAttraction* m_pAttraction = nullptr;
    trsAttractionSound* m_pSound = nullptr;
};
