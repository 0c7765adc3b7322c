// A walled paddock holding dinosaurs that visitors watch from outside. It
// accounts for the space its dinosaurs take (by size class), knows which of
// them are inside its walls at the moment, holds its lunch boxes and
// decorative features, places a dinosaur on a free spot when it is put in
// and reports its occupancy and food cover.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuAttraction/stAttraction.h"

class saStreamReader;
class stLunchBox;

// The fence report GetStatus fills.
enum stFenceReport {
    stFENCE_DINOSAURS = 0,   // number of dinosaurs
    stFENCE_OCCUPANCY,       // percent of the capacity used
    stFENCE_CARNIVORE_COVER, // percent of the carnivores' demand the lunch boxes supply
    stFENCE_HERBIVORE_COVER,
    stFENCE_REPORT_SIZE
};

// GetDietMajority.
enum stFenceDiet { stDIET_HERBIVORES = 0, stDIET_CARNIVORES = 1, stDIET_EMPTY = 2 };

class stFence : public stAttraction {
public:
    static constexpr std::int32_t kSizeClassCount = 4;
    // Random spots FindPlacement tries at most.
    static constexpr std::int32_t kPlacementAttempts = 50;
    // The largest dinosaur count a saved fence may give.
    static constexpr std::int32_t kMaxSavedDinosaurs = 4096;

    // The capacity is worked out from the corners and the section length:
    // ((y2 - y1 + 1) / s) x ((x2 - x1 + 1) / s); a record without a positive
    // section length is reported and gives capacity 0.
    stFence(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const pwdWallData* wallRecord,
            krGrid<std::uint16_t>* occupationGrid, const spVisitorProfileTable* profiles, std::int32_t id);
    ~stFence() override;

    // The attraction's form, the dinosaurs' ids and (from version 42) the
    // ids of those inside. Ids that name no dinosaur, and repeated ids, are
    // reported and skipped. Afterwards every lunch box opens its door in the
    // wall. False when the form ends early or a count is impossible.
    bool Load(krStream& stream, std::int32_t version) override;
    bool Save(krStream& stream) const override;
    // (x, y) relative to corner 1. A "LunchBox" feature becomes a lunch box,
    // any other a plain element indexed by its position. Null (reported) for
    // a missing feature.
    stElement* AddElement(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdFeatureRecord* feature,
                          std::int32_t id) override;
    // Deletes the element (its cells are cleared); the others keep their
    // index. An index outside the list is reported and ignored.
    void RemoveElement(std::int32_t index) override;
    // The interest follows the dinosaurs inside.
    void UpdateAppeal(float timeStep) override;
    bool IsVictoryRun() const override { return false; }

    // The dinosaur belongs to the fence from now on: its space is used.
    void AddDinosaur(saDinosaur* dinosaur);
    // The dinosaur no longer belongs to the fence (it has left). A dinosaur
    // that is no member is reported and changes nothing.
    void RemoveDinosaur(saDinosaur* dinosaur);
    bool ContainsDinosaur(const saDinosaur* dinosaur) const;
    // Not a member yet and room left for its size class.
    bool CanAccept(const saDinosaur* dinosaur) const;
    // The dinosaur is put inside the walls at the position and heading; a
    // dead one is healed to a fifth of its maximum hit points.
    void EnterDinosaur(saDinosaur* dinosaur, const float position[2], const float heading[2]);
    // The dinosaur leaves the walls (it still belongs to the fence).
    void ExitDinosaur(saDinosaur* dinosaur);
    // Finds a free spot and heading inside the fence at a margin of the
    // dinosaur's size and marks the dinosaur's footprint there (see the
    // cpp). position and heading hold the last attempt.
    bool FindPlacement(saDinosaur* dinosaur, float position[2], float heading[2], bool keepPosition);
    // Number of dinosaurs, occupancy and the food cover over the period.
    void GetStatus(float period, std::int32_t report[stFENCE_REPORT_SIZE]) const;
    std::int32_t GetDietMajority() const;
    // Every frame: once shown, the entered and left lists are emptied; then
    // the appeal follows the dinosaurs inside.
    void Update(float timeStep);

    // Space of the dinosaur's size class; a class outside 0 to 3 counts as
    // the nearest one.
    float SpaceOf(const saDinosaur* dinosaur) const;

    float m_OccupancyRatio = 0.0f;
    float m_Capacity = 0.0f;
    float m_UsedSpace = 0.0f;
    float m_SpacePerSizeClass[kSizeClassCount] = {8.0f, 16.0f, 32.0f, 64.0f};
    stDinosaurList m_Dinosaurs;
    stDinosaurList m_Inside;
    stDinosaurList m_Entered;
    stDinosaurList m_Left;
    stList<stLunchBox*> m_LunchBoxes;

private:
    void UpdateRatio();
    // Reads a count and that many ids into the list of resolved dinosaurs;
    // false when the form ends early or the count is impossible.
    bool ReadDinosaurs(saStreamReader& reader, const char* what, stDinosaurList& out);
    // The lunch boxes' doors in the wall.
    void OpenLunchBoxDoors();
};
