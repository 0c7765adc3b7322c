// The road route search of visitors and employees on square grids of roads
// with 16 x 16, 32 x 32, 64 x 64 and 128 x 128 crossings (256 to 16,384),
// roads eight cells apart, and 32 open stations beside the roads at seeded
// places. Each iteration is one search between two seeded cells of the grid
// (on a road or beside one), cycling through 32 of them, so each row's time
// is the cost of one search.
//
// The row "port" is the search of the game (apfRoadPath), which takes the
// nearest open entry from a binary heap and finds a queued road point
// through a hash table; the row "baseline" is the same search over the same
// graph with both done by a linear scan of the open queue, as the search
// did before. The two give the same routes: every query is compared, length
// and waypoints, before the timing, and a difference stops the case. The
// table at the end gives the ratio of the two; the growth from 1,024 to
// 16,384 crossings is the ratio of a row's two times.
//
//   build/bench/bench/apfRoadPathBench
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AI/Src/ParkBehavior/apfRoadPath.h"
#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "BenchBaseline.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"

namespace {

constexpr std::int32_t kSpacing = 8; // cells from one road to the next
constexpr int kStations = 32;
constexpr int kQueries = 32;

std::int32_t Manhattan(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    return std::abs(x1 - x0) + std::abs(y1 - y0);
}

bool IsStation(const spRoadJunction& j) { return j.m_pBuilding != nullptr; }

bool IsSameRoadPoint(const spRoadJunction& p, const spRoadJunction& q)
{
    return p.m_X == q.m_X && p.m_Y == q.m_Y && p.m_pBuilding == q.m_pBuilding;
}

const spRoadSegment* SecondSegment(const spRoadJunction& j)
{
    if (j.m_pOther)
        return j.m_pOther;
    return IsStation(j) ? j.m_pOwner : nullptr;
}

// The game's search with its open queue scanned linearly: for the nearest
// entry (the first queued among as near) and for a road point already
// queued, and a record's place along a segment found by walking the
// segment's list. The graph, the order of the steps and so the routes are
// the game's.
class LinearRoadPath {
public:
    explicit LinearRoadPath(const spRoadNetwork* network) : m_pNetwork(network), m_Locator(network) {}

    std::int32_t FindRoute(std::int32_t startX, std::int32_t startY, std::int32_t endX, std::int32_t endY,
                           spRoadJunctionList& route)
    {
        std::int32_t entryX = startX, entryY = startY;
        apfRoadPath::Location a = m_Locator.LocateOnRoad(startX, startY);
        const bool hasEntry = a.m_pSegment == nullptr;
        if (hasEntry) {
            if (!m_Locator.NearestRoadPoint(startX, startY, entryX, entryY))
                return -1;
            a = m_Locator.LocateOnRoad(entryX, entryY);
        }
        std::int32_t exitX = endX, exitY = endY;
        apfRoadPath::Location b = m_Locator.LocateOnRoad(endX, endY);
        const bool hasExit = b.m_pSegment == nullptr;
        if (hasExit) {
            if (!m_Locator.NearestRoadPoint(endX, endY, exitX, exitY))
                return -1;
            b = m_Locator.LocateOnRoad(exitX, exitY);
        }
        if (!a.m_pSegment || !b.m_pSegment)
            return -1;
        const spRoadJunction entry{entryX, entryY, nullptr, nullptr, nullptr};
        const spRoadJunction exit{exitX, exitY, nullptr, nullptr, nullptr};
        const std::int32_t ends = Manhattan(startX, startY, entryX, entryY) + Manhattan(exitX, exitY, endX, endY);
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

private:
    struct Entry {
        spRoadJunction m_Record;
        std::int32_t m_Parent;
        std::int32_t m_Length;
        bool m_Ridden;
        bool m_Done;
    };

    bool HasRide() const
    {
        int usable = 0;
        for (const spRoadJunction& station : m_pNetwork->GetStations())
            usable += apfRoadPath::IsStationUsable(station) ? 1 : 0;
        return usable >= 2;
    }
    std::int32_t FindQueued(const spRoadJunction& record) const
    {
        for (std::size_t i = 1; i < m_Queue.size(); ++i)
            if (static_cast<std::int32_t>(i) != m_ExitEntry && IsSameRoadPoint(m_Queue[i].m_Record, record))
                return static_cast<std::int32_t>(i);
        return -1;
    }
    void Shorten(std::int32_t at, std::int32_t parent, std::int32_t length, bool ridden)
    {
        Entry& e = m_Queue[static_cast<std::size_t>(at)];
        if (!e.m_Done && length < e.m_Length) {
            e.m_Parent = parent;
            e.m_Length = length;
            e.m_Ridden = ridden;
        }
    }
    void Reach(const spRoadJunction& record, std::int32_t parent, std::int32_t length, bool ridden)
    {
        const std::int32_t at = FindQueued(record);
        if (at < 0)
            m_Queue.push_back({record, parent, length, ridden, false});
        else
            Shorten(at, parent, length, ridden);
    }
    void ReachExit(const spRoadJunction& exit, std::int32_t parent, std::int32_t length)
    {
        if (m_ExitEntry >= 0) {
            Shorten(m_ExitEntry, parent, length, false);
            return;
        }
        m_ExitEntry = static_cast<std::int32_t>(m_Queue.size());
        m_Queue.push_back({exit, parent, length, false, false});
    }
    void ReachNeighbours(const spRoadSegment* segment, const spRoadJunction& record, std::int32_t parent,
                         std::int32_t length)
    {
        if (!segment)
            return;
        const spRoadJunctionList& list = segment->m_Junctions;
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
    std::int32_t Search(const spRoadJunction& entry, const apfRoadPath::Location& a, const spRoadJunction& exit,
                        const apfRoadPath::Location& b, bool direct, spRoadJunctionList& route)
    {
        m_Queue.clear();
        m_ExitEntry = -1;
        m_Queue.push_back({entry, -1, 0, false, false});
        const spRoadJunctionList& startList = a.m_pSegment->m_Junctions;
        const spRoadJunctionList& endList = b.m_pSegment->m_Junctions;
        const spRoadJunction* exitBelow = b.m_Below >= 0 ? &endList[static_cast<std::size_t>(b.m_Below)] : nullptr;
        const spRoadJunction* exitAbove = b.m_Above >= 0 ? &endList[static_cast<std::size_t>(b.m_Above)] : nullptr;
        for (;;) {
            std::int32_t self = -1;
            for (std::size_t k = 0; k < m_Queue.size(); ++k)
                if (!m_Queue[k].m_Done &&
                    (self < 0 || m_Queue[k].m_Length < m_Queue[static_cast<std::size_t>(self)].m_Length))
                    self = static_cast<std::int32_t>(k);
            if (self < 0)
                return -1;
            Entry& taken = m_Queue[static_cast<std::size_t>(self)];
            taken.m_Done = true;
            const spRoadJunction record = taken.m_Record;
            const std::int32_t length = taken.m_Length;
            const bool ridden = taken.m_Ridden;
            if (self == m_ExitEntry) {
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
            if ((exitBelow && IsSameRoadPoint(record, *exitBelow)) ||
                (exitAbove && IsSameRoadPoint(record, *exitAbove)))
                ReachExit(exit, self, length + Manhattan(record.m_X, record.m_Y, exit.m_X, exit.m_Y));
            if (!IsStation(record))
                ReachNeighbours(record.m_pOwner, record, self, length);
            else if (!ridden && apfRoadPath::IsStationUsable(record)) {
                for (const spRoadJunction& station : m_pNetwork->GetStations())
                    if (station.m_pBuilding != record.m_pBuilding && apfRoadPath::IsStationUsable(station))
                        Reach(station, self, length, true);
            }
            ReachNeighbours(SecondSegment(record), record, self, length);
        }
    }

    const spRoadNetwork* m_pNetwork;
    apfRoadPath m_Locator; // attaches the ends to the road
    std::vector<Entry> m_Queue;
    std::int32_t m_ExitEntry = -1;
    spRoadJunctionList m_Work;
};

// side x side roads each way, crossing in side * side junctions, and the
// stations; the queries' two cells each.
struct RoadGrid {
    explicit RoadGrid(std::int32_t side)
    {
        saIDProvider::Create();
        m_Net.SetOccupationGrid(&m_Grid);
        const std::int32_t far = (side - 1) * kSpacing;
        for (std::int32_t i = 0; i < side; ++i) {
            m_Net.AddRoad(0, i * kSpacing, far, i * kSpacing, false);
            m_Net.AddRoad(i * kSpacing, 0, i * kSpacing, far, false);
        }
        for (const spRoadSegment* s : m_Net.GetSegments())
            for (const spRoadJunction& j : s->m_Junctions)
                m_Crossings += j.m_pOther ? 1 : 0;
        m_Crossings /= 2;
        // A 2 x 2 station in the block north of a road along x, between two
        // roads along y: both its access points on the road.
        m_Record.m_Width = 2;
        m_Record.m_Depth = 2;
        m_Record.m_Category = pwdBUILDING_STATION;
        m_Record.m_Access1X = 0.0f;
        m_Record.m_Access1Y = 2.0f;
        m_Record.m_Access2X = 1.0f;
        m_Record.m_Access2Y = 2.0f;
        std::mt19937 random(20261217u + static_cast<std::uint32_t>(side));
        std::set<std::pair<std::int32_t, std::int32_t>> taken;
        while (static_cast<int>(m_Buildings.size()) < kStations) {
            const std::int32_t bx = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(side - 1));
            const std::int32_t by = 1 + static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(side - 1));
            if (!taken.insert({bx, by}).second)
                continue;
            spBuilding* b = spBuilding::Create(bx * kSpacing + 5, by * kSpacing - 2, 0, &m_Record, &m_Grid, nullptr,
                                               nullptr, nullptr, 0);
            b->m_State = spBUILDING_NOMINAL;
            m_Buildings.push_back(b);
            m_Net.AddStation(b);
            m_Net.ConnectBuilding(b);
        }
        const std::int32_t cells = far + 4;
        for (int q = 0; q < kQueries; ++q) {
            std::array<std::int32_t, 4> query{};
            for (std::int32_t& c : query)
                c = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(cells));
            m_Queries.push_back(query);
        }
        m_Same = Compare();
    }
    ~RoadGrid()
    {
        m_Net.Clear(false);
        for (spBuilding* b : m_Buildings)
            krDELETE(b);
        saIDProvider::Destroy();
    }
    RoadGrid(const RoadGrid&) = delete;
    RoadGrid& operator=(const RoadGrid&) = delete;

    // Both searches find every query's route, of the same length through the
    // same points, and the stations are joined.
    std::string Compare()
    {
        for (const spBuilding* b : m_Buildings)
            if (!b->m_RoadConnected)
                return "a station is off the road";
        apfRoadPath heap(&m_Net);
        LinearRoadPath linear(&m_Net);
        for (const auto& q : m_Queries) {
            spRoadJunctionList p, l;
            const std::int32_t pl = heap.FindRoute(q[0], q[1], q[2], q[3], p);
            const std::int32_t ll = linear.FindRoute(q[0], q[1], q[2], q[3], l);
            bool same = pl == ll && pl >= 0 && p.size() == l.size();
            for (std::size_t i = 0; same && i < p.size(); ++i)
                same = IsSameRoadPoint(p[i], l[i]);
            if (!same)
                return "the searches differ from (" + std::to_string(q[0]) + ", " + std::to_string(q[1]) + ") to (" +
                       std::to_string(q[2]) + ", " + std::to_string(q[3]) + "): " + std::to_string(pl) + " and " +
                       std::to_string(ll);
            m_Waypoints += static_cast<double>(p.size());
            m_Length += pl;
        }
        return "";
    }

    spOccupationGrid m_Grid{spOccupationGrid::kParkSize, spOccupationGrid::kParkSize, 1.0f};
    spBuildingList m_Buildings;
    pwdBuildingData m_Record;
    spRoadNetwork m_Net{&m_Buildings};
    std::vector<std::array<std::int32_t, 4>> m_Queries;
    std::int32_t m_Crossings = 0;
    double m_Waypoints = 0.0;
    double m_Length = 0.0;
    std::string m_Same;
};

// One grid at a time, of side x side roads: the last one asked for.
RoadGrid& TheGrid(std::int32_t side)
{
    static std::unique_ptr<RoadGrid> grid;
    static std::int32_t built = 0;
    if (built != side) {
        grid.reset();
        grid = std::make_unique<RoadGrid>(side);
        built = side;
    }
    return *grid;
}

template <typename Path>
void BM_RoadRoute(benchmark::State& state)
{
    std::int32_t side = 1;
    while ((side + 1) * (side + 1) <= state.range(0))
        ++side;
    RoadGrid& grid = TheGrid(side);
    if (!grid.m_Same.empty()) {
        state.SkipWithError(grid.m_Same.c_str());
        return;
    }
    Path path(&grid.m_Net);
    spRoadJunctionList route;
    std::size_t q = 0;
    for (auto _ : state) {
        const auto& query = grid.m_Queries[q];
        q = (q + 1) % grid.m_Queries.size();
        route.clear();
        benchmark::DoNotOptimize(path.FindRoute(query[0], query[1], query[2], query[3], route));
        benchmark::ClobberMemory();
    }
    state.counters["crossings"] = grid.m_Crossings;
    state.counters["waypoints"] = grid.m_Waypoints / kQueries;
    state.counters["length"] = grid.m_Length / kQueries;
}

} // namespace

int main(int argc, char** argv)
{
    // Each case goes through its 32 queries the same number of times, the
    // more the smaller the grid; both rows of a size alike.
    for (const std::int32_t side : {16, 32, 64, 128}) {
        const std::int64_t rounds = 16384 / (side * side) > 1 ? 16384 / (side * side) : 1;
        for (const bool heap : {true, false}) {
            auto* b = benchmark::RegisterBenchmark(heap ? "BM_RoadRoute/port" : "BM_RoadRoute/baseline",
                                                   heap ? BM_RoadRoute<apfRoadPath> : BM_RoadRoute<LinearRoadPath>);
            b->Arg(side * side)->Iterations(kQueries * rounds)->Repetitions(3)->Unit(benchmark::kMicrosecond);
        }
    }
    return tavobench::RunWithBaselines(argc, argv);
}
