/*
 * Cuts a straight wall into sections and marks their cells on the occupation grid. The stWall
 * constructor creates the sections, walks the segment once to give each visited cell to one
 * section, and then lets the sections write their cells. WriteCells goes by m_State, so whoever
 * changes the state must call it afterwards. The wall owns its sections, and the grid must outlive
 * both, since destroying a section writes to it.
 */
#include "SIMU/Src/SimuAttraction/stWall.h"

#include <cmath>

#include "APPLI/Src/GameData/pwdWallRecord.h"
#include "SIMU/Src/SimuAttraction/stParkReferences.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"

stWallSection::stWallSection(const pwdWallData* wallRecord, krGrid<std::uint16_t>* occupationGrid,
                             std::int32_t sectionLength, std::uint8_t* changedFlag)
    : m_Strength(wallRecord ? wallRecord->m_Strength : 0), m_pChanged(changedFlag), m_pOccupationGrid(occupationGrid),
      m_pWallRecord(wallRecord)
{
    if (sectionLength >= 0)
        m_Cells.reserve(static_cast<std::size_t>(sectionLength) + 1);
}

stWallSection::~stWallSection()
{
    // The state must change first, because WriteCells chooses between the wall code and the free
    // code by it.
    m_State = stSECTION_REMOVED;
    WriteCells();
}

void stWallSection::AddCell(std::int32_t x, std::int32_t y) { m_Cells.push_back({x, y}); }

bool stWallSection::ContainsCell(std::int32_t x, std::int32_t y) const
{
    for (const stCell& c : m_Cells)
        if (c.x == x && c.y == y)
            return true;
    return false;
}

void stWallSection::SetDoor()
{
    // The door is only noted and the change flag raised; WriteCells does not look at m_Door, so
    // the cells keep their code.
    m_Door = 1;
    if (m_pChanged)
        *m_pChanged = 1;
}

void stWallSection::ClearDoor()
{
    m_Door = 0;
    if (m_pChanged)
        *m_pChanged = 1;
}

void stWallSection::WriteCells()
{
    if (!m_pOccupationGrid)
        return;
    const bool standing = m_State == stSECTION_STANDING || m_State == stSECTION_DAMAGED;
    const std::uint16_t code = standing ? g_WallCode : spOCC_FREE;
    for (const stCell& c : m_Cells) {
        if (!m_pOccupationGrid->IsInside(c.x, c.y))
            continue;
        std::uint16_t& cell = m_pOccupationGrid->At(c.x, c.y);
        // Only the top four bits change: a cell of 0x0805 given code 7 becomes 0x7805.
        cell = spOccWithCode(cell, code);
    }
}

namespace {

// Hands the cells of the segment to the sections in walking order: the
// section index moves on once a cell lies a whole number of sections away
// from the first cell; the last section takes whatever remains.
class stSectionFiller : public krGridVisitor<std::uint16_t> {
public:
    stSectionFiller(stWall& wall, std::int32_t sectionLength) : m_Wall(wall), m_Length(sectionLength) {}

    bool Visit(std::int32_t x, std::int32_t y, std::uint16_t*) override
    {
        if (!m_HasReference) {
            m_RefX = x;
            m_RefY = y;
            m_HasReference = true;
        }
        const float dx = static_cast<float>(x - m_RefX);
        const float dy = static_cast<float>(y - m_RefY);
        // This is the straight-line distance, not the number of cells walked. On a diagonal with
        // section length 4, the cell 3 across and 3 up is about 4.24 away and already starts the
        // second section.
        const float distance = std::sqrt(dx * dx + dy * dy);
        // The list must not be empty, or the subtraction would wrap round; the wall's constructor
        // returns before the walk in that case.
        const std::size_t last = m_Wall.m_Sections.size() - 1;
        if (m_Index < last && static_cast<float>((static_cast<std::int64_t>(m_Index) + 1) * m_Length) <= distance)
            ++m_Index;
        m_Wall.m_Sections[m_Index]->AddCell(x, y);
        return false;
    }

private:
    stWall& m_Wall;
    std::int32_t m_Length;
    std::size_t m_Index = 0;
    bool m_HasReference = false;
    std::int32_t m_RefX = 0;
    std::int32_t m_RefY = 0;
};

} // namespace

stWall::stWall(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const pwdWallData* wallRecord,
               krGrid<std::uint16_t>* occupationGrid, std::uint8_t* changedFlag)
    : m_X1(x1), m_Y1(y1), m_X2(x2), m_Y2(y2), m_pChanged(changedFlag)
{
    const std::int32_t length = wallRecord ? wallRecord->m_SectionLength : 0;
    if (length <= 0) {
        // Dividing by it would cut the wall into no (or endless) sections.
        krREPORT(krERR_WARNING, "Wall section length %d refused; the wall (%d, %d)-(%d, %d) gets no section", length,
                 x1, y1, x2, y2);
        return;
    }
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    // The added 1 counts the end cell too. From (0, 0) to (9, 0) this gives 10, and with section
    // length 4 the quotient 2.5 is cut to 2 sections: x 0 to 3 go to the first, 4 to 9 to the
    // second.
    const double l = std::sqrt(dx * dx + dy * dy) + 1.0;
    double sections = std::trunc(l / length);
    // A segment shorter than one section would leave a gap in the wall.
    if (sections < 1.0)
        sections = 1.0;
    const auto n = static_cast<std::size_t>(sections);
    m_Sections.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        stWallSection* section =
            krNEW(krMEM_SLOT_DEFAULT, stWallSection, wallRecord, occupationGrid, length, changedFlag);
        // If memory runs out, the sections made so far stay, and the last of them takes the
        // remaining cells.
        if (!section)
            break;
        m_Sections.push_back(section);
    }
    // Without a grid there is no walk, so the sections exist but hold no cells and FindSection
    // finds nothing.
    if (m_Sections.empty() || !occupationGrid)
        return;
    stSectionFiller filler(*this, length);
    occupationGrid->VisitLine(x1, y1, x2, y2, filler);
    for (stWallSection* section : m_Sections)
        section->WriteCells();
}

stWall::~stWall()
{
    for (stWallSection* section : m_Sections)
        krDELETE(section);
    m_Sections.clear();
}

stWallSection* stWall::FindSection(std::int32_t x, std::int32_t y) const
{
    for (stWallSection* section : m_Sections)
        if (section->ContainsCell(x, y))
            return section;
    return nullptr;
}
