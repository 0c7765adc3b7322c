// The park model: the occupation grid, the sector grid and the terrain height
// map; every simulated object of the park in its lists (dinosaurs, visitors,
// employees, live animals, shows, fences, buildings); the finances, the road
// network, the enclosure manager, the schedules and the name generator. It
// runs the park's step once per frame, queues the visitor arrivals and the
// dinosaurs found dead for the world manager, does the day's accounting,
// answers the construction tools' placement tests and saves and loads the
// park section of a save game.
//
// When it is created the park publishes the module-wide occupation codes of
// walls, show elements and roads; it hands the general-parameter block to
// the locomotion. Each show and fence it adds is given the show-timing block
// and its finances, each building it adds its finances.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuPark/spParkLists.h"
#include "core/krString.h"

class krStream;
class pwdFeatureRecord;
class saAnimal;
class saEmployee;
class saVisitor;
class spDefaultNames;
class spEnclosureManager;
class spFarm;
class spFinance;
class spOccupationGrid;
class spParkHeightmap;
class spRoadNetwork;
class spScheduleManager;
class spSectorGrid;
class spVisitorProfileTable;
class stElement;
struct pwdAnimalData;
struct pwdBuildingData;
struct pwdEmployeeData;
struct pwdShowTiming;
struct pwdVisitorData;
struct pwdWallData;

// Answers of the placement tests.
enum spPlacement : std::int32_t {
    spPLACE_FREE = 0,
    spPLACE_OCCUPIED = 1,
    spPLACE_NOT_FLAT = 2,
    spPLACE_IN_ATTRACTION = 3,
    spPLACE_TOO_SMALL = 4
};

// Room of the visitor averages: this many profiles per group.
constexpr std::int32_t spAVERAGE_PROFILES = 6;

class spPark {
public:
    using VisitorList = spList<saVisitor*>;
    using EmployeeList = spList<saEmployee*>;
    using AnimalList = spList<saAnimal*>;
    using IntList = spList<std::int32_t>;
    using NameList = spList<krStringW>;
    using FarmList = spList<spFarm*>;

    // Most visitors the park takes in.
    static constexpr std::int32_t kMaxVisitors = 1024;
    // The largest count a saved object list may give.
    static constexpr std::int32_t kMaxSavedObjects = 1 << 20;
    // Bytes of the saved flags-and-counts block.
    static constexpr std::int32_t kFlagsBlockSize = 12;

    // The lists with their room; the module-wide codes, finances (budget 0,
    // sell-back factor 1.0), show-timing and general-parameter references;
    // the enclosure manager, road network, schedule manager (reset) and name
    // generator. No grids until InitLandscape. None of the arguments is
    // owned; the blocks may be null (nothing is published for them).
    spPark(const spVisitorProfileTable* profiles, const pwdShowTiming* showTiming, const float* timeScale,
           const float* generalParameters);
    // Frees the park's parts and withdraws the module-wide references it
    // published. Objects still listed are deleted too.
    ~spPark();
    spPark(const spPark&) = delete;
    spPark& operator=(const spPark&) = delete;

    // The occupation grid (1024 x 1024, blocked cells with code 9), the
    // sector grid (128 x 128 of 8.0), the height map (512 x 512 of 2.0) from
    // the files; the road network gets the grid. A file that cannot be read
    // is reported and leaves its cells free or its heights 0. A landscape
    // already there is freed first.
    void InitLandscape(const char* heightmapFile, const char* blockedFile);
    void FreeLandscape();

    // Adding and removing objects; every one sets the events flag. The
    // removals delete the object; an object that is not in its list is
    // reported and left alone.
    void AddDinosaur(saDinosaur* dinosaur);
    void RemoveDinosaur(saDinosaur* dinosaur);
    // Null (reported) without landscape or profile record.
    saVisitor* AddVisitor(std::int32_t profileIndex, const pwdVisitorData* profile, std::int32_t id);
    void RemoveVisitor(saVisitor* visitor);
    saEmployee* AddEmployee(const pwdEmployeeData* record, std::int32_t id);
    void RemoveEmployee(saEmployee* employee);
    saAnimal* AddAnimal(const pwdAnimalData* record, std::int32_t id);
    void RemoveAnimal(saAnimal* animal);
    stShow* AddShow(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const pwdWallData* record,
                    std::int32_t id);
    void RemoveShow(stShow* show);
    stFence* AddFence(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const pwdWallData* record,
                      std::int32_t id);
    void RemoveFence(stFence* fence);
    spBuilding* AddBuilding(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                            std::int32_t id);
    void RemoveBuilding(spBuilding* building);
    // A view point bound to a fence or seats bound to a show; a record of
    // another category is built unbound (reported).
    spBuilding* AddBoundBuilding(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                                 stAttraction* attraction, std::int32_t id);
    stElement* AddFeature(stAttraction* attraction, std::int32_t x, std::int32_t y, std::int32_t rotation,
                          const pwdFeatureRecord* feature, std::int32_t id);
    void RemoveFeature(stAttraction* attraction, std::int32_t index);
    // After the profile table has taken the record: every appeal record of
    // the park gets one more per-profile value.
    void AddVisitorProfile(const pwdVisitorData* profile);

    // Placement tests (spPlacement); they change nothing.
    std::int32_t CheckAreaPlacement(std::int32_t x, std::int32_t y, std::int32_t size) const;
    std::int32_t CheckEnclosurePlacement(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                                         std::int32_t thickness) const;
    std::int32_t CheckBuildingPlacement(std::int32_t x, std::int32_t y, std::int32_t rotation, std::int32_t width,
                                        std::int32_t depth) const;

    // Fun, rest and food per profile (the first six profiles).
    void GetVisitorAverages(std::int32_t out[3][spAVERAGE_PROFILES]) const;
    std::int32_t GetAttractionValue(const stAttraction* attraction) const;
    void CheckLunchBoxes();
    // The day's accounting; the lunch boxes' served hours and the farms'
    // undone deliveries are cleared for the next day.
    void EndOfDay();
    // Every lunch door given to the farm nearest its lunch box. A park being
    // loaded keeps its farmers as saved (spFarm::ClearLunchDoors).
    void AssignLunchDoorsToFarms(bool keepStaff = false);

    // The park's step, once per frame after the dinosaurs' updates.
    void Update(float step);
    // The sector grid zeroed and every dinosaur's danger spread into it
    // again: the first part of the once-per-second recount, also done when
    // a save has been read, since the grid is not part of it.
    void SpreadDanger();
    // One arrival attempt every 5 s.
    void GenerateArrivals(float step);

    // The park section. Save answers false when a write failed. Load
    // refuses (reported, false) a form that ends early, an impossible count
    // or an id that names no object of the park: the forms carry no length,
    // so nothing after it could be read.
    bool Save(krStream& stream, bool worldFile) const;
    bool Load(krStream& stream, std::int32_t version, bool worldFile);

    // The module-wide timers of Update back to their start values (the
    // per-second timer at 1.0): the program's start, for tests.
    static void ResetTimers();

    // The terrain height (world units) under an occupation cell.
    float TerrainHeight(std::int32_t x, std::int32_t y) const;

    spOccupationGrid* GetOccupationGrid() const { return m_pOccupationGrid; }
    spSectorGrid* GetSectorGrid() const { return m_pSectorGrid; }
    spParkHeightmap* GetHeightmap() const { return m_pHeightmap; }
    spFinance& GetFinance() { return *m_pFinance; }
    spRoadNetwork& GetRoadNetwork() { return *m_pRoadNetwork; }
    spEnclosureManager& GetEnclosureManager() { return *m_pEnclosureManager; }
    spScheduleManager& GetScheduleManager() { return *m_pScheduleManager; }
    spDefaultNames& GetDefaultNames() { return *m_pDefaultNames; }
    const spVisitorProfileTable* GetProfiles() const { return m_pProfiles; }
    const float* GetGeneralParameters() const { return m_pGeneralParameters; }
    spBuilding* GetEntrance() const { return m_pEntrance; }

    std::uint8_t m_Events = 0;
    float m_ArrivalTimer = 0.0f;
    IntList m_Arrivals;
    std::int32_t m_ServiceCapacity = 0;
    NameList m_StarvedNames;
    NameList m_KilledNames;
    spShowList m_Shows;
    spAttractionList m_Attractions;
    spDinosaurList m_Dinosaurs;
    VisitorList m_Visitors;
    spBuildingList m_Buildings;
    spFenceList m_Fences;
    spBuildingList m_BoundBuildings;
    AnimalList m_Animals;
    EmployeeList m_Employees;
    FarmList m_Farms;
    spBuildingList m_SecurityPosts;
    spBuildingList m_ServiceBuildings;
    spBuildingList m_LunchDoors;
    spDinosaurList m_Deaths;
    std::uint8_t m_Starved = 0;
    std::uint8_t m_Killed = 0;
    std::int32_t m_StarvedCount = 0;
    std::int32_t m_KilledCount = 0;

private:
    // The dead dinosaurs of the fences (Update step 4).
    void CheckDeaths();
    // Whether the fence's dinosaur is out of its walls taking part in a
    // show's run: from the moment it is put in its cage until it is sent
    // home.
    bool IsOutInShow(const stFence* fence, const saDinosaur* dinosaur) const;
    // Whether the rectangle lies strictly inside some attraction's walls.
    bool IsInsideAttraction(std::int32_t left, std::int32_t bottom, std::int32_t right, std::int32_t top) const;
    // The cell test: 1 at an occupied cell, 2 at a cell off the reference
    // height (with flatness), else 0.
    std::int32_t CheckCells(std::int32_t left, std::int32_t bottom, std::int32_t right, std::int32_t top, bool flat,
                            float reference) const;
    // Every pointer to the attraction held by the park's parts goes.
    void ForgetAttraction(stAttraction* attraction);

    // Strings the death lists let go, kept with their buffers: a name listed
    // again takes one back instead of allocating (Update runs every frame).
    NameList m_SpareNames;
    void RecycleNames(NameList& names);
    void PushName(NameList& names, const krStringW& name);

    spSectorGrid* m_pSectorGrid = nullptr;
    spOccupationGrid* m_pOccupationGrid = nullptr;
    spParkHeightmap* m_pHeightmap = nullptr;
    const spVisitorProfileTable* m_pProfiles = nullptr;
    spEnclosureManager* m_pEnclosureManager = nullptr;
    spRoadNetwork* m_pRoadNetwork = nullptr;
    spScheduleManager* m_pScheduleManager = nullptr;
    spBuilding* m_pEntrance = nullptr;
    spDefaultNames* m_pDefaultNames = nullptr;
    spFinance* m_pFinance = nullptr;
    const float* m_pGeneralParameters = nullptr;
    const pwdShowTiming* m_pShowTiming = nullptr;
};
