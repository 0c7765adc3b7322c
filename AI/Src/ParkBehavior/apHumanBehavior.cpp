#include "AI/Src/ParkBehavior/apHumanBehavior.h"

#include <cmath>
#include <cstdlib>

#include "AI/Src/ParkBehavior/apfRoadPath.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saPerson.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spSeats.h"
#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "core/krErrorRegistry.h"

apHumanBehavior::apHumanBehavior(saPerson* human, float speed, const spList<spBuilding*>* buildings,
                                 spBuilding* entrance, apfRoadPath* roads)
    : m_Speed(speed), m_pHuman(human), m_pRoads(roads), m_pEntrance(entrance), m_pBuildings(buildings)
{
    m_Route.reserve(kRouteRoom);
    if (m_pHuman)
        m_pHuman->m_State = apHUMAN_IDLE;
}

std::int32_t apHumanBehavior::GetState() const { return m_pHuman ? m_pHuman->m_State : apHUMAN_IDLE; }

void apHumanBehavior::SetState(std::int32_t state)
{
    if (m_pHuman)
        m_pHuman->m_State = state;
}

bool apHumanBehavior::IsOpen(const spBuilding* building) { return building && building->m_State == spBUILDING_NOMINAL; }

std::int32_t apHumanBehavior::TypeOf(const spBuilding* building)
{
    return building && building->GetRecord() ? building->GetRecord()->m_Category : 0;
}

void apHumanBehavior::DoorOf(const spBuilding* building, std::int32_t& x, std::int32_t& y)
{
    x = building->m_Access1X;
    y = building->m_Access1Y;
}

float apHumanBehavior::SpeedOf(std::int32_t tenths, bool hasDesign)
{
    if (!hasDesign)
        return kWalkSpeed;
    if (tenths <= 0) {
        krREPORT(krERR_WARNING, "A walker's design gives the walking speed %d: %.1f cells/s taken", tenths,
                 static_cast<double>(kWalkSpeed));
        return kWalkSpeed;
    }
    return static_cast<float>(tenths) * 0.1f;
}

float apHumanBehavior::StayOf(const spBuilding* building)
{
    if (!building || !building->GetRecord())
        return kDefaultStay;
    const float stay = building->GetRecord()->m_Value11;
    return stay >= 0.0f ? stay : 0.0f;
}

void apHumanBehavior::RoundedCell(std::int32_t& x, std::int32_t& y) const
{
    x = static_cast<std::int32_t>(m_pHuman->m_Position[0] + 0.5f);
    y = static_cast<std::int32_t>(m_pHuman->m_Position[1] + 0.5f);
}

void apHumanBehavior::MarkStationUsed(spBuilding* station)
{
    if (!station)
        return;
    station->m_Events[spBEVENT_ENTERED] = 1;
    station->m_Changed = 1;
    ++station->m_VisitsToday;
}

void apHumanBehavior::MoveTowards(float tx, float ty, float distance)
{
    float* pos = m_pHuman->m_Position;
    const float dx = tx - pos[0];
    const float dy = ty - pos[1];
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.0f) {
        m_pHuman->m_Direction[0] = dx / length;
        m_pHuman->m_Direction[1] = dy / length;
        if (distance >= length) {
            pos[0] = tx;
            pos[1] = ty;
        } else {
            pos[0] += m_pHuman->m_Direction[0] * distance;
            pos[1] += m_pHuman->m_Direction[1] * distance;
        }
    }
    RoundedCell(m_pHuman->m_CellX, m_pHuman->m_CellY);
}

bool apHumanBehavior::IsRoad(std::int32_t x, std::int32_t y) const
{
    const krGrid<std::uint16_t>* grid = m_pHuman->GetOccupationGrid();
    return grid && grid->IsValid() && grid->IsInside(x, y) && spOccCode(grid->At(x, y)) == g_RoadCode;
}

bool apHumanBehavior::Holds(const spBuilding* building, std::int32_t x, std::int32_t y)
{
    return building &&
           ((x >= building->m_MinX && x <= building->m_MaxX && y >= building->m_MinY && y <= building->m_MaxY) ||
            (x == building->m_Access1X && y == building->m_Access1Y) ||
            (x == building->m_Access2X && y == building->m_Access2Y));
}

const spBuilding* apHumanBehavior::BuildingAt(std::int32_t x, std::int32_t y) const
{
    if (Holds(m_pCurrent, x, y))
        return m_pCurrent;
    if (m_pBuildings)
        for (const spBuilding* b : *m_pBuildings)
            if (Holds(b, x, y))
                return b;
    return nullptr;
}

void apHumanBehavior::ComputeRoute(std::int32_t x, std::int32_t y)
{
    m_Route.clear();
    std::int32_t sx = 0, sy = 0;
    RoundedCell(sx, sy);
    // A destination that no road joins has no road access to walk to: its
    // junction record is not a place on a road (a loaded park leaves it at
    // (0, 0), a sold road where the road was).
    bool way = m_pRoads && (!m_pDestination || m_pDestination->m_RoadConnected);
    // A human standing off the road in a building a road joins (a visitor
    // on a show's stand, where the crowd comes out scattered; a keeper at
    // the back of his farm) joins the road where it is nearest when he gets
    // there over the building and the road, and else goes out the way the
    // building lets him: by its door, or by its road junction when only the
    // walk there keeps to them. A human who keeps to the roads finds no way
    // out of a building no road joins but across the grass, which he does
    // not take; others, left there when its road was sold, join the road
    // where it is nearest.
    const spBuilding* at = nullptr;
    if (way && !IsRoad(sx, sy)) {
        at = BuildingAt(sx, sy);
        if (KeepsToTheRoads())
            way = !at || at->m_RoadConnected;
        else if (at && !at->m_RoadConnected)
            at = nullptr;
    }
    if (!way || m_pRoads->FindRoute(sx, sy, x, y, m_Route) == -1) {
        m_Route.clear();
        m_Result = apRESULT_FAILURE;
        return;
    }
    if (at && !m_Route.empty() && !StaysOnWalkway(at, m_Route.front().m_X, m_Route.front().m_Y)) {
        m_Route.clear();
        DoorOf(at, sx, sy);
        if (!StaysOnWalkway(at, sx, sy) && StaysOnWalkway(at, at->m_RoadJunction.m_X, at->m_RoadJunction.m_Y)) {
            sx = at->m_RoadJunction.m_X;
            sy = at->m_RoadJunction.m_Y;
        }
        spRoadJunction door;
        door.m_X = sx;
        door.m_Y = sy;
        m_Route.push_back(door);
        if (m_pRoads->FindRoute(sx, sy, x, y, m_Route) == -1) {
            m_Route.clear();
            m_Result = apRESULT_FAILURE;
            return;
        }
    }
    if (m_pDestination)
        m_Route.push_back(m_pDestination->m_RoadJunction);
    m_Result = apRESULT_SUCCESS;
}

void apHumanBehavior::ReplanRoute()
{
    // One who has chosen its way but not yet set out on it (the game was
    // held since it chose) would set out on the old way: it plans again as
    // one on the way does.
    const bool settingOut = GetState() == apHUMAN_IDLE && m_Result == apRESULT_SUCCESS && !m_Route.empty();
    if (GetState() != apHUMAN_WALKING && !settingOut)
        return;
    SetState(apHUMAN_IDLE);
    m_Result = apRESULT_NONE;
    m_Route.clear();
    if (IsOpen(m_pDestination))
        ComputeRoute(m_pDestination->m_RoadJunction.m_X, m_pDestination->m_RoadJunction.m_Y);
}

void apHumanBehavior::Walk(float step)
{
    std::int32_t cx = 0, cy = 0;
    RoundedCell(cx, cy);
    if (!m_Route.empty() && m_Route.front().m_X == cx && m_Route.front().m_Y == cy) {
        spRoadJunction& first = m_Route.front();
        spBuilding* station = first.m_pBuilding;
        if (!station) {
            m_Route.erase(m_Route.begin());
        } else if (m_Route.size() > 1 && m_Route[1].m_pBuilding) {
            std::int32_t dx = 0, dy = 0;
            DoorOf(station, dx, dy);
            if (first.m_X == dx && first.m_Y == dy) {
                // Ride to the next station: in through this one, paying its
                // admission, and out at once through the next one's exit.
                station->Enter(m_pHuman);
                station->Leave(m_pHuman);
                const spBuilding* next = m_Route[1].m_pBuilding;
                m_pHuman->m_Position[0] = static_cast<float>(next->m_Access2X);
                m_pHuman->m_Position[1] = static_cast<float>(next->m_Access2Y);
                m_pHuman->m_CellX = next->m_Access2X;
                m_pHuman->m_CellY = next->m_Access2Y;
                m_Route.erase(m_Route.begin());
            } else {
                first.m_X = dx;
                first.m_Y = dy;
            }
        } else {
            MarkStationUsed(station);
            m_Route.erase(m_Route.begin());
        }
    }

    float tx = 0.0f, ty = 0.0f;
    if (!m_Route.empty()) {
        tx = static_cast<float>(m_Route.front().m_X);
        ty = static_cast<float>(m_Route.front().m_Y);
    } else if (m_pDestination) {
        std::int32_t dx = 0, dy = 0;
        DoorOf(m_pDestination, dx, dy);
        tx = static_cast<float>(dx);
        ty = static_cast<float>(dy);
    } else {
        m_Result = apRESULT_FAILURE;
        return;
    }
    MoveTowards(tx, ty, step * m_Speed);

    if (m_pDestination) {
        std::int32_t dx = 0, dy = 0;
        DoorOf(m_pDestination, dx, dy);
        RoundedCell(cx, cy);
        if (cx == dx && cy == dy) {
            m_pCurrent = m_pDestination;
            m_pDestination = nullptr;
            m_Result = IsFullFor(m_pCurrent) ? apRESULT_FAILURE : apRESULT_SUCCESS;
        }
    }
}

bool apHumanBehavior::IsFullFor(const spBuilding* building) const { return building->IsFull(); }

void apHumanBehavior::StayInside(float step)
{
    m_TimeInside += step;
    if (!m_pCurrent) {
        m_Result = apRESULT_SUCCESS;
        return;
    }
    if (TypeOf(m_pCurrent) == apBUILDING_SHOW) {
        const auto* seats = dynamic_cast<const spSeats*>(m_pCurrent);
        if (!seats || !seats->IsShowRunning())
            m_Result = apRESULT_SUCCESS;
        return;
    }
    if (m_TimeInside >= StayOf(m_pCurrent))
        m_Result = apRESULT_SUCCESS;
}

void apHumanBehavior::EnterBuilding(spBuilding* building)
{
    m_TimeInside = 0.0f;
    SetState(apHUMAN_INSIDE);
    m_Result = apRESULT_NONE;
    if (building)
        m_pCurrent = building;
    if (building && building != m_pEntrance)
        building->Enter(m_pHuman);
}

void apHumanBehavior::LeaveBuilding(spBuilding* building)
{
    m_TimeInside = 0.0f;
    SetState(apHUMAN_WALKING);
    m_Result = apRESULT_NONE;
    m_Route.clear();
    if (!building)
        return;
    std::int32_t dx = 0, dy = 0;
    DoorOf(building, dx, dy);
    float ox = 0.0f, oy = 0.0f;
    if (TypeOf(building) == apBUILDING_SHOW) {
        ox = static_cast<float>(port::rand() % 81) * 0.1f - 4.0f;
        oy = static_cast<float>(port::rand() % 81) * 0.1f - 4.0f;
        KeepOffTheGrass(building, dx, dy, ox, oy);
    }
    m_pHuman->m_Position[0] = static_cast<float>(dx) + ox;
    m_pHuman->m_Position[1] = static_cast<float>(dy) + oy;
    m_pHuman->m_CellX = dx + static_cast<std::int32_t>(ox);
    m_pHuman->m_CellY = dy + static_cast<std::int32_t>(oy);
    // Out onto the building's road; a building whose road was sold while
    // the human was inside has none to go to.
    if (building->m_RoadConnected)
        m_Route.push_back(building->m_RoadJunction);
    if (building != m_pEntrance)
        building->Leave(m_pHuman);
}

bool apHumanBehavior::StaysOnWalkway(const spBuilding* building, std::int32_t x, std::int32_t y) const
{
    return StaysOnWalkway(building, m_pHuman->m_Position[0], m_pHuman->m_Position[1], x, y);
}

bool apHumanBehavior::StaysOnWalkway(const spBuilding* building, float fromX, float fromY, std::int32_t x,
                                     std::int32_t y) const
{
    // Every cell the straight walk from the exact point passes through, a
    // point standing in the cell it rounds to (the cells' edges lie half way
    // between the whole numbers): a walk that only clips the corner of a
    // grass cell would still be seen on it.
    const float ux = fromX + 0.5f;
    const float uy = fromY + 0.5f;
    const float dx = static_cast<float>(x) - fromX;
    const float dy = static_cast<float>(y) - fromY;
    auto cx = static_cast<std::int32_t>(std::floor(ux));
    auto cy = static_cast<std::int32_t>(std::floor(uy));
    const std::int32_t stepX = dx > 0.0f ? 1 : -1;
    const std::int32_t stepY = dy > 0.0f ? 1 : -1;
    // The share of the walk after which it crosses the next edge on each axis.
    constexpr float kNever = 2.0f;
    float nextX =
        dx > 0.0f ? (static_cast<float>(cx + 1) - ux) / dx : (dx < 0.0f ? (static_cast<float>(cx) - ux) / dx : kNever);
    float nextY =
        dy > 0.0f ? (static_cast<float>(cy + 1) - uy) / dy : (dy < 0.0f ? (static_cast<float>(cy) - uy) / dy : kNever);
    const float spanX = dx != 0.0f ? 1.0f / std::fabs(dx) : kNever;
    const float spanY = dy != 0.0f ? 1.0f / std::fabs(dy) : kNever;
    // One cell per edge crossed, and the one it starts in.
    const std::int32_t cells = std::abs(x - cx) + std::abs(y - cy) + 2;
    for (std::int32_t i = 0; i < cells; ++i) {
        if (!IsWalkway(building, cx, cy))
            return false;
        if ((cx == x && cy == y) || (nextX > 1.0f && nextY > 1.0f))
            break;
        if (nextX <= nextY) {
            cx += stepX;
            nextX += spanX;
        } else {
            cy += stepY;
            nextY += spanY;
        }
    }
    return IsWalkway(building, x, y);
}

bool apHumanBehavior::IsWalkway(const spBuilding* building, std::int32_t x, std::int32_t y) const
{
    return IsRoad(x, y) || Holds(building, x, y);
}

void apHumanBehavior::KeepOffTheGrass(const spBuilding* building, std::int32_t doorX, std::int32_t doorY, float& ox,
                                      float& oy) const
{
    // The crowd leaving a show is scattered about the door, but over the
    // road and the stand only: of an offset that would put the human on the
    // grass it keeps what stays on them, along one axis, else nothing. From
    // there the human walks straight to the building's road junction, which
    // may lie along the road beside the stand: an offset from which that
    // walk would cut across the grass is cut likewise.
    const float tries[3][2] = {{ox, oy}, {ox, 0.0f}, {0.0f, oy}};
    for (const auto& t : tries) {
        const float fx = static_cast<float>(doorX) + t[0];
        const float fy = static_cast<float>(doorY) + t[1];
        const auto x = static_cast<std::int32_t>(std::floor(fx + 0.5f));
        const auto y = static_cast<std::int32_t>(std::floor(fy + 0.5f));
        if (IsWalkway(building, x, y) &&
            (!building->m_RoadConnected ||
             StaysOnWalkway(building, fx, fy, building->m_RoadJunction.m_X, building->m_RoadJunction.m_Y))) {
            ox = t[0];
            oy = t[1];
            return;
        }
    }
    ox = 0.0f;
    oy = 0.0f;
}

void apHumanBehavior::OnBuildingRemoved(spBuilding* building)
{
    if (!building)
        return;
    const std::int32_t state = GetState();
    // A route through a station that goes is given up in every state: an
    // idle human may hold one it has planned (a wander) and not yet set out
    // on. The building goes: nothing may keep pointing at it.
    bool ridesThere = false;
    for (const spRoadJunction& w : m_Route)
        ridesThere = ridesThere || w.m_pBuilding == building;
    if (ridesThere) {
        m_Route.clear();
        if (state == apHUMAN_IDLE && m_Result == apRESULT_SUCCESS)
            m_Result = apRESULT_NONE;
    }
    if (state == apHUMAN_WALKING) {
        if (m_pDestination == building || ridesThere) {
            m_Result = apRESULT_FAILURE;
            m_Route.clear();
            if (m_pDestination == building)
                m_pDestination = nullptr;
        }
    } else if (state == apHUMAN_INSIDE && m_pCurrent == building) {
        LeaveBuilding(building);
        // Walk on from the door: the road access of a sold building is gone.
        m_Route.clear();
    }
    if (m_pCurrent == building)
        m_pCurrent = nullptr;
    if (m_pDestination == building)
        m_pDestination = nullptr;
}

bool apHumanBehavior::Save(krStream& stream, bool) const
{
    saStreamWriter w(stream);
    w.Write(m_Result);
    w.Write(m_TimeInside);
    w.Write(m_pCurrent ? m_pCurrent->GetID() : 0);
    w.Write(m_pDestination ? m_pDestination->GetID() : 0);
    // The route: a wander's end is nowhere else, and a route planned again
    // from the rounded cell may set off the other way.
    w.Write(static_cast<std::int32_t>(m_Route.size()));
    for (const spRoadJunction& waypoint : m_Route) {
        w.Write(waypoint.m_X);
        w.Write(waypoint.m_Y);
        w.Write(waypoint.m_pBuilding ? waypoint.m_pBuilding->GetID() : 0);
    }
    return !w.IsFailed();
}

bool apHumanBehavior::ReadRoute(saStreamReader& r, spRoadJunctionList& route, bool& sound)
{
    route.clear();
    sound = true;
    std::int32_t count = 0;
    if (!r.Read(count))
        return false;
    if (count < 0 || count > kMaxSavedWaypoints) {
        krREPORT(krERR_WARNING, "Human behaviour: saved route of %d waypoints refused", count);
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        spRoadJunction waypoint;
        std::int32_t station = 0;
        if (!r.Read(waypoint.m_X) || !r.Read(waypoint.m_Y) || !r.Read(station))
            return false;
        if (station != 0) {
            waypoint.m_pBuilding = spBuilding::Find(station);
            if (!waypoint.m_pBuilding) {
                krREPORT(krERR_WARNING, "Human behaviour: saved route names no building %d", station);
                sound = false;
            }
        }
        route.push_back(waypoint);
    }
    return true;
}

bool apHumanBehavior::ReadBuilding(saStreamReader& r, spBuilding*& building, const char* what)
{
    std::int32_t id = 0;
    if (!r.Read(id))
        return false;
    building = id != 0 ? spBuilding::Find(id) : nullptr;
    if (id != 0 && !building)
        krREPORT(krERR_WARNING, "Human behaviour: saved %s %d names no building", what, id);
    return true;
}

bool apHumanBehavior::Load(krStream& stream, std::int32_t version, bool)
{
    if (version < kFirstVersion)
        return true;
    saStreamReader r(stream);
    std::int32_t result = 0;
    float time = 0.0f;
    spBuilding* current = nullptr;
    spBuilding* destination = nullptr;
    spRoadJunctionList route;
    bool routeSound = false;
    if (!r.Read(result) || (version >= kTimeVersion && !r.Read(time)) || !ReadBuilding(r, current, "building") ||
        !ReadBuilding(r, destination, "destination") ||
        (version >= kRouteVersion && !ReadRoute(r, route, routeSound))) {
        krREPORT(krERR_WARNING, "Human behaviour: saved block ends early");
        return false;
    }
    if (result < apRESULT_NONE || result > apRESULT_FAILURE) {
        krREPORT(krERR_WARNING, "Human behaviour: saved result %d refused, 0 used", result);
        result = apRESULT_NONE;
    }
    if (!(time >= 0.0f && time < 1.0e9f))
        time = 0.0f;
    m_Result = result;
    m_TimeInside = time;
    m_pCurrent = current;
    m_pDestination = destination;
    m_Route.clear();
    // The saved route is walked on as it was.
    if (routeSound) {
        m_Route.assign(route.begin(), route.end());
        return true;
    }
    // Older saves hold no route (nor does one naming a building gone): a
    // walking human plans its way again and walks on (its saved result
    // kept); without a way it stands and chooses again.
    if (GetState() == apHUMAN_WALKING) {
        if (IsOpen(m_pDestination)) {
            ComputeRoute(m_pDestination->m_RoadJunction.m_X, m_pDestination->m_RoadJunction.m_Y);
            if (m_Result == apRESULT_SUCCESS) {
                m_Result = result;
                return true;
            }
        }
        m_Route.clear();
        SetState(apHUMAN_IDLE);
        m_Result = apRESULT_NONE;
    }
    return true;
}
