// Residents that move: dinosaurs, visitors, employees and live bait animals.
// Each stands on the occupation grid through its simulated object and is
// registered in one sector of the park's 15 x 15 sector grid.
#pragma once
#include <cstdint>

#include "APPLI/Src/TavoResident/trsResident.h"

class saGridObject;

// The park's sector grid: 15 x 15 sectors of 64 x 64 cells.
constexpr std::int32_t trsSECTOR_SHIFT = 6;
constexpr std::int32_t trsSECTORS_PER_SIDE = 15;
constexpr std::int32_t trsSECTOR_COUNT = trsSECTORS_PER_SIDE * trsSECTORS_PER_SIDE;

// The sector of a cell: (x >> 6) + 15 (y >> 6). The grid covers cells 0 to
// 959 on each axis; the park's cells beyond (960 to 1023) and any negative
// cell belong to the nearest edge sector, so a resident off the covered
// area stays in a sector next to it instead of wrapping into another row
// or past the last sector.
std::int32_t trsSectorOfCell(std::int32_t x, std::int32_t y);

// Saves from this version on hold the mobile part.
constexpr std::int32_t trsSAVE_MOBILE = 2;

class trsMobileResident : public trsResident {
public:
    // Stores the simulated object and the scene element, and takes the
    // object's id.
    void Bind(saGridObject* object, trsSceneElement* element);

    // Whether the sector of the simulated object's cell differs from the one
    // recorded; false without a simulated object.
    bool SectorChanged() const;
    // Records the sector of the simulated object's cell (-1 without one).
    void UpdateSector();
    // The sector the resident is registered in, -1 when none.
    std::int32_t GetSector() const { return m_Sector; }
    // The grid's removal sets it back to -1.
    void ClearSector() { m_Sector = -1; }

    saGridObject* GetSimulatedObject() const { return m_pObject; }
    std::int32_t m_SimulatedObjectID = 0;

protected:
    bool ReadForm(trsFormReader& reader, std::int32_t version) override;
    void WriteForm(trsFormWriter& writer) const override;
    void TakeForm(const trsResident& staged) override;

private:
    saGridObject* m_pObject = nullptr;
    std::int32_t m_Sector = -1;
};
