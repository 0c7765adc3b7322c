// A live animal placed in the park as bait and prey: an occupant of the grid
// with occupation code 0 (marking its footprint frees the cells under it, so
// it never blocks a dinosaur) whose meat the dinosaurs eat in whole units.
// The base's body amount holds the meat left; its hit points start from the
// design record.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuActor/saGridObject.h"

struct pwdAnimalData;

class saAnimal : public saGridObject {
public:
    // The grid object with code 0; the meat left from the record (truncated)
    // and the hit points from the record's counter start; level 0.
    saAnimal(const pwdAnimalData* record, krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid,
             spParkHeightmap* heightmap, std::int32_t id);
    ~saAnimal() override = default;

    // Eats trunc(amount) whole units, at most the meat left; returns their
    // food value. The fill level follows the meat left.
    float Consume(float amount) override;
    // The base, then (version 3 on) position, heading, level and tag. A block
    // that ends early is reported and leaves the animal's own fields as they
    // were (HasLoadFailed tells the owner).
    void Load(krStream& stream, std::int32_t version) override;
    void Save(krStream& stream) const override;

    // Stores both, takes the cell under the position and marks it.
    void SetPosition(const float position[2], const float heading[2]);
    // Moves: when the cell or heading changes, the footprint moves with it.
    void Move(const float position[2], const float heading[2]);
    // Full again: the meat and the hit points from the record.
    void Refill();

    bool HasLoadFailed() const { return m_LoadFailed; }

    float m_Position[2] = {};
    float m_Heading[2] = {};
    std::int32_t m_Zero = 0;
    const pwdAnimalData* m_pRecord = nullptr;
    std::int32_t m_Tag = 0;
    std::uint8_t m_LevelChanged = 0;
    std::int32_t m_Level = 0;

private:
    // The record's meat as whole units, within the 16-bit body amount.
    std::int16_t FullMeat() const;
    bool m_LoadFailed = false;
};
