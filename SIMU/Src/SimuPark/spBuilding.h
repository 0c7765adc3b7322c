// A building of the park: a rotated rectangle of occupation cells with two
// access points, a capacity of persons, a construction time, the appeal that
// draws visitors, its daily visit counts and a door the audio plays. The
// design record's category selects the class (the subclasses live in their
// own files).
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "SIMU/Src/SimuBase/spOccupantSet.h"
#include "SIMU/Src/SimuPark/spRoadSegment.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "core/krGrid.h"

class krStream;
class saPerson;
class saEmployee;
class saStreamReader;
class spFinanceInterface;
class spSectorGrid;
class spParkClock;
class spVisitorProfileTable;
struct pwdBuildingData;
struct pwdVisitorData;

enum spBuildingState : std::int32_t {
    spBUILDING_NOMINAL = 0,
    spBUILDING_DAMAGED = 1,
    spBUILDING_DESTROYED = 2,
    spBUILDING_CONSTRUCTION = 3
};

// One-frame events, cleared by the next Update after a change.
enum spBuildingEvent {
    spBEVENT_FINISHED = 0,
    spBEVENT_ENTERED = 1,
    spBEVENT_LEFT = 2,
    spBEVENT_SPARE = 3,
    spBEVENT_STATE_CHANGED = 4,
    spBEVENT_COUNT = 5
};

enum spDoorState : std::int32_t { spDOOR_OPENING = 0, spDOOR_CLOSING = 1, spDOOR_IDLE = 2 };

// Building cells carry occupation code 1 like a dinosaur's, with this owner
// index: the highest 11-bit index, so that a dinosaur holding a low index
// (slot 0 above all) never takes a building's cells for its own.
constexpr std::uint16_t spBUILDING_OWNER_INDEX = 0x07FF;

// The largest count of ids a building's saved form may give for one list.
constexpr std::int32_t spMAX_SAVED_IDS = 65536;

// Field 14 of the visitor appearance record (visitor value 8) read as a
// 32-bit float: what the profile pays per admission price.
float spVisitorPriceFactor(const pwdVisitorData* profile);

class spBuilding : public saIDObject {
public:
    // The footprint at (x, y) turned by the rotation (0..3), marked on the
    // grid; the access points from the record's offsets; state
    // Construction. An id of 0 asks the registry for a new one; a given id
    // is registered (a refused one is replaced by a new id).
    spBuilding(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
               krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid, const spVisitorProfileTable* profiles,
               std::int32_t id);
    // Frees the footprint cells; the registry stops answering the id.
    virtual ~spBuilding();
    spBuilding(const spBuilding&) = delete;
    spBuilding& operator=(const spBuilding&) = delete;

    // From version 8 the five values, from version 17 (world-file flag
    // clear) the occupants. A short form is reported and false; ids that
    // name no person are reported and skipped.
    virtual bool Load(krStream& stream, std::int32_t version, bool worldFile);
    virtual bool Save(krStream& stream, bool worldFile) const;
    virtual void Update(float step);
    virtual void RefreshAppeal();
    virtual void PerSecond() {}
    // Room left and Nominal.
    virtual bool IsAvailable() const;

    // The finances admission income is booked with, given by the park that
    // holds the building (none: nothing is booked).
    void SetFinance(spFinanceInterface* finance) { m_pFinance = finance; }
    // Admission income for a visitor, the person joins the occupants;
    // returns the visits of today.
    std::int32_t Enter(saPerson* person);
    void Leave(saPerson* person);
    bool IsFull() const { return m_Occupants.IsFull(); }

    // min = (x, y); max = min + (width - 1, depth - 1), width and depth
    // swapped for rotations 1 and 3.
    static void GetFootprint(std::int32_t x, std::int32_t y, std::int32_t rotation, std::int32_t width,
                             std::int32_t depth, std::int32_t& minX, std::int32_t& minY, std::int32_t& maxX,
                             std::int32_t& maxY);

    std::int32_t GetCategory() const;
    // Marks again the cells of the footprint within the rectangle that hold
    // no code (a road laid over them went), as the building marks them.
    void RestoreFootprintCells(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
    std::int32_t GetID() const { return m_Id; }
    const pwdBuildingData* GetRecord() const { return m_pRecord; }
    // The road link (a station's is itself), or null.
    spBuilding* GetRoadLink() const { return m_RoadJunction.m_pBuilding; }

    // A new building of the class the record's category calls for (farms
    // take the clock; staff rosters and lunch doors no sector grid),
    // allocated with krNEW and deleted with krDELETE. Null without record.
    static spBuilding* Create(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                              krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid,
                              const spVisitorProfileTable* profiles, spParkClock* clock, std::int32_t id);

    // The live building registered under the id, or null (unknown ids and
    // registry entries of other kinds give null).
    static spBuilding* Find(std::int32_t id);

    std::int32_t m_Id = 0;
    std::int32_t m_MinX = 0, m_MinY = 0;
    std::int32_t m_MaxX = 0, m_MaxY = 0;
    std::int32_t m_Access1X = 0, m_Access1Y = 0;
    std::int32_t m_Access2X = 0, m_Access2Y = 0;
    std::int32_t m_Condition = 0;
    std::uint8_t m_Changed = 0;
    std::int16_t m_OccupationCode = 1;
    float m_ConstructionTimer = 0.0f;
    std::uint8_t m_RoadConnected = 0;
    std::int32_t m_VisitsToday = 0;
    std::int32_t m_VisitsYesterday = 0;
    const pwdBuildingData* m_pRecord = nullptr;
    krGrid<std::uint16_t>* m_pOccupationGrid = nullptr;
    std::int32_t m_Rotation = 0;
    spOccupantSet m_Occupants;
    spSectorGrid* m_pSectorGrid = nullptr;
    saVisitorAppeal m_Appeal;
    std::uint8_t m_Events[spBEVENT_COUNT] = {};
    std::int32_t m_State = spBUILDING_CONSTRUCTION;
    spRoadJunction m_RoadJunction;
    std::uint8_t m_DoorEvent = 0;
    const spVisitorProfileTable* m_pProfiles = nullptr;
    std::int32_t m_DoorState = spDOOR_IDLE;
    spFinanceInterface* m_pFinance = nullptr;

protected:
    // Reads a count of saved ids: false (reported) when it cannot be read
    // or lies outside 0..spMAX_SAVED_IDS.
    static bool ReadCount(saStreamReader& reader, std::int32_t& count, const char* what);
    // Finished, changed and the two events.
    void FinishConstruction();

private:
    void MarkFootprintCells(bool clear);

    // Every live building, so that an id read from a save is only taken for
    // a building when it really names one.
    spBuilding* m_pNextLive = nullptr;
    spBuilding* m_pPrevLive = nullptr;
    static spBuilding* s_pFirstLive;
};

// The employee registered under the id, or null.
saEmployee* spFindEmployee(std::int32_t id);
// The person (visitor or employee) registered under the id, or null.
saPerson* spFindPerson(std::int32_t id);
