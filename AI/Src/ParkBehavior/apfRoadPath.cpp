#include "AI/Src/ParkBehavior/apfRoadPath.h"

#include <cstdlib>

#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"

namespace {

std::int32_t Manhattan(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    return std::abs(x1 - x0) + std::abs(y1 - y0);
}

bool IsStation(const spRoadJunction& j) { return j.m_pBuilding != nullptr; }

// One point of the route graph: a crossing and a station's junction may
// share a place, and each is a point of its own.
bool IsSameRoadPoint(const spRoadJunction& p, const spRoadJunction& q)
{
    return p.m_X == q.m_X && p.m_Y == q.m_Y && p.m_pBuilding == q.m_pBuilding;
}

// A station's record holds its segment twice: the second segment of a
// station record without a crossing is the segment it lies on, so that the
// walk goes on along the road past the station.
const spRoadSegment* SecondSegment(const spRoadJunction& j)
{
    if (j.m_pOther)
        return j.m_pOther;
    return IsStation(j) ? j.m_pOwner : nullptr;
}

// The segment whose cells hold the cell, the last one in list order where
// roads cross. The network's own lookup takes the 4 x 4 tile at the cell,
// which reaches three cells west and north of a road: a walker starting
// there would count as on the road and walk straight across the grass to
// it.
spRoadSegment* SegmentHolding(const spRoadNetwork& network, std::int32_t x, std::int32_t y)
{
    const auto& segments = network.GetSegments();
    for (auto it = segments.rbegin(); it != segments.rend(); ++it)
        if ((*it)->ContainsCell(x, y))
            return *it;
    return nullptr;
}

} // namespace

bool apfRoadPath::IsStationOpen(const spBuilding* station) { return station && station->m_State == spBUILDING_NOMINAL; }

bool apfRoadPath::NearestRoadPoint(std::int32_t x, std::int32_t y, std::int32_t& outX, std::int32_t& outY) const
{
    outX = -1;
    outY = -1;
    if (!m_pNetwork)
        return false;
    bool found = false;
    std::int32_t best = 0;
    for (const spRoadSegment* s : m_pNetwork->GetSegments()) {
        std::int32_t d, px, py;
        if (s->m_Y0 == s->m_Y1) {
            d = std::abs(y - s->m_Y0);
            if (x < s->m_X0) {
                d += s->m_X0 - x;
                px = s->m_X0;
                py = s->m_Y0;
            } else if (x > s->m_X1) {
                d += x - s->m_X1;
                px = s->m_X1;
                py = s->m_Y1;
            } else {
                px = x;
                py = s->m_Y0;
            }
        } else {
            d = std::abs(x - s->m_X0);
            if (y < s->m_Y0) {
                d += s->m_Y0 - y;
                px = s->m_X0;
                py = s->m_Y0;
            } else if (y > s->m_Y1) {
                d += y - s->m_Y1;
                px = s->m_X1;
                py = s->m_Y1;
            } else {
                px = s->m_X0;
                py = y;
            }
        }
        if (!found || d < best) {
            found = true;
            best = d;
            outX = px;
            outY = py;
        }
    }
    return found;
}

apfRoadPath::Location apfRoadPath::LocateOnRoad(std::int32_t x, std::int32_t y) const
{
    Location loc;
    if (!m_pNetwork)
        return loc;
    loc.m_pSegment = SegmentHolding(*m_pNetwork, x, y);
    if (!loc.m_pSegment)
        return loc;
    const bool alongY = loc.m_pSegment->m_X0 == loc.m_pSegment->m_X1;
    const std::int32_t p = alongY ? y : x;
    std::int32_t belowC = 0, aboveC = 0;
    const spRoadJunctionList& list = loc.m_pSegment->m_Junctions;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::int32_t c = alongY ? list[i].m_Y : list[i].m_X;
        if (c <= p && (loc.m_Below < 0 || c >= belowC)) {
            loc.m_Below = static_cast<std::int32_t>(i);
            belowC = c;
        }
        if (c >= p && (loc.m_Above < 0 || c <= aboveC)) {
            loc.m_Above = static_cast<std::int32_t>(i);
            aboveC = c;
        }
    }
    return loc;
}

bool apfRoadPath::IsStationUsable(const spRoadJunction& station)
{
    // Only a station joined to a road can be ridden to: its record names the
    // segment its junction stands on.
    return IsStationOpen(station.m_pBuilding) && station.m_pBuilding->m_RoadConnected && station.m_pOwner;
}

std::int32_t apfRoadPath::FindQueued(const spRoadJunction& record) const
{
    for (std::size_t i = 0; i < m_Queue.size(); ++i)
        if (IsSameRoadPoint(m_Queue[i].m_Record, record))
            return static_cast<std::int32_t>(i);
    return -1;
}

void apfRoadPath::Reach(const spRoadJunction& record, std::int32_t parent, std::int32_t length, bool ridden)
{
    const std::int32_t at = FindQueued(record);
    if (at < 0) {
        m_Queue.push_back({record, parent, length, static_cast<std::uint8_t>(ridden ? 1 : 0), 0});
        return;
    }
    QueueEntry& e = m_Queue[static_cast<std::size_t>(at)];
    if (!e.m_Done && length < e.m_Length) {
        e.m_Parent = parent;
        e.m_Length = length;
        e.m_Ridden = static_cast<std::uint8_t>(ridden ? 1 : 0);
    }
}

void apfRoadPath::ReachNeighbours(const spRoadSegment* segment, const spRoadJunction& record, std::int32_t parent,
                                  std::int32_t length)
{
    if (!segment)
        return;
    const spRoadJunctionList& list = segment->m_Junctions;
    // The record itself in the segment's list; a crossing and a station may
    // share a place, and each has its own neighbours.
    std::int32_t i = -1;
    for (std::size_t k = 0; k < list.size() && i < 0; ++k)
        if (IsSameRoadPoint(list[k], record))
            i = static_cast<std::int32_t>(k);
    if (i < 0)
        i = segment->JunctionIndex(record.m_X, record.m_Y);
    if (i < 0)
        return;
    for (const std::int32_t n : {i - 1, i + 1}) {
        if (n < 0 || static_cast<std::size_t>(n) >= list.size())
            continue;
        const spRoadJunction& next = list[static_cast<std::size_t>(n)];
        Reach(next, parent, length + Manhattan(record.m_X, record.m_Y, next.m_X, next.m_Y), false);
    }
}

std::int32_t apfRoadPath::SearchGraph(const spRoadSegment* segA, std::int32_t a, const spRoadSegment* segB,
                                      std::int32_t b, spRoadJunctionList& route)
{
    if (!segA || !segB || a < 0 || b < 0 || static_cast<std::size_t>(a) >= segA->m_Junctions.size() ||
        static_cast<std::size_t>(b) >= segB->m_Junctions.size())
        return -1;
    const spRoadJunction& target = segB->m_Junctions[static_cast<std::size_t>(b)];
    m_Queue.clear();
    m_Queue.push_back({segA->m_Junctions[static_cast<std::size_t>(a)], -1, 0, 0, 0});
    // Shortest first: the walked length along the roads, a ride from station
    // to station costing nothing. Among records as near, the first reached
    // goes first. Entries are appended while walking, so the queue is
    // indexed, never iterated by reference.
    for (;;) {
        std::int32_t self = -1;
        for (std::size_t k = 0; k < m_Queue.size(); ++k)
            if (!m_Queue[k].m_Done &&
                (self < 0 || m_Queue[k].m_Length < m_Queue[static_cast<std::size_t>(self)].m_Length))
                self = static_cast<std::int32_t>(k);
        if (self < 0)
            return -1;
        m_Queue[static_cast<std::size_t>(self)].m_Done = 1;
        const spRoadJunction record = m_Queue[static_cast<std::size_t>(self)].m_Record;
        const std::int32_t length = m_Queue[static_cast<std::size_t>(self)].m_Length;
        if (record.m_X == target.m_X && record.m_Y == target.m_Y) {
            std::size_t count = 0;
            for (std::int32_t k = self; k >= 0; k = m_Queue[static_cast<std::size_t>(k)].m_Parent)
                ++count;
            const std::size_t base = route.size();
            route.resize(base + count);
            std::size_t w = base + count;
            for (std::int32_t k = self; k >= 0; k = m_Queue[static_cast<std::size_t>(k)].m_Parent)
                route[--w] = m_Queue[static_cast<std::size_t>(k)].m_Record;
            return length;
        }
        if (!IsStation(record))
            ReachNeighbours(record.m_pOwner, record, self, length);
        else if (!m_Queue[static_cast<std::size_t>(self)].m_Ridden && IsStationUsable(record)) {
            // One ride at a time: a station reached by riding leads on along
            // its road only.
            for (const spRoadJunction& station : m_pNetwork->GetStations())
                if (station.m_pBuilding != record.m_pBuilding && IsStationUsable(station))
                    Reach(station, self, length, true);
        }
        ReachNeighbours(SecondSegment(record), record, self, length);
    }
}

bool apfRoadPath::HasRide() const
{
    int usable = 0;
    for (const spRoadJunction& station : m_pNetwork->GetStations())
        usable += IsStationUsable(station) ? 1 : 0;
    return usable >= 2;
}

std::int32_t apfRoadPath::FindRoute(std::int32_t startX, std::int32_t startY, std::int32_t endX, std::int32_t endY,
                                    spRoadJunctionList& route)
{
    if (!m_pNetwork)
        return -1;
    std::int32_t entryX = startX, entryY = startY;
    Location a = LocateOnRoad(startX, startY);
    const bool hasEntry = a.m_pSegment == nullptr;
    if (hasEntry) {
        if (!NearestRoadPoint(startX, startY, entryX, entryY))
            return -1;
        a = LocateOnRoad(entryX, entryY);
    }
    std::int32_t exitX = endX, exitY = endY;
    Location b = LocateOnRoad(endX, endY);
    const bool hasExit = b.m_pSegment == nullptr;
    if (hasExit) {
        if (!NearestRoadPoint(endX, endY, exitX, exitY))
            return -1;
        b = LocateOnRoad(exitX, exitY);
    }
    if (!a.m_pSegment || !b.m_pSegment)
        return -1;
    const spRoadJunction entry{entryX, entryY, nullptr, nullptr, nullptr};
    const spRoadJunction exit{exitX, exitY, nullptr, nullptr, nullptr};
    const std::int32_t ends = Manhattan(startX, startY, entryX, entryY) + Manhattan(exitX, exitY, endX, endY);

    // Along one road the walk is straight, unless the metro makes it
    // shorter.
    const bool sameRoad = a.m_pSegment == b.m_pSegment;
    const std::int32_t straight = ends + Manhattan(entryX, entryY, exitX, exitY);
    std::int32_t searched = -1;
    const std::int32_t from = a.m_Below >= 0 ? a.m_Below : a.m_Above;
    const std::int32_t to = b.m_Below >= 0 ? b.m_Below : b.m_Above;
    if ((!sameRoad || HasRide()) && from >= 0 && to >= 0) {
        m_Work.clear();
        searched = SearchGraph(a.m_pSegment, from, b.m_pSegment, to, m_Work);
    }
    if (searched < 0 && !sameRoad)
        return -1;

    if (searched >= 0) {
        // The walker never doubles back along its own segment: a route that
        // leaves through the far junction skips the near one, at both ends.
        auto samePlace = [](const spRoadJunction& p, const spRoadJunction& q) {
            return p.m_X == q.m_X && p.m_Y == q.m_Y;
        };
        if (m_Work.size() > 1 && to == b.m_Below && b.m_Above >= 0 &&
            samePlace(m_Work[m_Work.size() - 2], b.m_pSegment->m_Junctions[static_cast<std::size_t>(b.m_Above)]))
            m_Work.pop_back();
        if (m_Work.size() > 1 && from == a.m_Below && a.m_Above >= 0 &&
            samePlace(m_Work[1], a.m_pSegment->m_Junctions[static_cast<std::size_t>(a.m_Above)]))
            m_Work.erase(m_Work.begin());
        const spRoadJunction& first = m_Work.front();
        const spRoadJunction& last = m_Work.back();
        const std::int32_t graph = ends + searched + Manhattan(entryX, entryY, first.m_X, first.m_Y) +
                                   Manhattan(last.m_X, last.m_Y, exitX, exitY);
        if (!sameRoad || graph < straight) {
            if (hasEntry)
                route.push_back(entry);
            route.insert(route.end(), m_Work.begin(), m_Work.end());
            if (hasExit)
                route.push_back(exit);
            return graph;
        }
    }
    if (hasEntry)
        route.push_back(entry);
    if (hasExit)
        route.push_back(exit);
    return straight;
}
