#include "SIMU/Src/SimuPark/spRoadNetwork.h"

#include <algorithm>

#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuAttraction/stAttraction.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "core/krErrorRegistry.h"

namespace {

// More segments than a save can sensibly hold: 256 x 256 tiles.
constexpr std::int32_t kMaxSavedSegments = 65536;

struct SavedRoad {
    std::int32_t x0, y0, x1, y1;
};

} // namespace

spRoadNetwork::spRoadNetwork(const spBuildingList* buildings) : m_pBuildings(buildings) { m_Segments.reserve(256); }

spRoadNetwork::~spRoadNetwork()
{
    // The park frees its grid after the network: nothing is unpainted.
    for (spRoadSegment* s : m_Segments)
        s->m_Junctions.clear();
    for (spRoadSegment* s : m_Segments)
        Destroy(s, false);
    m_Segments.clear();
}

spRoadSegment* spRoadNetwork::AddRoad(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                      bool reconnect)
{
    spRoadSegment* s = Lay(x0, y0, x1, y1, true);
    if (s && reconnect)
        ReconnectAll();
    return s;
}

void spRoadNetwork::EndsAfterAdding(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                    spList<spRoadEnds>& out) const
{
    out.clear();
    spRoadNetwork scratch(nullptr);
    // The segments already met what they were laid against, as at a load.
    for (const spRoadSegment* s : m_Segments)
        scratch.Lay(s->m_X0, s->m_Y0, s->m_X1, s->m_Y1, false);
    scratch.AddRoad(x0, y0, x1, y1, false);
    out.reserve(scratch.m_Segments.size());
    for (const spRoadSegment* s : scratch.m_Segments)
        out.push_back({s->m_X0, s->m_Y0, s->m_X1, s->m_Y1});
}

spRoadSegment* spRoadNetwork::Lay(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, bool meet)
{
    auto* s = krNEW(krMEM_SLOT_DEFAULT, spRoadSegment, x0, y0, x1, y1, m_pGrid);
    if (!s)
        return nullptr;
    Merge(s);
    if (meet)
        Meet(s);
    Insert(s);
    s->Paint();
    return s;
}

void spRoadNetwork::Merge(spRoadSegment* s)
{
    for (std::size_t i = 0; i < m_Segments.size();) {
        spRoadSegment* q = m_Segments[i];
        bool absorb = false;
        if (s->m_AlongX) {
            if (q->m_X0 > s->m_X1 + 4)
                break;
            absorb = q->m_AlongX && q->m_Y0 == s->m_Y0 && q->m_X1 >= s->m_X0 - 4 && q->m_X0 <= s->m_X1 + 4;
            if (absorb) {
                s->m_X0 = std::min(s->m_X0, q->m_X0);
                s->m_X1 = std::max(s->m_X1, q->m_X1);
            }
        } else {
            if (q->m_X0 > s->m_X0)
                break;
            absorb = !q->m_AlongX && q->m_X0 == s->m_X0 && q->m_Y1 >= s->m_Y0 - 4 && q->m_Y0 <= s->m_Y1 + 4;
            if (absorb) {
                s->m_Y0 = std::min(s->m_Y0, q->m_Y0);
                s->m_Y1 = std::max(s->m_Y1, q->m_Y1);
            }
        }
        if (!absorb) {
            ++i;
            continue;
        }
        // The absorbed road's cells stay painted: the new one covers them.
        m_Segments.erase(m_Segments.begin() + static_cast<std::ptrdiff_t>(i));
        Destroy(q, true);
        ReconnectAll();
    }
}

void spRoadNetwork::Meet(spRoadSegment* s)
{
    bool restart = true;
    while (restart) {
        restart = false;
        for (std::size_t i = 0; i < m_Segments.size(); ++i) {
            spRoadSegment* q = m_Segments[i];
            bool changed = false;
            if (!s->m_AlongX) {
                if (q->m_X0 > s->m_X0 + 4)
                    break;
                if (!q->m_AlongX)
                    continue;
                if (q->m_X0 <= s->m_X0 && s->m_X0 <= q->m_X1) {
                    if (q->m_Y0 == s->m_Y1 + 4)
                        s->m_Y1 += 4;
                    if (q->m_Y0 == s->m_Y0 - 4)
                        s->m_Y0 -= 4;
                } else if (q->m_Y0 >= s->m_Y0 && q->m_Y0 <= s->m_Y1) {
                    if (q->m_X0 == s->m_X0 + 4) {
                        q->m_X0 -= 4;
                        changed = true;
                    } else if (q->m_X1 == s->m_X0 - 4) {
                        q->m_X1 += 4;
                        changed = true;
                    }
                }
            } else {
                if (q->m_X0 > s->m_X1 + 4)
                    break;
                if (q->m_AlongX || q->m_X0 < s->m_X0 - 4)
                    continue;
                if (s->m_X0 <= q->m_X0 && q->m_X0 <= s->m_X1) {
                    if (q->m_Y0 == s->m_Y0 + 4) {
                        q->m_Y0 -= 4;
                        changed = true;
                    } else if (q->m_Y1 == s->m_Y0 - 4) {
                        q->m_Y1 += 4;
                        changed = true;
                    }
                } else if (q->m_Y0 <= s->m_Y0 && s->m_Y0 <= q->m_Y1) {
                    if (q->m_X0 == s->m_X0 - 4)
                        s->m_X0 -= 4;
                    if (q->m_X0 == s->m_X1 + 4)
                        s->m_X1 += 4;
                }
            }
            if (changed) {
                // Lengthened, the road may now touch a piece on its own line
                // (a gap of one tile filled by a road across it): the two
                // are one road, merged as when laid so, and a load, which
                // merges them, gives back the network laid. Put back at its
                // sorted place, the road crosses what the absorbed piece
                // crossed.
                m_Segments.erase(m_Segments.begin() + static_cast<std::ptrdiff_t>(i));
                Merge(q);
                Insert(q);
                q->UpdateEndFlags();
                restart = true;
                break;
            }
        }
    }
}

void spRoadNetwork::Insert(spRoadSegment* s)
{
    std::size_t pos = m_Segments.size();
    if (!s->m_AlongX) {
        for (std::size_t i = 0; i < m_Segments.size(); ++i) {
            spRoadSegment* q = m_Segments[i];
            if (q->m_X0 > s->m_X0) {
                pos = i;
                break;
            }
            if (q->m_AlongX)
                q->Connect(s);
        }
    } else {
        bool found = false;
        for (std::size_t i = 0; i < m_Segments.size(); ++i) {
            spRoadSegment* q = m_Segments[i];
            if (q->m_X0 < s->m_X0)
                continue;
            if (!found && q->m_X0 > s->m_X0) {
                pos = i;
                found = true;
            }
            if (q->m_X0 > s->m_X1)
                break;
            if (!q->m_AlongX)
                q->Connect(s);
        }
    }
    m_Segments.insert(m_Segments.begin() + static_cast<std::ptrdiff_t>(pos), s);
}

void spRoadNetwork::Destroy(spRoadSegment* segment, bool repaintOthers)
{
    for (const spRoadJunction& j : segment->m_Junctions) {
        if (j.m_pBuilding || !j.m_pOther)
            continue;
        j.m_pOther->RemoveJunctionTo(segment);
        j.m_pOther->UpdateEndFlags();
        if (repaintOthers)
            j.m_pOther->Paint();
    }
    // Nothing may keep pointing at the deleted segment.
    auto forget = [segment](spRoadJunction& j) {
        if (j.m_pOther == segment)
            j.m_pOther = nullptr;
        if (j.m_pOwner == segment)
            j.m_pOwner = nullptr;
    };
    if (m_pBuildings)
        for (spBuilding* b : *m_pBuildings)
            if (b)
                forget(b->m_RoadJunction);
    for (spRoadJunction& j : m_Stations)
        forget(j);
    krDELETE(segment);
}

std::int32_t spRoadNetwork::RemoveSegment(spRoadSegment* segment, bool reconnect)
{
    auto it = std::find(m_Segments.begin(), m_Segments.end(), segment);
    if (!segment || it == m_Segments.end()) {
        krREPORT(krERR_WARNING, "spRoadNetwork::RemoveSegment: segment not in the network");
        return -1;
    }
    const auto index = static_cast<std::int32_t>(it - m_Segments.begin());
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    segment->GetBounds(x0, y0, x1, y1);
    segment->Unpaint();
    m_Segments.erase(it);
    Destroy(segment, true);
    // The gate stands over its road: where the road goes, the gate's ground
    // is its own again, as a park loaded without that road marks it.
    if (m_pBuildings)
        for (spBuilding* b : *m_pBuildings)
            if (b && b->GetCategory() == pwdBUILDING_ENTRANCE)
                b->RestoreFootprintCells(x0, y0, x1, y1);
    if (reconnect)
        ReconnectAll();
    return index;
}

spRoadSegment* spRoadNetwork::FindSegmentAt(std::int32_t x, std::int32_t y) const
{
    for (auto it = m_Segments.rbegin(); it != m_Segments.rend(); ++it)
        if ((*it)->OverlapsTile(x, y))
            return *it;
    return nullptr;
}

bool spRoadNetwork::StrictlyInside(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                   const spAttractionList& attractions)
{
    for (const stAttraction* a : attractions) {
        if (!a)
            continue;
        const std::int32_t bx0 = std::min(a->GetX1(), a->GetX2());
        const std::int32_t bx1 = std::max(a->GetX1(), a->GetX2());
        const std::int32_t by0 = std::min(a->GetY1(), a->GetY2());
        const std::int32_t by1 = std::max(a->GetY1(), a->GetY2());
        if (bx0 < x0 && by0 < y0 && x1 + 3 < bx1 && y1 + 3 < by1)
            return true;
    }
    return false;
}

std::int32_t spRoadNetwork::CheckArea(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
{
    if (!m_pGrid || !m_pGrid->IsValid())
        return spROAD_FREE;
    for (std::int32_t x = std::max(x0, 0); x <= x1 + 3 && x < m_pGrid->GetRows(); ++x)
        for (std::int32_t y = std::max(y0, 0); y <= y1 + 3 && y < m_pGrid->GetColumns(); ++y) {
            const std::uint16_t code = spOccCode(m_pGrid->At(x, y));
            if (code != spOCC_FREE && code != g_RoadCode && !UnderEntrance(x, y))
                return spROAD_OCCUPIED;
        }
    return spROAD_FREE;
}

bool spRoadNetwork::UnderEntrance(std::int32_t x, std::int32_t y) const
{
    if (m_pBuildings)
        for (const spBuilding* b : *m_pBuildings)
            if (b && b->GetCategory() == pwdBUILDING_ENTRANCE && x >= b->m_MinX && x <= b->m_MaxX && y >= b->m_MinY &&
                y <= b->m_MaxY)
                return true;
    return false;
}

std::int32_t spRoadNetwork::CheckRoadTile(std::int32_t x, std::int32_t y, const spAttractionList& attractions) const
{
    if (StrictlyInside(x, y, x, y, attractions))
        return spROAD_IN_ATTRACTION;
    return CheckArea(x, y, x, y);
}

std::int32_t spRoadNetwork::CheckRoadEnd(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                         const spAttractionList& attractions) const
{
    if (StrictlyInside(x0, y0, x1, y1, attractions))
        return spROAD_IN_ATTRACTION;
    if (x0 == x1 && y0 == y1)
        return spROAD_SINGLE_TILE;
    return CheckArea(x0, y0, x1, y1);
}

void spRoadNetwork::ConnectBuilding(spBuilding* building)
{
    if (!building)
        return;
    building->m_RoadConnected = 0;
    // A station is joined to the road by one junction at most: the one of
    // its last connection goes before a new one is looked for.
    spBuilding* link = building->m_RoadJunction.m_pBuilding;
    if (link)
        DropStationJunctions(link);
    if (!m_pGrid || !m_pGrid->IsValid())
        return;
    auto onRoad = [this](std::int32_t x, std::int32_t y) {
        return m_pGrid->IsInside(x, y) && spOccCode(m_pGrid->At(x, y)) == g_RoadCode;
    };
    if (!onRoad(building->m_Access1X, building->m_Access1Y) || !onRoad(building->m_Access2X, building->m_Access2Y))
        return;
    spRoadSegment* segment = nullptr;
    for (spRoadSegment* s : m_Segments)
        if (s->ContainsCell(building->m_Access1X, building->m_Access1Y)) {
            segment = s;
            break;
        }
    // Road cells without a segment (painted by something else): no road to
    // join.
    if (!segment)
        return;
    std::int32_t tileX = building->m_Access1X;
    std::int32_t tileY = building->m_Access1Y;
    // A station's junction is its first access point, where its riders board:
    // a cell of the road in every rotation, also where the road meets the
    // station's front end-on. Another building turned twice or three times
    // has its junction three cells back, where that is still on the road it
    // joins; where the road ends before (its door in the road's first row or
    // column), the junction is its first access point too, so that those
    // who walk there never step off the road.
    if (!link && building->m_Rotation == 2 && segment->ContainsCell(tileX - 3, tileY))
        tileX -= 3;
    else if (!link && building->m_Rotation == 3 && segment->ContainsCell(tileX, tileY - 3))
        tileY -= 3;
    building->m_RoadConnected = 1;
    building->m_RoadJunction = {tileX, tileY, link, segment, segment};
    if (!link)
        return;
    segment->AddJunction({tileX, tileY, link, nullptr, segment});
    segment->UpdateEndFlags();
    for (spRoadJunction& j : m_Stations)
        if (j.m_pBuilding == link) {
            j = building->m_RoadJunction;
            break;
        }
}

void spRoadNetwork::AddStation(spBuilding* station)
{
    if (!station)
        return;
    spRoadJunction record = station->m_RoadJunction;
    record.m_pBuilding = station;
    m_Stations.push_back(record);
    if (station->m_RoadConnected && record.m_pOwner) {
        record.m_pOwner->AddJunction({record.m_X, record.m_Y, station, nullptr, record.m_pOwner});
        record.m_pOwner->UpdateEndFlags();
    }
}

void spRoadNetwork::RemoveStation(spBuilding* station)
{
    if (!station)
        return;
    // The station is about to be freed: no segment and no entry of the
    // stations may name it afterwards, whatever junctions its connections
    // left.
    DropStationJunctions(station);
    m_Stations.erase(std::remove_if(m_Stations.begin(), m_Stations.end(),
                                    [station](const spRoadJunction& j) { return j.m_pBuilding == station; }),
                     m_Stations.end());
}

void spRoadNetwork::DropStationJunctions(const spBuilding* station)
{
    for (spRoadSegment* s : m_Segments)
        if (s->RemoveJunctionOf(station))
            s->UpdateEndFlags();
}

void spRoadNetwork::Clear(bool reconnect)
{
    // Unpainting keeps the grid honest: no road cell is left without a
    // segment behind it.
    for (spRoadSegment* s : m_Segments)
        s->Unpaint();
    for (spRoadSegment* s : m_Segments)
        s->m_Junctions.clear();
    for (spRoadSegment* s : m_Segments)
        Destroy(s, false);
    m_Segments.clear();
    if (reconnect)
        ReconnectAll();
}

void spRoadNetwork::ReconnectAll()
{
    if (!m_pBuildings)
        return;
    for (spBuilding* b : *m_pBuildings)
        ConnectBuilding(b);
}

bool spRoadNetwork::Load(krStream& stream)
{
    saStreamReader in(stream);
    std::int32_t count = 0;
    if (!in.Read(count)) {
        krREPORT(krERR_WARNING, "spRoadNetwork::Load: road block missing");
        return false;
    }
    if (count < 0 || count > kMaxSavedSegments) {
        krREPORT(krERR_WARNING, "spRoadNetwork::Load: road count %d refused", count);
        return false;
    }
    spList<SavedRoad> roads;
    for (std::int32_t i = 0; i < count; ++i) {
        SavedRoad r{};
        in.Read(r.x0);
        in.Read(r.y0);
        in.Read(r.x1);
        in.Read(r.y1);
        if (in.IsFailed()) {
            krREPORT(krERR_WARNING, "spRoadNetwork::Load: road block ends after %d of %d roads", i, count);
            return false;
        }
        roads.push_back(r);
    }
    const std::int32_t rows = m_pGrid && m_pGrid->IsValid() ? m_pGrid->GetRows() : spOccupationGrid::kParkSize;
    const std::int32_t columns = m_pGrid && m_pGrid->IsValid() ? m_pGrid->GetColumns() : spOccupationGrid::kParkSize;
    // A road off the island refuses the save, as every position of a save
    // off the island's grid does (a road is four cells wide: its last cells
    // lie three past its end), before any road is laid. One that is not a
    // straight run from its start to its end is dropped.
    for (const SavedRoad& r : roads) {
        const bool onIsland = spOccupationGrid::IsIslandCell(r.x0, r.y0) &&
                              spOccupationGrid::IsIslandCell(std::int64_t{r.x1} + 3, std::int64_t{r.y1} + 3);
        const bool inside = r.x0 >= 0 && r.y0 >= 0 && r.x1 <= rows - 4 && r.y1 <= columns - 4;
        if (!onIsland || !inside) {
            krREPORT(krERR_WARNING, "spRoadNetwork::Load: road (%d, %d)-(%d, %d) is not on the island", r.x0, r.y0,
                     r.x1, r.y1);
            return false;
        }
    }
    for (const SavedRoad& r : roads) {
        const bool ordered = r.x0 <= r.x1 && r.y0 <= r.y1;
        const bool straight = r.x0 == r.x1 || r.y0 == r.y1;
        if (!ordered || !straight) {
            krREPORT(krERR_WARNING, "spRoadNetwork::Load: road (%d, %d)-(%d, %d) refused", r.x0, r.y0, r.x1, r.y1);
            continue;
        }
        // A saved road already met the roads it was laid against: met
        // again, a road that ends on one road beside a parallel one would
        // grow onto the parallel one, and the park would load with roads
        // its player never laid.
        Lay(r.x0, r.y0, r.x1, r.y1, false);
    }
    ReconnectAll();
    return true;
}

bool spRoadNetwork::Save(krStream& stream) const
{
    saStreamWriter out(stream);
    out.Write(static_cast<std::int32_t>(m_Segments.size()));
    for (const spRoadSegment* s : m_Segments) {
        out.Write(s->m_X0);
        out.Write(s->m_Y0);
        out.Write(s->m_X1);
        out.Write(s->m_Y1);
    }
    return !out.IsFailed();
}
