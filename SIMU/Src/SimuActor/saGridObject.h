// Base of every simulation object standing on the park's occupation grid
// (dinosaurs, live bait animals, visitors, employees): its id, its cell, its
// footprint and the park's grids it lives on (not owned).
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "core/krGrid.h"

class krStream;
class spSectorGrid;
class spParkHeightmap;

class saGridObject : public saIDObject {
public:
    // Sets the fields; an id of 0 asks the id registry for a new one, any
    // other id is kept and registered (a restored object). A saved id the
    // registry refuses (corrupt) is replaced by a new one.
    saGridObject(std::int16_t occupationCode, krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid,
                 spParkHeightmap* heightmap, std::int32_t id);
    // For loading: id 0, cell (0, 0), extents 1, 0, 1, radius 1; the owner
    // sets the rest and registers the object itself.
    saGridObject();
    // The registry stops answering this object's id.
    virtual ~saGridObject();
    saGridObject(const saGridObject&) = delete;
    saGridObject& operator=(const saGridObject&) = delete;

    // Writes the occupation code into bits 12-15 of the footprint cells,
    // keeping their low 12 bits.
    virtual void MarkFootprint(std::int32_t unused);
    // Food value of the amount eaten; the base is no food.
    virtual float Consume(float amount);
    virtual void ChangeHealth(std::int32_t damage);
    // Nothing below version 2; the radius from version 9 (0 before).
    virtual void Load(krStream& stream, std::int32_t version);
    virtual void Save(krStream& stream) const;

    // Clears bits 12-15 of the footprint cells, keeping the low 12 bits.
    void ClearFootprint();

    std::int32_t GetID() const { return m_Id; }
    std::int32_t GetCellX() const { return m_CellX; }
    std::int32_t GetCellY() const { return m_CellY; }
    std::int8_t GetFootprintRadius() const { return m_FootprintRadius; }
    krGrid<std::uint16_t>* GetOccupationGrid() const { return m_pOccupationGrid; }

    std::int32_t m_Id = 0;
    std::int32_t m_CellX = 0;
    std::int32_t m_CellY = 0;
    std::uint8_t m_FrontExtent = 1;
    std::uint8_t m_RearExtent = 0;
    std::uint8_t m_WidthExtent = 1;
    std::int8_t m_FootprintRadius = 0;
    std::int16_t m_BodyAmount = 0;
    std::int16_t m_HitPoints = 0;
    std::int16_t m_OccupationCode = 0;
    krGrid<std::uint16_t>* m_pOccupationGrid = nullptr;
    spSectorGrid* m_pSectorGrid = nullptr;
    spParkHeightmap* m_pHeightmap = nullptr;

protected:
    // Whether the cell a save gave, and the position in cells beside it
    // (none for a dinosaur, whose position is its motion's), lie on the
    // island's grid; reported, naming the object's kind, when not.
    bool LoadedPlaceOnIsland(const float* position, const char* kind) const;
    // Writes the code into the footprint around the object's cell.
    void WriteFootprintCode(std::uint16_t code);
};
