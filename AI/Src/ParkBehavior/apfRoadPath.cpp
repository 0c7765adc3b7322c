#include "AI/Src/ParkBehavior/apfRoadPath.h"

#include <algorithm>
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

// The order in which the heap gives its items: the shorter first, among
// items as short the entry queued first (as a scan of the queue in order
// for its nearest entry would).
template <typename Item>
bool TakenAfter(const Item& p, const Item& q)
{
    return p.m_Length > q.m_Length || (p.m_Length == q.m_Length && p.m_Entry > q.m_Entry);
}

// A road point's place in the table of queued points: its place and its
// station, mixed.
std::uint32_t HashRoadPoint(const spRoadJunction& j)
{
    std::uint64_t h =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(j.m_X)) << 32) | static_cast<std::uint32_t>(j.m_Y);
    h ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(j.m_pBuilding)) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 31;
    return static_cast<std::uint32_t>(h);
}

// The record's index in the segment's list, found among the junctions at
// its coordinate along the segment (the list is in decreasing order of it):
// the same road point, else the first junction at its place; -1 when none.
std::int32_t IndexOnSegment(const spRoadSegment& segment, const spRoadJunction& record)
{
    const spRoadJunctionList& list = segment.m_Junctions;
    const std::int32_t c = segment.AlongCoordinate(record);
    auto it = std::partition_point(list.begin(), list.end(),
                                   [&segment, c](const spRoadJunction& j) { return segment.AlongCoordinate(j) > c; });
    std::int32_t place = -1;
    for (; it != list.end() && segment.AlongCoordinate(*it) == c; ++it) {
        const auto at = static_cast<std::int32_t>(it - list.begin());
        if (IsSameRoadPoint(*it, record))
            return at;
        if (place < 0 && it->m_X == record.m_X && it->m_Y == record.m_Y)
            place = at;
    }
    return place;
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
    if (m_Slots.empty())
        return -1;
    const std::size_t mask = m_Slots.size() - 1;
    for (std::size_t i = HashRoadPoint(record) & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_Slots[i];
        if (slot.m_Stamp != m_Stamp)
            return -1;
        if (IsSameRoadPoint(m_Queue[static_cast<std::size_t>(slot.m_Entry)].m_Record, record))
            return slot.m_Entry;
    }
}

void apfRoadPath::FileQueued(std::int32_t entry)
{
    auto place = [this](std::int32_t k) {
        const std::size_t mask = m_Slots.size() - 1;
        std::size_t i = HashRoadPoint(m_Queue[static_cast<std::size_t>(k)].m_Record) & mask;
        while (m_Slots[i].m_Stamp == m_Stamp)
            i = (i + 1) & mask;
        m_Slots[i] = {m_Stamp, k};
        ++m_Filed;
    };
    // At most half the slots taken, so that a look-up meets a free slot
    // soon; past that the table doubles and every queued road point (all
    // but the start and the exit) is filed again.
    if (static_cast<std::size_t>(m_Filed + 1) * 2 > m_Slots.size()) {
        m_Slots.assign(std::max<std::size_t>(64, m_Slots.size() * 2), Slot{0, -1});
        m_Stamp = 1;
        m_Filed = 0;
        for (std::size_t k = 1; k < m_Queue.size(); ++k)
            if (static_cast<std::int32_t>(k) != m_ExitEntry)
                place(static_cast<std::int32_t>(k));
        return;
    }
    place(entry);
}

void apfRoadPath::Push(std::int32_t length, std::int32_t entry)
{
    m_Heap.push_back({length, entry});
    std::push_heap(m_Heap.begin(), m_Heap.end(), TakenAfter<HeapItem>);
}

void apfRoadPath::Shorten(std::int32_t at, std::int32_t parent, std::int32_t length, bool ridden)
{
    QueueEntry& e = m_Queue[static_cast<std::size_t>(at)];
    if (e.m_Done || length >= e.m_Length)
        return;
    e.m_Parent = parent;
    e.m_Length = length;
    e.m_Ridden = static_cast<std::uint8_t>(ridden ? 1 : 0);
    Push(length, at);
}

void apfRoadPath::Reach(const spRoadJunction& record, std::int32_t parent, std::int32_t length, bool ridden)
{
    const std::int32_t at = FindQueued(record);
    if (at >= 0) {
        Shorten(at, parent, length, ridden);
        return;
    }
    const auto entry = static_cast<std::int32_t>(m_Queue.size());
    m_Queue.push_back({record, parent, length, static_cast<std::uint8_t>(ridden ? 1 : 0), 0});
    FileQueued(entry);
    Push(length, entry);
}

void apfRoadPath::ReachExit(const spRoadJunction& exit, std::int32_t parent, std::int32_t length)
{
    if (m_ExitEntry >= 0) {
        Shorten(m_ExitEntry, parent, length, false);
        return;
    }
    m_ExitEntry = static_cast<std::int32_t>(m_Queue.size());
    m_Queue.push_back({exit, parent, length, 0, 0});
    Push(length, m_ExitEntry);
}

void apfRoadPath::ReachNeighbours(const spRoadSegment* segment, const spRoadJunction& record, std::int32_t parent,
                                  std::int32_t length)
{
    if (!segment)
        return;
    // The record itself in the segment's list; a crossing and a station may
    // share a place, and each has its own neighbours.
    const std::int32_t i = IndexOnSegment(*segment, record);
    if (i < 0)
        return;
    const spRoadJunctionList& list = segment->m_Junctions;
    for (const std::int32_t n : {i - 1, i + 1}) {
        if (n < 0 || static_cast<std::size_t>(n) >= list.size())
            continue;
        const spRoadJunction& next = list[static_cast<std::size_t>(n)];
        Reach(next, parent, length + Manhattan(record.m_X, record.m_Y, next.m_X, next.m_Y), false);
    }
}

std::int32_t apfRoadPath::Search(const spRoadJunction& entry, const Location& a, const spRoadJunction& exit,
                                 const Location& b, bool direct, spRoadJunctionList& route)
{
    m_Queue.clear();
    m_Heap.clear();
    m_Filed = 0;
    m_ExitEntry = -1;
    // A new stamp frees every slot of the table at once.
    if (++m_Stamp == 0) {
        for (Slot& slot : m_Slots)
            slot.m_Stamp = 0;
        m_Stamp = 1;
    }
    // The start point is the first entry, filed under no road point: the
    // walker goes from it to the junctions on either side of it, from the
    // one below first. The exit point is reached from the junctions on
    // either side of it, and straight from the start along one road.
    m_Queue.push_back({entry, -1, 0, 0, 0});
    Push(0, 0);
    const spRoadJunctionList& startList = a.m_pSegment->m_Junctions;
    const spRoadJunctionList& endList = b.m_pSegment->m_Junctions;
    const spRoadJunction* exitBelow = b.m_Below >= 0 ? &endList[static_cast<std::size_t>(b.m_Below)] : nullptr;
    const spRoadJunction* exitAbove = b.m_Above >= 0 ? &endList[static_cast<std::size_t>(b.m_Above)] : nullptr;
    // Shortest first: the walked length along the roads, a ride from station
    // to station costing nothing. Among entries as near, the first queued
    // goes first. An entry reached shorter is taken in turn again at its new
    // length; what the heap holds of it at the old one is stale. Entries
    // are appended while walking, so the queue is indexed, never iterated by
    // reference.
    while (!m_Heap.empty()) {
        std::pop_heap(m_Heap.begin(), m_Heap.end(), TakenAfter<HeapItem>);
        const HeapItem next = m_Heap.back();
        m_Heap.pop_back();
        const std::int32_t self = next.m_Entry;
        QueueEntry& taken = m_Queue[static_cast<std::size_t>(self)];
        if (taken.m_Done || taken.m_Length != next.m_Length)
            continue;
        taken.m_Done = 1;
        const spRoadJunction record = taken.m_Record;
        const std::int32_t length = taken.m_Length;
        const bool ridden = taken.m_Ridden != 0;
        if (self == m_ExitEntry) {
            // The junctions passed, between the start and the exit points.
            std::size_t count = 0;
            for (std::int32_t k = taken.m_Parent; k > 0; k = m_Queue[static_cast<std::size_t>(k)].m_Parent)
                ++count;
            const std::size_t base = route.size();
            route.resize(base + count);
            std::size_t w = base + count;
            for (std::int32_t k = taken.m_Parent; k > 0; k = m_Queue[static_cast<std::size_t>(k)].m_Parent)
                route[--w] = m_Queue[static_cast<std::size_t>(k)].m_Record;
            return length;
        }
        if (self == 0) {
            if (direct)
                ReachExit(exit, 0, Manhattan(entry.m_X, entry.m_Y, exit.m_X, exit.m_Y));
            for (const std::int32_t k : {a.m_Below, a.m_Above})
                if (k >= 0) {
                    const spRoadJunction& j = startList[static_cast<std::size_t>(k)];
                    Reach(j, 0, Manhattan(entry.m_X, entry.m_Y, j.m_X, j.m_Y), false);
                }
            continue;
        }
        if ((exitBelow && IsSameRoadPoint(record, *exitBelow)) || (exitAbove && IsSameRoadPoint(record, *exitAbove)))
            ReachExit(exit, self, length + Manhattan(record.m_X, record.m_Y, exit.m_X, exit.m_Y));
        if (!IsStation(record))
            ReachNeighbours(record.m_pOwner, record, self, length);
        else if (!ridden && IsStationUsable(record)) {
            // One ride at a time: a station reached by riding leads on along
            // its road only.
            for (const spRoadJunction& station : m_pNetwork->GetStations())
                if (station.m_pBuilding != record.m_pBuilding && IsStationUsable(station))
                    Reach(station, self, length, true);
        }
        ReachNeighbours(SecondSegment(record), record, self, length);
    }
    return -1;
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

    // Along one road with no metro to ride the walk is straight; else the
    // graph is searched from the entry point to the exit point.
    const bool sameRoad = a.m_pSegment == b.m_pSegment;
    m_Work.clear();
    std::int32_t walked;
    if (sameRoad && !HasRide())
        walked = Manhattan(entryX, entryY, exitX, exitY);
    else {
        walked = Search(entry, a, exit, b, sameRoad, m_Work);
        if (walked < 0)
            return -1;
    }
    if (hasEntry)
        route.push_back(entry);
    route.insert(route.end(), m_Work.begin(), m_Work.end());
    if (hasExit)
        route.push_back(exit);
    return ends + walked;
}
