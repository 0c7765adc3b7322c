// What visitors and employees share: a road route to a destination
// building, walking it (riding between stations), entering, staying in and
// leaving buildings, and the saved state of all this.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spParkLists.h"
#include "SIMU/Src/SimuPark/spRoadSegment.h"

class apfRoadPath;
class krStream;
class saPerson;
class spBuilding;

enum apHumanState : std::int32_t { apHUMAN_IDLE = 0, apHUMAN_WALKING = 1, apHUMAN_INSIDE = 2 };
enum apHumanResult : std::int32_t { apRESULT_NONE = 0, apRESULT_SUCCESS = 1, apRESULT_FAILURE = 2 };

// Building design types the humans treat specially.
constexpr std::int32_t apBUILDING_SHOW = 6;
constexpr std::int32_t apBUILDING_FARM = 8;
constexpr std::int32_t apBUILDING_STATION = 9;
constexpr std::int32_t apBUILDING_ENTRANCE = 10;
constexpr std::int32_t apBUILDING_LUNCH_DOOR = 11;

class apHumanBehavior {
public:
    // Versions of the saved block.
    static constexpr std::int32_t kFirstVersion = 17;
    static constexpr std::int32_t kTimeVersion = 33;
    static constexpr std::int32_t kRouteVersion = spSAVE_ROUTES;
    // The most waypoints a saved route may hold.
    static constexpr std::int32_t kMaxSavedWaypoints = 4096;
    // Walking speed in cells per second of a human whose design gives none
    // (or a speed that is not above 0, reported).
    static constexpr float kWalkSpeed = 2.0f;
    // The walking speed of a design value in tenths of a cell per second.
    static float SpeedOf(std::int32_t tenths, bool hasDesign);
    // Stay of a building without a design (game seconds).
    static constexpr float kDefaultStay = 20.0f;
    // The stay duration of the building's design, 0 included (the human
    // comes out at its next update); kDefaultStay for a building without a
    // design. A stay that is not a number or below 0 counts as 0.
    static float StayOf(const spBuilding* building);
    // Room reserved for a route.
    static constexpr std::size_t kRouteRoom = 50;

    // Nothing is owned. The buildings list and the entrance are the park's.
    apHumanBehavior(saPerson* human, float speed, const spList<spBuilding*>* buildings, spBuilding* entrance,
                    apfRoadPath* roads);
    virtual ~apHumanBehavior() = default;
    apHumanBehavior(const apHumanBehavior&) = delete;
    apHumanBehavior& operator=(const apHumanBehavior&) = delete;

    virtual bool Load(krStream& stream, std::int32_t version, bool flag);
    virtual bool Save(krStream& stream, bool flag) const;
    virtual void OnBuildingRemoved(spBuilding* building);
    virtual void EnterBuilding(spBuilding* building);
    virtual void LeaveBuilding(spBuilding* building);
    virtual void Update(float step) = 0;
    // Whether the building has no room for this human.
    virtual bool IsFullFor(const spBuilding* building) const;

    // Empties the route and fills it towards (x, y) (then the destination's
    // road access); result 1, or 2 without a route. A human off the road in
    // a building a road joins leaves it by its door (or its road junction)
    // when the nearest road lies across the grass; one who keeps to the
    // roads finds no route out of a building no road joins.
    void ComputeRoute(std::int32_t x, std::int32_t y);
    // A walking human plans again towards its destination.
    void ReplanRoute();
    void Walk(float step);
    void StayInside(float step);

    saPerson* GetHuman() const { return m_pHuman; }
    std::int32_t GetResult() const { return m_Result; }
    void SetResult(std::int32_t result) { m_Result = result; }
    spBuilding* GetCurrentBuilding() const { return m_pCurrent; }
    spBuilding* GetDestination() const { return m_pDestination; }
    void SetDestination(spBuilding* building) { m_pDestination = building; }
    const spRoadJunctionList& GetRoute() const { return m_Route; }
    spRoadJunctionList& GetRoute() { return m_Route; }
    float GetSpeed() const { return m_Speed; }
    std::int32_t GetState() const;
    void SetState(std::int32_t state);
    float GetTimeInside() const { return m_TimeInside; }

    // A building takes humans while it stands finished and undamaged.
    static bool IsOpen(const spBuilding* building);
    // The design type of a building (0 without design).
    static std::int32_t TypeOf(const spBuilding* building);
    // The door cell of a building (its first access point).
    static void DoorOf(const spBuilding* building, std::int32_t& x, std::int32_t& y);
    // Whether the building's footprint or doors hold the cell.
    static bool Holds(const spBuilding* building, std::int32_t x, std::int32_t y);

protected:
    // Rounded cell of the exact position.
    void RoundedCell(std::int32_t& x, std::int32_t& y) const;
    // Whether the cell is a road cell of the park.
    bool IsRoad(std::int32_t x, std::int32_t y) const;
    // The building whose footprint or doors hold the cell (the current one
    // first); null when none does.
    const spBuilding* BuildingAt(std::int32_t x, std::int32_t y) const;
    // Whether the human waits in a building no road joins rather than cross
    // the grass to the nearest road.
    virtual bool KeepsToTheRoads() const { return false; }
    // Moves by up to the distance towards the point (never past it, so
    // that a long step cannot jump over a waypoint and circle it).
    void MoveTowards(float tx, float ty, float distance);
    // A road cell, or a cell of the building's footprint or doors.
    bool IsWalkway(const spBuilding* building, std::int32_t x, std::int32_t y) const;
    // Whether the straight walk from the human's position to (x, y) keeps to
    // the road and the building's footprint and doors.
    bool StaysOnWalkway(const spBuilding* building, std::int32_t x, std::int32_t y) const;
    // The same from the exact point (fromX, fromY).
    bool StaysOnWalkway(const spBuilding* building, float fromX, float fromY, std::int32_t x, std::int32_t y) const;
    // Cuts a show exit's offset from the door (doorX, doorY) so that the
    // human comes out on a walkway of the building and walks from there to
    // the building's road junction over walkways only.
    void KeepOffTheGrass(const spBuilding* building, std::int32_t doorX, std::int32_t doorY, float& ox,
                         float& oy) const;
    // The station was ridden through.
    static void MarkStationUsed(spBuilding* station);
    // Reads the ids of the current building and the destination.
    bool ReadBuilding(class saStreamReader& r, spBuilding*& building, const char* what);
    // Reads a saved route into route; false when the block ends early or
    // holds too many waypoints. A waypoint naming a station the park does
    // not hold clears sound (the route is then planned again).
    bool ReadRoute(class saStreamReader& r, spRoadJunctionList& route, bool& sound);

    float m_Speed;
    std::int32_t m_Result = apRESULT_NONE;
    saPerson* m_pHuman;
    apfRoadPath* m_pRoads;
    spRoadJunctionList m_Route;
    spBuilding* m_pEntrance;
    spBuilding* m_pCurrent = nullptr;
    spBuilding* m_pDestination = nullptr;
    const spList<spBuilding*>* m_pBuildings;
    float m_TimeInside = 0.0f;
};
