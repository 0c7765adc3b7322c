// A straight wall of an attraction, cut into sections of the wall record's
// length. Every standing section marks its cells with the wall code on the
// occupation grid; a removed section clears them.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krGrid.h"
#include "core/krMemSTL.h"

struct pwdWallData;

struct stCell {
    std::int32_t x;
    std::int32_t y;
};
using stCellList = std::vector<stCell, krMemSTLAllocator<stCell>>;

enum stWallSectionState { stSECTION_STANDING = 0, stSECTION_DAMAGED = 1, stSECTION_REMOVED = 2 };

class stWallSection {
public:
    // Strength from the record; room for sectionLength + 1 cells.
    stWallSection(const pwdWallData* wallRecord, krGrid<std::uint16_t>* occupationGrid, std::int32_t sectionLength,
                  std::uint8_t* changedFlag);
    // The section is removed: its cells lose the wall code.
    ~stWallSection();
    stWallSection(const stWallSection&) = delete;
    stWallSection& operator=(const stWallSection&) = delete;

    void AddCell(std::int32_t x, std::int32_t y);
    bool ContainsCell(std::int32_t x, std::int32_t y) const;
    // A lunch box's door sits on (or leaves) the section.
    void SetDoor();
    void ClearDoor();
    // States 0 and 1: every cell takes the wall code; otherwise every cell's
    // code is cleared. Bits 0-11 are kept either way.
    void WriteCells();

    std::int32_t m_Strength = 0;
    stCellList m_Cells;
    std::uint8_t* m_pChanged = nullptr;
    std::int32_t m_Door = 0;
    std::int32_t m_State = stSECTION_STANDING;
    krGrid<std::uint16_t>* m_pOccupationGrid = nullptr;
    const pwdWallData* m_pWallRecord = nullptr;
};

class stWall {
public:
    // Cuts the segment from the start cell to the end cell into sections
    // and marks them. A record whose section length is not positive is
    // reported and gives no section. A segment shorter than one section
    // still gets one section holding all its cells, so the wall stays
    // closed.
    stWall(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const pwdWallData* wallRecord,
           krGrid<std::uint16_t>* occupationGrid, std::uint8_t* changedFlag);
    ~stWall();
    stWall(const stWall&) = delete;
    stWall& operator=(const stWall&) = delete;

    // The first section holding the cell, or null.
    stWallSection* FindSection(std::int32_t x, std::int32_t y) const;

    std::int32_t m_X1, m_Y1, m_X2, m_Y2;
    std::uint8_t* m_pChanged = nullptr;
    std::vector<stWallSection*, krMemSTLAllocator<stWallSection*>> m_Sections;
};
