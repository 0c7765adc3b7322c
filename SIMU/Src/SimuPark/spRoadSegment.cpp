/*
 * Keeps the geometry, the ordered junction list and the painted cells of one road. Connect works
 * out where two perpendicular roads cross, stores a record on both through AddJunction and
 * refreshes the end flags of both. The two removal methods change one segment's list and leave its
 * end flags alone, so a caller must treat the other road itself and call UpdateEndFlags
 * afterwards. Unpaint also clears the cells shared with a crossing road, which then needs painting
 * again.
 */
#include "SIMU/Src/SimuPark/spRoadSegment.h"

#include <algorithm>

#include "SIMU/Src/SimuBase/spOccupationGrid.h"

std::uint16_t g_RoadCode = spOCC_ROAD;

spRoadSegment::spRoadSegment(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                             krGrid<std::uint16_t>* occupationGrid)
    : m_X0(x0), m_Y0(y0), m_X1(x1), m_Y1(y1), m_AlongX(y0 == y1 ? 1 : 0), m_pGrid(occupationGrid)
{
}

void spRoadSegment::GetBounds(std::int32_t& minX, std::int32_t& minY, std::int32_t& maxX, std::int32_t& maxY) const
{
    minX = m_X0;
    minY = m_Y0;
    maxX = m_X1 + 3;
    maxY = m_Y1 + 3;
}

std::int32_t spRoadSegment::JunctionIndex(std::int32_t x, std::int32_t y) const
{
    for (std::size_t i = 0; i < m_Junctions.size(); ++i)
        if (m_Junctions[i].m_X == x && m_Junctions[i].m_Y == y)
            return static_cast<std::int32_t>(i);
    return -1;
}

void spRoadSegment::Connect(spRoadSegment* other)
{
    if (!other || other == this)
        return;
    if (m_AlongX != other->m_AlongX) {
        const spRoadSegment* alongX = m_AlongX ? this : other;
        const spRoadSegment* alongY = m_AlongX ? other : this;
        // The crossing tile takes x from the road along y and y from the road along x: (0, 8)-(20,
        // 8) and (12, 0)-(12, 16) cross at (12, 8).
        const std::int32_t x = alongY->m_X0;
        const std::int32_t y = alongX->m_Y0;
        if (x >= alongX->m_X0 && x <= alongX->m_X1 && y >= alongY->m_Y0 && y <= alongY->m_Y1) {
            bool known = false;
            // Only this side is searched, so the two records must be added and dropped in pairs.
            // Station junctions have a null m_pOther and cannot match.
            for (const spRoadJunction& j : m_Junctions)
                if (j.m_pOther == other) {
                    known = true;
                    break;
                }
            if (!known) {
                AddJunction({x, y, nullptr, other, this});
                other->AddJunction({x, y, nullptr, this, other});
            }
        }
    }
    UpdateEndFlags();
    other->UpdateEndFlags();
}

void spRoadSegment::AddJunction(const spRoadJunction& junction)
{
    // A junction is held once, wherever its equal stands: several junctions
    // may share a coordinate (a crossing and a station's connection), so
    // the first one at or below it is not the only candidate.
    if (std::find(m_Junctions.begin(), m_Junctions.end(), junction) != m_Junctions.end())
        return;
    const std::int32_t c = AlongCoordinate(junction);
    const auto at = std::find_if(m_Junctions.begin(), m_Junctions.end(),
                                 [this, c](const spRoadJunction& j) { return AlongCoordinate(j) <= c; });
    // With coordinates 20, 12, 4, a new 12 goes in front of the old one, and a new 2 goes to the
    // end.
    m_Junctions.insert(at, junction);
}

bool spRoadSegment::RemoveJunctionTo(const spRoadSegment* other)
{
    for (auto it = m_Junctions.begin(); it != m_Junctions.end(); ++it)
        if (!it->m_pBuilding && it->m_pOther == other) {
            m_Junctions.erase(it);
            return true;
        }
    return false;
}

bool spRoadSegment::RemoveJunctionOf(const spBuilding* station)
{
    // The station must not be null: road crossings carry a null building and would match.
    const auto kept = std::remove_if(m_Junctions.begin(), m_Junctions.end(),
                                     [station](const spRoadJunction& j) { return j.m_pBuilding == station; });
    const bool found = kept != m_Junctions.end();
    m_Junctions.erase(kept, m_Junctions.end());
    return found;
}

void spRoadSegment::UpdateEndFlags()
{
    m_StartFree = 1;
    m_EndFree = 1;
    // Station connections count like crossings. On a single-tile segment one junction there clears
    // both flags.
    for (const spRoadJunction& j : m_Junctions) {
        if (j.m_X == m_X0 && j.m_Y == m_Y0)
            m_StartFree = 0;
        if (j.m_X == m_X1 && j.m_Y == m_Y1)
            m_EndFree = 0;
    }
}

bool spRoadSegment::ContainsCell(std::int32_t x, std::int32_t y) const
{
    return x >= m_X0 && x <= m_X1 + 3 && y >= m_Y0 && y <= m_Y1 + 3;
}

bool spRoadSegment::OverlapsTile(std::int32_t x, std::int32_t y) const
{
    // Both ranges are inclusive: with m_X0 = 10, a tile at x = 7 still shares row 10, while one at
    // x = 6 ends at row 9.
    return x <= m_X1 + 3 && x + 3 >= m_X0 && y <= m_Y1 + 3 && y + 3 >= m_Y0;
}

void spRoadSegment::Paint() const { WriteCode(g_RoadCode); }

void spRoadSegment::Unpaint() const { WriteCode(0); }

void spRoadSegment::WriteCode(std::uint16_t code) const
{
    if (!m_pGrid || !m_pGrid->IsValid())
        return;
    // Ends are tile corners, hence the + 3: x from 0 to 8 writes rows 0 to 11. Cells off the grid
    // are skipped one by one, so a road partly outside is still painted inside.
    for (std::int32_t x = m_X0; x <= m_X1 + 3; ++x) {
        if (x < 0 || x >= m_pGrid->GetRows())
            continue;
        for (std::int32_t y = m_Y0; y <= m_Y1 + 3; ++y)
            if (y >= 0 && y < m_pGrid->GetColumns()) {
                std::uint16_t& cell = m_pGrid->At(x, y);
                cell = spOccWithCode(cell, code);
            }
    }
}
