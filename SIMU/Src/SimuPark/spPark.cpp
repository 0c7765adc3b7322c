/*
 * Owns the objects of the park, moves them through each time step and writes and reads their saved
 * form. The Add methods create or take over an object, enter it in every list that needs it and
 * book its price; the matching Remove methods clear those references before they delete it. Update
 * runs the step in a fixed order and leaves arrivals and deaths as lists for its caller to act on,
 * with m_Events telling that something changed. Load fills objects that already exist, found by
 * id, so the park must be populated before it is called.
 */
#include "SIMU/Src/SimuPark/spPark.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "APPLI/Src/GameData/pwdEmployeeRecord.h"
#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saAnimal.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saDinosaurMotion.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stParkReferences.h"
#include "SIMU/Src/SimuAttraction/stPerimeter.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stShowStatistics.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spDefaultNames.h"
#include "SIMU/Src/SimuPark/spEnclosureManager.h"
#include "SIMU/Src/SimuPark/spFarm.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spParkHeightmap.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuBase/spSectorGrid.h"
#include "SIMU/Src/SimuPark/spStaffRoster.h"
#include "SIMU/Src/SimuPark/spViewPoint.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"

namespace {

constexpr int kSlot = krMEM_SLOT_DEFAULT;

// The park's module-wide timers: the once-per-second work starts due (done
// at the first frame in which game time passes), the visitors' need beats
// start empty.
float s_SecondTimer = 1.0f;
// Like s_SecondTimer, these belong to the module and not to a park: they outlive a park and would
// be shared by two, so a new park starts in phase only after ResetTimers.
float s_RestTimer = 0.0f;
float s_FoodTimer = 0.0f;
float s_FunTimer = 0.0f;

constexpr float kArrivalPeriod = 5.0f;
constexpr float kRestPeriod = 10.0f;
constexpr float kFoodPeriod = 7.5f;
constexpr float kFunPeriod = 12.5f;

// Erases the first match and keeps the order of the rest; false when the item is absent. It takes
// the pointer off the list and never deletes the object.
template <class List, class T>
bool RemoveFrom(List& list, T item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

template <class List, class T>
bool Contains(const List& list, T item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The object of the list with the id, or null: saved ids are only taken for
// objects the park really holds.
template <class List>
auto FindByID(const List& list, std::int32_t id) -> typename List::value_type
{
    for (auto* object : list)
        if (object && object->GetID() == id)
            return object;
    return nullptr;
}

// Multiplies in double and drops the fraction towards zero: 7 at factor 0.5 gives 3, and -7 gives
// -3. The range test comes before the cast because converting a value that does not fit is
// undefined. Values at or beyond the limits become the limit, and a result that is not a number
// gives 0, since it fails every comparison.
std::int32_t TruncateProduct(std::int32_t price, float factor)
{
    const double value = static_cast<double>(price) * static_cast<double>(factor);
    if (!(value > static_cast<double>(INT32_MIN) && value < static_cast<double>(INT32_MAX)))
        return value > 0.0 ? INT32_MAX : (value < 0.0 ? INT32_MIN : 0);
    return static_cast<std::int32_t>(value);
}

// The count is bounded here, before a caller loops over it, so a damaged number cannot drive a
// huge loop. 0 is valid.
bool ReadCount(saStreamReader& in, std::int32_t& count, const char* what)
{
    if (!in.Read(count)) {
        krREPORT(krERR_WARNING, "Park: the %s of the save end early; the save is refused", what);
        return false;
    }
    if (count < 0 || count > spPark::kMaxSavedObjects) {
        krREPORT(krERR_WARNING, "Park: %d %s is impossible; the save is refused", count, what);
        return false;
    }
    return true;
}

bool ReadID(saStreamReader& in, std::int32_t& id, const char* what)
{
    if (!in.Read(id)) {
        krREPORT(krERR_WARNING, "Park: the %s of the save end early; the save is refused", what);
        return false;
    }
    return true;
}

// Like Damaged, it answers false in every case, so that a caller can report and refuse in one
// return statement.
bool Unknown(std::int32_t id, const char* what)
{
    krREPORT(krERR_WARNING, "Park: saved id %d names none of the park's %s; the save is refused", id, what);
    return false;
}

bool Damaged(std::int32_t id, const char* what)
{
    krREPORT(krERR_WARNING, "Park: the saved form of %s %d is damaged or ends early; the save is refused", what, id);
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Life

spPark::spPark(const spVisitorProfileTable* profiles, const pwdShowTiming* showTiming, const float* timeScale,
               const float* generalParameters)
    : m_pProfiles(profiles), m_pGeneralParameters(generalParameters), m_pShowTiming(showTiming)
{
    m_Arrivals.reserve(5);
    m_StarvedNames.reserve(64);
    m_KilledNames.reserve(64);
    // Room for both name lists above, 64 + 64, since RecycleNames moves the names of each into
    // this one.
    m_SpareNames.reserve(128);
    m_Shows.reserve(10);
    m_Attractions.reserve(64);
    m_Dinosaurs.reserve(64);
    m_Visitors.reserve(kMaxVisitors);
    m_Buildings.reserve(64);
    m_Fences.reserve(32);
    m_Employees.reserve(64);
    m_Farms.reserve(64);
    m_SecurityPosts.reserve(64);
    m_ServiceBuildings.reserve(64);
    m_LunchDoors.reserve(64);
    m_Deaths.reserve(64);

    g_WallCode = spOCC_WALL;
    g_ElementCode = spOCC_ELEMENT;
    g_RoadCode = spOCC_ROAD;

    m_pFinance = krNEW(kSlot, spFinance);
    m_pFinance->Init(0, 1.0f);

    // The managers below are handed the addresses of the park's own lists, not copies, and of
    // objects made before them. The destructor therefore deletes them in its body, while the lists
    // still exist.
    m_pEnclosureManager = krNEW(kSlot, spEnclosureManager, &m_Shows, &m_Fences);
    m_pRoadNetwork = krNEW(kSlot, spRoadNetwork, &m_Buildings);
    m_pScheduleManager = krNEW(kSlot, spScheduleManager, timeScale, showTiming);
    m_pScheduleManager->Reset();
    m_pDefaultNames = krNEW(kSlot, spDefaultNames, &m_Dinosaurs, &m_Shows, &m_Fences);

    saDinosaurMotion::SetGeneralParameterBlock(generalParameters);
}

spPark::~spPark()
{
    // The world manager removes every object before; whatever is still
    // listed goes now, through the removals that clear every reference.
    while (!m_Buildings.empty())
        RemoveBuilding(m_Buildings.back());
    // Each loop ends because the removal takes the object off its list. Buildings go first, so the
    // farms, lunch doors and view points are gone when the shows and fences follow. m_Attractions
    // needs no loop of its own: RemoveShow and RemoveFence empty it.
    while (!m_Shows.empty())
        RemoveShow(m_Shows.back());
    while (!m_Fences.empty())
        RemoveFence(m_Fences.back());
    while (!m_Animals.empty())
        RemoveAnimal(m_Animals.back());
    while (!m_Employees.empty())
        RemoveEmployee(m_Employees.back());
    while (!m_Visitors.empty())
        RemoveVisitor(m_Visitors.back());
    while (!m_Dinosaurs.empty())
        RemoveDinosaur(m_Dinosaurs.back());

    // Not before the loops above: the removals still call the enclosure manager, the schedule and
    // the road network, and a dinosaur clears its cells on the occupation grid.
    krDELETE(m_pFinance);
    m_pFinance = nullptr;
    krDELETE(m_pDefaultNames);
    m_pDefaultNames = nullptr;
    krDELETE(m_pScheduleManager);
    m_pScheduleManager = nullptr;
    krDELETE(m_pRoadNetwork);
    m_pRoadNetwork = nullptr;
    krDELETE(m_pEnclosureManager);
    m_pEnclosureManager = nullptr;
    FreeLandscape();

    // The block is shared by all dinosaur motion. It is taken back only while it is still this
    // park's, so that a park created in the meantime keeps the one it has set.
    if (saDinosaurMotion::GetGeneralParameterBlock() == m_pGeneralParameters)
        saDinosaurMotion::SetGeneralParameterBlock(nullptr);
}

void spPark::ResetTimers()
{
    s_SecondTimer = 1.0f;
    s_RestTimer = 0.0f;
    s_FoodTimer = 0.0f;
    s_FunTimer = 0.0f;
}

void spPark::InitLandscape(const char* heightmapFile, const char* blockedFile)
{
    // The objects were created with pointers to the present grids and heightmap, which
    // FreeLandscape is about to delete; replacing them would leave those pointers dangling. The
    // first landscape passes because there is no grid yet.
    if (m_pOccupationGrid && (!m_Dinosaurs.empty() || !m_Visitors.empty() || !m_Employees.empty() ||
                              !m_Animals.empty() || !m_Buildings.empty() || !m_Attractions.empty())) {
        krREPORT(krERR_WARNING, "Park: a landscape is loaded over objects standing on the old one; refused");
        return;
    }
    FreeLandscape();
    m_pOccupationGrid = krNEW(kSlot, spOccupationGrid, spOccupationGrid::kParkSize, spOccupationGrid::kParkSize, 1.0f,
                              blockedFile, spOCC_BLOCKED);
    m_pSectorGrid = krNEW(kSlot, spSectorGrid, 128, 128, 8.0f);
    // Each sector holds one value per visitor profile. AddVisitorProfile has to resize them again
    // when the table grows.
    if (m_pSectorGrid && m_pProfiles)
        m_pSectorGrid->ResizeProfileValues(m_pProfiles->GetCount());
    m_pHeightmap = krNEW(kSlot, spParkHeightmap, spParkHeightmap::kParkSamples, spParkHeightmap::kParkSamples,
                         spParkHeightmap::kParkCellSize);
    if (m_pHeightmap && heightmapFile)
        m_pHeightmap->Load(heightmapFile);
    // The road network was created before any grid existed and gets it here.
    m_pRoadNetwork->SetOccupationGrid(m_pOccupationGrid);
}

void spPark::FreeLandscape()
{
    // The network lets go of the grid before the grid is deleted. In the destructor the network is
    // already gone, hence the test. The pointers are set to null below so that a second call finds
    // nothing to free.
    if (m_pRoadNetwork)
        m_pRoadNetwork->SetOccupationGrid(nullptr);
    if (m_pHeightmap)
        krDELETE(m_pHeightmap);
    if (m_pSectorGrid)
        krDELETE(m_pSectorGrid);
    if (m_pOccupationGrid)
        krDELETE(m_pOccupationGrid);
    m_pHeightmap = nullptr;
    m_pSectorGrid = nullptr;
    m_pOccupationGrid = nullptr;
}

// ---------------------------------------------------------------------------
// Adding and removing objects

void spPark::AddDinosaur(saDinosaur* dinosaur)
{
    if (!dinosaur)
        return;
    // From here on the park owns the dinosaur, and RemoveDinosaur deletes it. It is named while it
    // is still absent from m_Dinosaurs, the list that m_pDefaultNames was given; shows and fences
    // are named before listing too. There is no test for a dinosaur added twice.
    m_pDefaultNames->NameDinosaur(dinosaur);
    m_Dinosaurs.push_back(dinosaur);
    m_Events = 1;
}

void spPark::RemoveDinosaur(saDinosaur* dinosaur)
{
    if (!dinosaur || !Contains(m_Dinosaurs, dinosaur)) {
        krREPORT(krERR_WARNING, "Park: removing a dinosaur the park does not hold");
        return;
    }
    for (stShow* show : m_Shows) {
        if (show->IsDinosaurAssigned(dinosaur))
            show->UnassignDinosaur(dinosaur);
        // A running show may hold it as a participant without a cage (its
        // cage emptied, or the run collected it): that list must not keep it
        // either.
        show->RemoveParticipant(dinosaur);
    }
    for (stFence* fence : m_Fences)
        if (fence->ContainsDinosaur(dinosaur))
            fence->RemoveDinosaur(dinosaur);
    m_pEnclosureManager->ForgetDinosaur(dinosaur);
    // This changes m_Deaths itself, so a caller that walks the list and removes its dinosaurs must
    // not hold an iterator or index across the call.
    m_Deaths.erase(std::remove(m_Deaths.begin(), m_Deaths.end(), dinosaur), m_Deaths.end());
    // Its cells (and those its motion reserved) would otherwise keep its
    // code and block the ground for good.
    dinosaur->ReleaseReservedFootprint();
    if (dinosaur->m_FootprintMarked)
        dinosaur->ClearFootprintAt(dinosaur->m_CellX, dinosaur->m_CellY);
    RemoveFrom(m_Dinosaurs, dinosaur);
    krDELETE(dinosaur);
    m_Events = 1;
}

saVisitor* spPark::AddVisitor(std::int32_t profileIndex, const pwdVisitorData* profile, std::int32_t id)
{
    if (!profile) {
        krREPORT(krERR_WARNING, "Park: a visitor without profile record is not created");
        return nullptr;
    }
    saVisitor* visitor =
        krNEW(kSlot, saVisitor, m_pOccupationGrid, m_pSectorGrid, m_pHeightmap, profile, profileIndex, id);
    if (!visitor)
        return nullptr;
    m_Visitors.push_back(visitor);
    // The table is const for the park, yet its visitor counts are kept up to date here. They must
    // match m_Visitors, because GetVisitorAverages divides by them and GenerateArrivals compares
    // them with the profile's maximum. RemoveVisitor undoes this step.
    if (m_pProfiles)
        const_cast<spVisitorProfileTable*>(m_pProfiles)->CountVisitor(profile);
    // Without an entrance the visitor has nowhere to appear and pays nothing.
    if (m_pEntrance) {
        visitor->SetPosition(m_pEntrance->m_Access2X, m_pEntrance->m_Access2Y);
        const pwdBuildingData* record = m_pEntrance->GetRecord();
        if (record)
            m_pFinance->EarnEntrance(TruncateProduct(record->m_AdmissionPrice, spVisitorPriceFactor(profile)));
    }
    m_Events = 1;
    return visitor;
}

void spPark::RemoveVisitor(saVisitor* visitor)
{
    if (!visitor || !Contains(m_Visitors, visitor)) {
        krREPORT(krERR_WARNING, "Park: removing a visitor the park does not hold");
        return;
    }
    // Has to come before the deletion, since the profile record is read from the visitor. The
    // buildings' occupant lists hold plain pointers and are cleared for the same reason.
    if (m_pProfiles)
        const_cast<spVisitorProfileTable*>(m_pProfiles)->UncountVisitor(visitor->m_pProfileRecord);
    for (spBuilding* b : m_Buildings)
        b->m_Occupants.Remove(visitor);
    RemoveFrom(m_Visitors, visitor);
    krDELETE(visitor);
    m_Events = 1;
}

saEmployee* spPark::AddEmployee(const pwdEmployeeData* record, std::int32_t id)
{
    saEmployee* employee = krNEW(kSlot, saEmployee, m_pOccupationGrid, m_pSectorGrid, m_pHeightmap, record, id);
    if (!employee)
        return nullptr;
    m_Employees.push_back(employee);
    // The first salary is paid on hiring; EndOfDay pays it again at each day's end. Without a
    // record nothing is paid.
    if (record)
        m_pFinance->Spend(record->m_Salary);
    m_Events = 1;
    return employee;
}

void spPark::RemoveEmployee(saEmployee* employee)
{
    if (!employee || !Contains(m_Employees, employee)) {
        krREPORT(krERR_WARNING, "Park: removing an employee the park does not hold");
        return;
    }
    for (spBuilding* b : m_Buildings) {
        b->m_Occupants.Remove(employee);
        // The category is what tells the type: security posts and farms are the buildings cast to
        // spStaffRoster, so a category added to this test must be derived from it.
        const std::int32_t category = b->GetCategory();
        if (category == pwdBUILDING_SECURITY || category == pwdBUILDING_FARM)
            RemoveFrom(static_cast<spStaffRoster*>(b)->m_Staff, employee);
    }
    RemoveFrom(m_Employees, employee);
    krDELETE(employee);
    m_Events = 1;
}

saAnimal* spPark::AddAnimal(const pwdAnimalData* record, std::int32_t id)
{
    saAnimal* animal = krNEW(kSlot, saAnimal, record, m_pOccupationGrid, m_pSectorGrid, m_pHeightmap, id);
    if (!animal)
        return nullptr;
    m_Animals.push_back(animal);
    m_Events = 1;
    return animal;
}

void spPark::RemoveAnimal(saAnimal* animal)
{
    if (!animal || !RemoveFrom(m_Animals, animal)) {
        krREPORT(krERR_WARNING, "Park: removing an animal the park does not hold");
        return;
    }
    krDELETE(animal);
    m_Events = 1;
}

stShow* spPark::AddShow(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const pwdWallData* record,
                        std::int32_t id)
{
    stShow* show = krNEW(kSlot, stShow, x1, y1, x2, y2, record, m_pOccupationGrid, m_pProfiles, id);
    if (!show)
        return nullptr;
    show->SetShowTiming(m_pShowTiming);
    show->SetFinance(m_pFinance);
    m_pDefaultNames->NameShow(show);
    m_Shows.push_back(show);
    m_Attractions.push_back(show);
    // A show enters the schedule as soon as it exists, and RemoveShow takes it out again before
    // the deletion. Fences are not scheduled.
    m_pScheduleManager->GetSchedule().ScheduleShow(show);
    m_Events = 1;
    return show;
}

void spPark::RemoveShow(stShow* show)
{
    if (!show || !Contains(m_Shows, show)) {
        krREPORT(krERR_WARNING, "Park: removing a show the park does not hold");
        return;
    }
    // Every holder of the pointer lets go of it before krDELETE: both lists, the schedule, the
    // enclosure manager and the bound view points.
    RemoveFrom(m_Attractions, show);
    RemoveFrom(m_Shows, show);
    m_pScheduleManager->GetSchedule().Unschedule(show);
    m_pEnclosureManager->ForgetShow(show);
    ForgetAttraction(show);
    krDELETE(show);
    m_Events = 1;
}

stFence* spPark::AddFence(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const pwdWallData* record,
                          std::int32_t id)
{
    stFence* fence = krNEW(kSlot, stFence, x1, y1, x2, y2, record, m_pOccupationGrid, m_pProfiles, id);
    if (!fence)
        return nullptr;
    fence->SetShowTiming(m_pShowTiming);
    fence->SetFinance(m_pFinance);
    m_pDefaultNames->NameFence(fence);
    m_Fences.push_back(fence);
    m_Attractions.push_back(fence);
    m_Events = 1;
    return fence;
}

void spPark::RemoveFence(stFence* fence)
{
    if (!fence || !Contains(m_Fences, fence)) {
        krREPORT(krERR_WARNING, "Park: removing a fence the park does not hold");
        return;
    }
    RemoveFrom(m_Attractions, fence);
    RemoveFrom(m_Fences, fence);
    m_pEnclosureManager->ForgetFence(fence);
    // The lunch boxes go with the fence: the farms and lunch doors forget
    // them, and the doors are shared out again.
    const bool hadLunchBoxes = !fence->m_LunchBoxes.empty();
    for (stLunchBox* box : fence->m_LunchBoxes) {
        for (spFarm* farm : m_Farms)
            farm->ForgetLunchBox(box);
        for (spBuilding* door : m_LunchDoors)
            if (static_cast<spLunchDoor*>(door)->m_pLunchBox == box)
                static_cast<spLunchDoor*>(door)->m_pLunchBox = nullptr;
    }
    ForgetAttraction(fence);
    krDELETE(fence);
    // The flag was taken before the deletion, as the fence can no longer be asked. The doors that
    // served its boxes hold null by now and are passed over when the rest are shared out.
    if (hadLunchBoxes)
        AssignLunchDoorsToFarms();
    m_Events = 1;
}

void spPark::ForgetAttraction(stAttraction* attraction)
{
    // The cast relies on AddBuilding, which lists nothing but points of view and seats in
    // m_BoundBuildings. The building itself stays in the park, just without an attraction.
    for (spBuilding* b : m_BoundBuildings) {
        auto* viewPoint = static_cast<spViewPoint*>(b);
        if (viewPoint->m_pAttraction == attraction)
            viewPoint->Unbind();
    }
}

spBuilding* spPark::AddBuilding(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                                std::int32_t id)
{
    spBuilding* building = spBuilding::Create(x, y, rotation, record, m_pOccupationGrid, m_pSectorGrid, m_pProfiles,
                                              &m_pScheduleManager->GetClock(), id);
    if (!building) {
        krREPORT(krERR_WARNING, "Park: a building without design record is not created");
        return nullptr;
    }
    building->SetFinance(m_pFinance);
    // record is read without a test because a null one has already ended in the refusal above.
    const std::int32_t category = record->m_Category;
    // A test by range: it depends on the order of the pwdBUILDING_ values, and a category inserted
    // between these two becomes a service building. Its capacity counts towards the number of
    // visitors GenerateArrivals lets in, and RemoveBuilding uses the same range to take it off
    // again.
    if (category >= pwdBUILDING_PARK && category <= pwdBUILDING_SEATS) {
        if (category == pwdBUILDING_POINTOFVIEW || category == pwdBUILDING_SEATS)
            m_BoundBuildings.push_back(building);
        m_ServiceBuildings.push_back(building);
        m_ServiceCapacity += record->m_OccupantCapacity;
    } else if (category == pwdBUILDING_SECURITY) {
        m_SecurityPosts.push_back(building);
    } else if (category == pwdBUILDING_FARM) {
        // A new farm is given no lunch doors here. They are shared out when
        // AssignLunchDoorsToFarms next runs.
        m_Farms.push_back(static_cast<spFarm*>(building));
    } else if (category == pwdBUILDING_ENTRANCE) {
        m_pEntrance = building;
    } else if (category == pwdBUILDING_LUNCHDOOR) {
        // Listing the door does not give it to a farm. That takes a lunch box in the door and then
        // a call of AssignLunchDoorsToFarms, which passes over doors without one.
        m_LunchDoors.push_back(building);
    }
    m_Buildings.push_back(building);
    m_pRoadNetwork->ConnectBuilding(building);
    if (category == pwdBUILDING_STATION)
        m_pRoadNetwork->AddStation(building);
    m_Events = 1;
    return building;
}

void spPark::RemoveBuilding(spBuilding* building)
{
    if (!building || !Contains(m_Buildings, building)) {
        krREPORT(krERR_WARNING, "Park: removing a building the park does not hold");
        return;
    }
    const std::int32_t category = building->GetCategory();
    if (category == pwdBUILDING_POINTOFVIEW || category == pwdBUILDING_SEATS)
        RemoveFrom(m_BoundBuildings, building);
    if (category >= pwdBUILDING_PARK && category <= pwdBUILDING_SEATS) {
        if (building->GetRecord())
            m_ServiceCapacity -= building->GetRecord()->m_OccupantCapacity;
        RemoveFrom(m_ServiceBuildings, building);
    } else if (category == pwdBUILDING_SECURITY) {
        RemoveFrom(m_SecurityPosts, building);
    } else if (category == pwdBUILDING_FARM) {
        RemoveFrom(m_Farms, static_cast<spFarm*>(building));
        // The farm is off the list by now, so its doors go to the farms that remain. When it was
        // the last one, the call returns at once.
        AssignLunchDoorsToFarms();
    } else if (category == pwdBUILDING_STATION) {
        m_pRoadNetwork->RemoveStation(building);
    } else if (category == pwdBUILDING_ENTRANCE) {
        // A later entrance replaces an earlier one in m_pEntrance, so removing the earlier one
        // must not clear the pointer.
        if (m_pEntrance == building)
            m_pEntrance = nullptr;
    } else if (category == pwdBUILDING_LUNCHDOOR) {
        // Taken off the list before the doors are shared out below; otherwise a farm would be
        // handed a door that is about to be deleted.
        RemoveFrom(m_LunchDoors, building);
        // The farms' deliveries through this door go with it.
        if (stLunchBox* box = static_cast<spLunchDoor*>(building)->m_pLunchBox)
            for (spFarm* farm : m_Farms)
                farm->ForgetLunchBox(box);
        AssignLunchDoorsToFarms();
    }
    // Employees working for the building lose their work place.
    for (saEmployee* e : m_Employees)
        if (e->m_pWorkPlace == building)
            e->ClearWorkPlace();
    RemoveFrom(m_Buildings, building);
    krDELETE(building);
    m_Events = 1;
}

spBuilding* spPark::AddBoundBuilding(std::int32_t x, std::int32_t y, std::int32_t rotation,
                                     const pwdBuildingData* record, stAttraction* attraction, std::int32_t id)
{
    spBuilding* building = AddBuilding(x, y, rotation, record, id);
    if (!building)
        return nullptr;
    const std::int32_t category = building->GetCategory();
    // Both categories are spViewPoint objects, which makes the cast valid. With any other category
    // the building is still added and returned, just not bound, and the refusal is reported.
    if (category == pwdBUILDING_POINTOFVIEW || category == pwdBUILDING_SEATS)
        static_cast<spViewPoint*>(building)->Bind(attraction);
    else
        krREPORT(krERR_WARNING, "Park: a building of category %d cannot be bound to an attraction", category);
    return building;
}

stElement* spPark::AddFeature(stAttraction* attraction, std::int32_t x, std::int32_t y, std::int32_t rotation,
                              const pwdFeatureRecord* feature, std::int32_t id)
{
    if (!attraction)
        return nullptr;
    stElement* element = attraction->AddElement(x, y, rotation, feature, id);
    m_Events = 1;
    return element;
}

void spPark::RemoveFeature(stAttraction* attraction, std::int32_t index)
{
    if (!attraction)
        return;
    stElement* element = nullptr;
    if (index >= 0 && index < static_cast<std::int32_t>(attraction->m_Elements.size()))
        element = attraction->m_Elements[static_cast<std::size_t>(index)];
    // Kept as a flag because the element must not be asked after RemoveElement. The kind test also
    // guards the cast to stLunchBox. An index out of range leaves element null and skips the lunch
    // box work.
    const bool lunchBox = element && element->IsKind("LunchBox");
    if (lunchBox) {
        for (spFarm* farm : m_Farms)
            farm->ForgetLunchBox(static_cast<stLunchBox*>(element));
        for (spBuilding* door : m_LunchDoors)
            if (static_cast<spLunchDoor*>(door)->m_pLunchBox == element)
                static_cast<spLunchDoor*>(door)->m_pLunchBox = nullptr;
    }
    attraction->RemoveElement(index);
    if (lunchBox)
        AssignLunchDoorsToFarms();
    m_Events = 1;
}

void spPark::AddVisitorProfile(const pwdVisitorData* profile)
{
    // The table must already contain the new profile, as its count is used unchanged as the size
    // of the sector values. Call this once per profile: each appeal and each show's statistics
    // grow by one entry per call, and a second call would put them out of step with the table.
    const std::int32_t n = m_pProfiles ? m_pProfiles->GetCount() : 0;
    for (saDinosaur* d : m_Dinosaurs) {
        d->m_Appeal[0].AddProfile();
        d->m_Appeal[2].AddProfile();
        // The last entry is the one that AddProfile has just appended, so the new profile's
        // interest lands there and the older ones stay.
        if (profile)
            d->m_Appeal[0].m_Interests.back() = saVisitor::ComputeInterest(d->m_Appeal[0], *profile);
    }
    for (spBuilding* b : m_Buildings) {
        b->m_Appeal.AddProfile();
        b->RefreshAppeal();
    }
    for (stAttraction* a : m_Attractions) {
        a->m_Appeal.AddProfile();
        a->UpdateAppeal(0.0f);
    }
    for (stShow* show : m_Shows)
        if (show->m_pStatistics)
            show->m_pStatistics->AddProfile();
    if (m_pSectorGrid)
        m_pSectorGrid->ResizeProfileValues(n);
}

// ---------------------------------------------------------------------------
// Placement tests

float spPark::TerrainHeight(std::int32_t x, std::int32_t y) const
{
    // Without a heightmap the ground counts as level at 0, and the flatness tests pass.
    if (!m_pHeightmap)
        return 0.0f;
    const float inv = m_pHeightmap->GetInvSampleSize();
    return m_pHeightmap->GetHeight(static_cast<float>(x) * inv, static_cast<float>(y) * inv);
}

bool spPark::IsInsideAttraction(std::int32_t left, std::int32_t bottom, std::int32_t right, std::int32_t top) const
{
    // The comparison is strict on all four sides. An area that touches or crosses the border of an
    // attraction is not inside it and goes on to the cell test of the caller.
    for (const stAttraction* a : m_Attractions)
        if (a->GetX1() < left && a->GetY1() < bottom && right < a->GetX2() && top < a->GetY2())
            return true;
    return false;
}

// Tests the rectangle with both corners included and returns the first obstacle met. In each cell
// occupation is looked at before slope, so a taken cell is reported as occupied even on a slope.
// Cells outside the grid are passed over, and without a grid everything is free. With flat set, a
// height may differ from reference by up to 0.01 either way.
std::int32_t spPark::CheckCells(std::int32_t left, std::int32_t bottom, std::int32_t right, std::int32_t top, bool flat,
                                float reference) const
{
    if (!m_pOccupationGrid)
        return spPLACE_FREE;
    for (std::int32_t x = left; x <= right; ++x)
        for (std::int32_t y = bottom; y <= top; ++y) {
            if (!m_pOccupationGrid->IsInside(x, y))
                continue;
            if (spOccCode(m_pOccupationGrid->At(x, y)) != spOCC_FREE)
                return spPLACE_OCCUPIED;
            if (flat) {
                const float difference = TerrainHeight(x, y) - reference;
                if (difference > 0.01f || difference < -0.01f)
                    return spPLACE_NOT_FLAT;
            }
        }
    return spPLACE_FREE;
}

std::int32_t spPark::CheckAreaPlacement(std::int32_t x, std::int32_t y, std::int32_t size) const
{
    // The corners are inclusive, hence the - 1: x 10 with size 4 covers the cells 10 to 13. The
    // height at (x, y) is the one the other cells are compared with.
    const std::int32_t right = x + size - 1;
    const std::int32_t top = y + size - 1;
    if (IsInsideAttraction(x, y, right, top))
        return spPLACE_IN_ATTRACTION;
    return CheckCells(x, y, right, top, true, TerrainHeight(x, y));
}

std::int32_t spPark::CheckEnclosurePlacement(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                                             std::int32_t thickness) const
{
    const std::int32_t left = ax + thickness;
    const std::int32_t bottom = ay + thickness;
    const std::int32_t right = bx - thickness;
    const std::int32_t top = by - thickness;
    // The area tested starts thickness cells inside the corners and must be at least four
    // thicknesses wide and deep. With thickness 2 the least difference is 7, which is 8 cells
    // counted inclusively: from ax 0 the left cell is 2, so bx must be 11 or more. The 64-bit type
    // keeps the product and the differences from overflowing.
    const std::int64_t least = 4 * static_cast<std::int64_t>(thickness) - 1;
    if (static_cast<std::int64_t>(right) - left < least || static_cast<std::int64_t>(top) - bottom < least)
        return spPLACE_TOO_SMALL;
    if (IsInsideAttraction(left, bottom, right, top))
        return spPLACE_IN_ATTRACTION;
    return CheckCells(left, bottom, right, top, true, TerrainHeight(left, bottom));
}

std::int32_t spPark::CheckBuildingPlacement(std::int32_t x, std::int32_t y, std::int32_t rotation, std::int32_t width,
                                            std::int32_t depth) const
{
    std::int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The rotation is taken into account here, so the corners are those of the turned building.
    // Buildings may stand on a slope: CheckCells is called without the flatness test, and its
    // reference height is not used.
    spBuilding::GetFootprint(x, y, rotation, width, depth, minX, minY, maxX, maxY);
    if (IsInsideAttraction(minX, minY, maxX, maxY))
        return spPLACE_IN_ATTRACTION;
    return CheckCells(minX, minY, maxX, maxY, false, 0.0f);
}

// ---------------------------------------------------------------------------
// Queries and the day

void spPark::GetVisitorAverages(std::int32_t out[3][spAVERAGE_PROFILES]) const
{
    for (std::int32_t g = 0; g < 3; ++g)
        for (std::int32_t i = 0; i < spAVERAGE_PROFILES; ++i)
            out[g][i] = 0;
    if (!m_pProfiles)
        return;
    // Profiles beyond the room of the averages are left out.
    const std::int32_t count = std::min<std::int32_t>(m_pProfiles->GetCount(), spAVERAGE_PROFILES);
    // Sums first, averages afterwards. Row 0 is fun, row 1 rest, row 2 food, and GenerateArrivals
    // relies on fun being row 0. A visitor whose profile index lies outside the table or the
    // averages is left out.
    for (const saVisitor* v : m_Visitors) {
        const std::int32_t i = v->m_ProfileIndex;
        if (i < 0 || i >= count)
            continue;
        out[0][i] += v->m_Needs[saVISITOR_FUN];
        out[1][i] += v->m_Needs[saVISITOR_REST];
        out[2][i] += v->m_Needs[saVISITOR_FOOD];
    }
    for (std::int32_t i = 0; i < count; ++i) {
        // The divisor is the table's own count, which AddVisitor and RemoveVisitor keep; a profile
        // without visitors stays at 0. The division drops the remainder: needs of 50 and 61
        // average 55.
        const std::int32_t visitors = m_pProfiles->m_VisitorCounts[static_cast<std::size_t>(i)];
        for (std::int32_t g = 0; g < 3; ++g)
            out[g][i] = visitors != 0 ? out[g][i] / visitors : 0;
    }
}

std::int32_t spPark::GetAttractionValue(const stAttraction* attraction) const
{
    if (!attraction)
        return 0;
    // The price of every view point and seat bound to the attraction is added to its own value.
    // The sum is 64 bits wide and is brought into range at the end, so that it cannot wrap.
    std::int64_t value = attraction->GetValue();
    for (const spBuilding* b : m_BoundBuildings)
        if (static_cast<const spViewPoint*>(b)->m_pAttraction == attraction && b->GetRecord())
            value += b->GetRecord()->m_Price;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

void spPark::CheckLunchBoxes()
{
    for (stFence* fence : m_Fences)
        for (stLunchBox* box : fence->m_LunchBoxes)
            box->UpdateDueFlag();
}

void spPark::EndOfDay()
{
    m_Events = 1;
    for (const saEmployee* e : m_Employees)
        if (e->m_pType)
            m_pFinance->PaySalary(e->m_pType->m_Salary, e->m_pType->m_StaffKind);
    for (const spBuilding* b : m_Buildings)
        if (b->GetRecord())
            m_pFinance->PayUpkeep(b->GetRecord()->m_RunningCost);
    const pwdBuildingData* entrance = m_pEntrance ? m_pEntrance->GetRecord() : nullptr;
    // Each visitor present pays admission for the day at the price factor of its profile, in
    // addition to what AddVisitor booked on arrival.
    if (entrance)
        for (const saVisitor* v : m_Visitors)
            m_pFinance->EarnEntrance(
                TruncateProduct(entrance->m_AdmissionPrice, spVisitorPriceFactor(v->m_pProfileRecord)));
    // Closes the finance period, so the salaries, upkeep and admissions above must be booked
    // before it to count for the day that ends.
    m_pFinance->EndPeriod();
    for (spBuilding* b : m_Buildings) {
        b->m_VisitsYesterday = b->m_VisitsToday;
        b->m_VisitsToday = 0;
    }
    for (stFence* fence : m_Fences)
        for (stLunchBox* box : fence->m_LunchBoxes)
            box->ClearServed();
    // The deliveries the farmers did not get to go with the day. The farm
    // cannot drop them itself: the clock reports no new hour in the step
    // that ends the day, so no farm update sees the day's end. Kept, they
    // would be made the next morning, ahead of that day's own and each
    // one paid, while the boxes ordered that day wait behind them.
    for (spFarm* farm : m_Farms)
        farm->m_Queue.clear();
}

void spPark::AssignLunchDoorsToFarms(bool keepStaff)
{
    // Clears the doors of every farm first and then gives each door that has a lunch box to the
    // nearest farm. Starting afresh means it can be called after any change to farms, doors or
    // boxes without listing a door twice.
    if (m_Farms.empty())
        return;
    for (spFarm* farm : m_Farms)
        farm->ClearLunchDoors(keepStaff);
    for (spBuilding* b : m_LunchDoors) {
        auto* door = static_cast<spLunchDoor*>(b);
        stLunchBox* box = door->m_pLunchBox;
        if (!box)
            continue;
        spFarm* nearest = nullptr;
        // Squared distances are compared, which saves the root; 64 bits hold them without
        // overflow. The starting value is also a limit: a farm about 46341 cells or more away is
        // not chosen, and the door is then left without one.
        std::int64_t best = 2147483647;
        for (spFarm* farm : m_Farms) {
            const std::int64_t dx = static_cast<std::int64_t>(farm->m_Access1X) - box->m_X1;
            const std::int64_t dy = static_cast<std::int64_t>(farm->m_Access1Y) - box->m_Y1;
            const std::int64_t d = dx * dx + dy * dy;
            // Strictly smaller, so on a tie the farm listed first keeps the door. For a box at
            // (10, 10), farms with access at (13, 14) and (10, 5) are both at 25, and the earlier
            // one in m_Farms wins.
            if (d < best) {
                best = d;
                nearest = farm;
            }
        }
        if (nearest)
            nearest->AddLunchDoor(box, door);
    }
}

// ---------------------------------------------------------------------------
// The park's step

void spPark::SpreadDanger()
{
    if (!m_pSectorGrid)
        return;
    // Emptied before the dinosaurs add their danger, so calling this several times in a row does
    // not pile it up.
    m_pSectorGrid->Reset();
    for (saDinosaur* d : m_Dinosaurs)
        d->SpreadDanger();
}

void spPark::Update(float step)
{
    // 1. The world manager has seen the lists of the last frame.
    if (m_Events) {
        // Whatever a step reports, and whatever is added or removed after it, stays readable until
        // the next call of Update. A caller has to take arrivals and deaths between two steps. The
        // running counts m_StarvedCount and m_KilledCount are not cleared.
        m_Events = 0;
        m_Arrivals.clear();
        m_Deaths.clear();
        RecycleNames(m_KilledNames);
        RecycleNames(m_StarvedNames);
        m_Starved = 0;
        m_Killed = 0;
    }

    // 2. Once per second: the sectors are recounted. Only a frame in which
    // game time passes does the second's work: a frame of a paused game
    // does none of it, not even the first one of a park just loaded (the
    // timer starts due), so that the park is saved again as it was loaded.
    s_SecondTimer += step;
    const bool secondDue = s_SecondTimer >= 1.0f && step > 0.0f;
    if (m_pSectorGrid) {
        if (secondDue) {
            // Set to 0, not lowered by 1, so the excess is dropped: steps of 0.4 make it due at
            // 1.2, and the 0.2 left over is lost. A long step does the second's work once, not
            // several times.
            s_SecondTimer = 0.0f;
            m_pSectorGrid->m_Recounted = 1;
            SpreadDanger();
            // Follows the complete spread, so that no actor is updated while the sectors are only
            // half counted.
            for (saDinosaur* d : m_Dinosaurs)
                d->UpdateSecurity();
            for (saVisitor* v : m_Visitors)
                v->UpdateSecurity();
            // Starts from the value the grid already holds, so this scan can raise the maximum but
            // not lower it.
            std::int32_t largest = m_pSectorGrid->m_LargestDanger;
            const std::int32_t rows = m_pSectorGrid->GetRows();
            const std::int32_t columns = m_pSectorGrid->GetColumns();
            for (std::int32_t x = 0; x < rows; ++x)
                for (std::int32_t y = 0; y < columns; ++y)
                    largest = std::max(largest, m_pSectorGrid->At(x, y).m_DangerTotal);
            m_pSectorGrid->m_LargestDanger = largest;
            for (spBuilding* b : m_ServiceBuildings)
                b->PerSecond();
        } else {
            // A held game counts the sectors in each of its frames from the
            // dinosaurs there and where they stand, as a load of a save taken
            // now counts them, so that a held park chooses as the park loaded
            // from its save: the dinosaurs walked on since the last recount,
            // and one sold, moved or hatched while the game is held takes its
            // danger along at once.
            if (!(step > 0.0f))
                SpreadDanger();
            m_pSectorGrid->m_Recounted = 0;
        }
    } else if (secondDue) {
        // Without a sector grid the timer still has to be restarted and the service buildings
        // still get their beat; just the sector work falls away.
        s_SecondTimer = 0.0f;
        for (spBuilding* b : m_ServiceBuildings)
            b->PerSecond();
    }

    // 3. and 4. Shows, then fences with their dead.
    for (stShow* show : m_Shows)
        show->Update(step);
    for (stFence* fence : m_Fences)
        fence->Update(step);
    CheckDeaths();

    // 5. Buildings.
    for (spBuilding* b : m_Buildings)
        b->Update(step);

    // 6. and 7. The visitors' needs on their beats.
    std::uint8_t rest = 0, food = 0, fun = 0;
    s_RestTimer += step;
    // The flag is raised for this one step and handed to every visitor below, so all of them share
    // the beat. As with the second's timer, the excess over the period is dropped.
    if (s_RestTimer >= kRestPeriod) {
        s_RestTimer = 0.0f;
        rest = 1;
    }
    s_FoodTimer += step;
    if (s_FoodTimer >= kFoodPeriod) {
        s_FoodTimer = 0.0f;
        food = 1;
    }
    s_FunTimer += step;
    if (s_FunTimer >= kFunPeriod) {
        s_FunTimer = 0.0f;
        fun = 1;
    }
    // A visitor marked as gone stays in the list until RemoveVisitor is called, but its needs no
    // longer change.
    for (saVisitor* v : m_Visitors)
        if (!v->m_Gone)
            v->UpdateNeeds(step, rest, food, fun);

    // 8. to 11.
    GenerateArrivals(step);
    m_pFinance->ClearChanged();
    m_pEnclosureManager->Tick(step);
    m_pScheduleManager->Update(step);
}

void spPark::RecycleNames(NameList& names)
{
    // The strings are moved and not destroyed, so PushName can reuse their buffers for the next
    // dead. The list must still be cleared afterwards: the moved strings remain in it as elements.
    for (krStringW& name : names)
        m_SpareNames.push_back(std::move(name));
    names.clear();
}

void spPark::PushName(NameList& names, const krStringW& name)
{
    if (m_SpareNames.empty()) {
        names.push_back(name);
        return;
    }
    names.push_back(std::move(m_SpareNames.back()));
    m_SpareNames.pop_back();
    names.back() = name; // within the old buffer when it is long enough
}

bool spPark::IsOutInShow(const stFence* fence, const saDinosaur* dinosaur) const
{
    // Being at home takes precedence: a dinosaur standing in its fence is not out, even when a
    // show still lists it as a participant.
    if (Contains(fence->m_Inside, dinosaur))
        return false;
    for (const stShow* show : m_Shows)
        if (Contains(show->m_Participants, dinosaur))
            return true;
    return false;
}

void spPark::CheckDeaths()
{
    for (stFence* fence : m_Fences)
        for (saDinosaur* d : fence->m_Dinosaurs) {
            // A dinosaur on its way between enclosures is passed over, however few hit points it
            // has. Just the dinosaurs that belong to a fence are looked at in this loop.
            if (m_pEnclosureManager->IsInTransfer(d) || d->GetAttribute(saATTR_HIT_POINTS) > 0)
                continue;
            // A contestant knocked out in a show's arena is the show's: it
            // collapses, is eliminated from the bout and comes home with a
            // fifth of its hit points (stFence::EnterDinosaur). Only what
            // happens to it at home can kill it.
            if (IsOutInShow(fence, d))
                continue;
            // The dinosaur is listed here, not deleted, because the loop is still walking the
            // fence's list. The caller must remove it before the next step; left in place with no
            // hit points, it would be listed and counted again.
            m_Events = 1;
            m_Deaths.push_back(d);
            // The food reserve at the moment of death decides the cause: at 0 or below the
            // dinosaur starved, with anything left it was killed.
            if (d->GetAttribute(saATTR_FOOD_RESERVE) <= 0) {
                m_Starved = 1;
                ++m_StarvedCount;
                PushName(m_StarvedNames, d->m_Name);
            } else {
                m_Killed = 1;
                ++m_KilledCount;
                PushName(m_KilledNames, d->m_Name);
            }
        }
}

void spPark::GenerateArrivals(float step)
{
    m_ArrivalTimer += step;
    // The timer starts again even when the attempt below brings nobody, so a missed arrival is not
    // made up for. One attempt yields at most one visitor.
    if (!(m_ArrivalTimer > kArrivalPeriod))
        return;
    m_ArrivalTimer = 0.0f;

    const std::int32_t visitors = static_cast<std::int32_t>(m_Visitors.size());
    // An arrival needs a profile, an entrance connected to a road and room in the park. The last
    // test ties visitors to service capacity: with a capacity of 10, 21 visitors still let the
    // attempt go on and 22 stop it. The 1 lets a park without service buildings receive its first
    // visitors.
    if (visitors >= kMaxVisitors || !m_pProfiles || m_pProfiles->GetCount() <= 0 || !m_pEntrance ||
        !m_pEntrance->m_RoadConnected || static_cast<std::int64_t>(visitors) > 2LL * m_ServiceCapacity + 1)
        return;

    std::int32_t averages[3][spAVERAGE_PROFILES];
    GetVisitorAverages(averages);
    const std::int32_t count = m_pProfiles->GetCount();
    // A profile's weight: the larger of its base weight and its average fun;
    // profiles beyond the averages' room take their base weight. A weight
    // below 0 counts as 0, so that it can neither wrap the running sum nor
    // the limit.
    const auto weightOf = [&](std::int32_t i) {
        std::int32_t w = m_pProfiles->m_BaseWeights[static_cast<std::size_t>(i)];
        if (i < spAVERAGE_PROFILES)
            w = std::max(w, averages[0][i]);
        return static_cast<std::uint32_t>(std::max(w, 0));
    };

    // The draw runs to 100 per profile, whatever the weights add up to, so the weights also set
    // how often anybody comes. With three profiles r is 0 to 299; weights of 50, 80 and 20 add up
    // to 150, and half of the attempts choose nobody.
    const std::uint32_t r = static_cast<std::uint32_t>(port::rand()) % (static_cast<std::uint32_t>(count) * 100u);
    std::uint64_t sum = 0;
    std::int32_t chosen = -1;
    // Walks the running sum until it passes r. With the weights 50, 80 and 20, an r of 0 to 49
    // takes profile 0, 50 to 129 profile 1, 130 to 149 profile 2, and from 150 on none. A weight
    // of 0 can never be chosen.
    for (std::int32_t i = 0; i < count; ++i) {
        sum += weightOf(i);
        if (r < sum) {
            chosen = i;
            break;
        }
    }
    if (chosen < 0)
        return;

    const std::size_t c = static_cast<std::size_t>(chosen);
    const std::int32_t maximum = m_pProfiles->m_Maximums[c];
    const std::int32_t present = m_pProfiles->m_VisitorCounts[c];
    // Also keeps the modulo by maximum below from dividing by zero.
    if (maximum <= 0)
        return; // its limit is 0
    // The weight is taken as a percentage of the profile's maximum: a maximum of 40 with weight 75
    // gives a limit of 30, so 29 present may go on and 30 may not.
    const std::uint32_t limit = static_cast<std::uint32_t>(maximum) * weightOf(chosen) / 100u;
    if (static_cast<std::int64_t>(present) >= static_cast<std::int64_t>(limit))
        return;
    // A second draw makes arrivals rarer as the profile fills up. With a maximum of 40 and 10
    // present, s must be 11 to 39, which is 29 chances in 40.
    const std::uint32_t s = static_cast<std::uint32_t>(port::rand()) % static_cast<std::uint32_t>(maximum);
    if (static_cast<std::int64_t>(s) <= present)
        return;
    m_Events = 1;
    // What is recorded is the profile's index, not a visitor. Whoever reads the list creates the
    // visitor through AddVisitor, which also books the admission.
    m_Arrivals.push_back(chosen);
}

// ---------------------------------------------------------------------------
// The saved form

bool spPark::Save(krStream& stream, bool worldFile) const
{
    // The order of the parts is the format: Load reads them back in this same order. Each list is
    // its count and then, for every object, the id in front of its block, so that Load can find
    // the object before it reads into it.
    bool ok = m_pRoadNetwork->Save(stream);
    saStreamWriter out(stream);

    out.Write(static_cast<std::int32_t>(m_Dinosaurs.size()));
    for (const saDinosaur* d : m_Dinosaurs) {
        out.Write(d->GetID());
        d->Save(stream);
    }
    out.Write(static_cast<std::int32_t>(m_Animals.size()));
    for (const saAnimal* a : m_Animals) {
        out.Write(a->GetID());
        a->Save(stream);
    }
    out.Write(static_cast<std::int32_t>(m_Employees.size()));
    for (const saEmployee* e : m_Employees) {
        out.Write(e->GetID());
        e->Save(stream);
    }
    // A world file carries no visitors, and further down no finances, schedules or death counts
    // either. Load makes the same distinction through its worldFile argument.
    if (!worldFile) {
        out.Write(static_cast<std::int32_t>(m_Visitors.size()));
        for (const saVisitor* v : m_Visitors) {
            out.Write(v->GetID());
            v->Save(stream);
        }
    }
    out.Write(static_cast<std::int32_t>(m_Buildings.size()));
    for (const spBuilding* b : m_Buildings) {
        out.Write(b->GetID());
        // The call stands to the left of && so that it is made even when ok is already false. The
        // other way round, one failure would skip the blocks that follow.
        ok = b->Save(stream, worldFile) && ok;
    }
    out.Write(static_cast<std::int32_t>(m_Fences.size()));
    for (const stFence* f : m_Fences) {
        out.Write(f->GetID());
        ok = f->Save(stream) && ok;
    }
    out.Write(static_cast<std::int32_t>(m_Shows.size()));
    for (const stShow* s : m_Shows) {
        out.Write(s->GetID());
        ok = s->Save(stream, worldFile) && ok;
    }
    ok = m_pEnclosureManager->Save(stream) && ok;
    if (!worldFile) {
        ok = m_pFinance->Save(stream, false) && ok;
        ok = m_pScheduleManager->Save(stream, false) && ok;
        // Load reads this block as two single bytes, a 16-bit filler and two 32-bit counts, 12
        // bytes together. Changing a width or the order here needs the same change there.
        out.Write(m_Starved);
        out.Write(m_Killed);
        out.Write(static_cast<std::uint16_t>(0)); // two bytes without meaning
        out.Write(m_StarvedCount);
        out.Write(m_KilledCount);
    }
    return ok && !out.IsFailed();
}

namespace {

// One list of the save: its count, then for each object its id and its
// block, which load reads and answers whether the object took. An id the
// park does not hold, or a block the object refuses, refuses the save.
template <class List, class LoadFn>
bool LoadList(saStreamReader& in, const List& list, const char* listName, const char* objectName, LoadFn load)
{
    std::int32_t count = 0;
    if (!ReadCount(in, count, listName))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        if (!ReadID(in, id, listName))
            return false;
        // Objects are looked up and never created here, so the park must already hold everything
        // the save names. An object the save leaves out keeps the state it has.
        auto* object = FindByID(list, id);
        if (!object)
            return Unknown(id, listName);
        if (!load(object))
            return Damaged(id, objectName);
    }
    return true;
}

// The visitors a world file of the older versions still carries: each is
// read into a scratch visitor and dropped.
bool SkipWorldVisitors(saStreamReader& in, krStream& stream, std::int32_t version)
{
    std::int32_t count = 0;
    if (!ReadCount(in, count, "visitors"))
        return false;
    if (count == 0)
        return true;
    // One visitor serves for all the blocks, and it is created without grids, heightmap or profile
    // because it never enters the park. Reading through it is what brings the stream to the next
    // id.
    saVisitor* scratch = krNEW(kSlot, saVisitor, nullptr, nullptr, nullptr, nullptr, 0, 0);
    bool read = scratch != nullptr;
    // A failure ends the loop through read and not by a return, so the scratch visitor is deleted
    // on every path.
    for (std::int32_t i = 0; read && i < count; ++i) {
        std::int32_t id = 0;
        read = ReadID(in, id, "visitors");
        if (read) {
            scratch->Load(stream, version);
            // Damaged runs only after a failed load; it reports and answers false, which makes
            // read false.
            read = !scratch->HasLoadFailed() || Damaged(id, "visitor");
        }
    }
    if (scratch)
        krDELETE(scratch);
    return read;
}

} // namespace

bool spPark::Load(krStream& stream, std::int32_t version, bool worldFile)
{
    // A refusal here or further down does not undo what was read before it: objects already loaded
    // keep their new state. After false the caller cannot count on the park being as it was.
    if (!m_pRoadNetwork->Load(stream)) {
        krREPORT(krERR_WARNING, "Park: the road network of the save is damaged; the save is refused");
        return false;
    }
    saStreamReader in(stream);
    // Dinosaurs, animals, employees and visitors report a failed load through HasLoadFailed, which
    // this turns into the yes or no that LoadList expects.
    const auto person = [&](auto* p) {
        p->Load(stream, version);
        return !p->HasLoadFailed();
    };

    // The actors, then (from the animals' version on) the buildings.
    if (!LoadList(in, m_Dinosaurs, "dinosaurs", "dinosaur", person))
        return false;
    // Older saves go from the dinosaurs straight to the fences; the animals, employees, visitors
    // and buildings then keep the state the park gave them.
    if (version >= spSAVE_ANIMALS) {
        if (!LoadList(in, m_Animals, "animals", "animal", person) ||
            !LoadList(in, m_Employees, "employees", "employee", person))
            return false;
        // Versions from spSAVE_VISITORS_DROPPED up to just below spSAVE_VISITORS have no visitor
        // list at all. In the others a player's save always has one, and a world file has one up
        // to spSAVE_LAST_WORLD_FINANCES; that one must be read past, or the buildings would be
        // read from the wrong place.
        const bool visitorPart = version < spSAVE_VISITORS_DROPPED || version >= spSAVE_VISITORS;
        if (visitorPart && (!worldFile || version <= spSAVE_LAST_WORLD_FINANCES)) {
            const bool visitors = worldFile ? SkipWorldVisitors(in, stream, version)
                                            : LoadList(in, m_Visitors, "visitors", "visitor", person);
            if (!visitors)
                return false;
        }
        if (!LoadList(in, m_Buildings, "buildings", "building",
                      [&](spBuilding* b) { return b->Load(stream, version, worldFile); }))
            return false;
    }

    // The attractions.
    if (!LoadList(in, m_Fences, "fences", "fence", [&](stFence* f) { return f->Load(stream, version); }) ||
        !LoadList(in, m_Shows, "shows", "show", [&](stShow* s) { return s->Load(stream, version, worldFile); }))
        return false;

    if (!m_pEnclosureManager->Load(stream, version)) {
        krREPORT(krERR_WARNING, "Park: the teleport transfers of the save are damaged; the save is refused");
        return false;
    }
    // The farmers walking when the park was saved walk on: their states
    // were read with them, their jobs come with their behaviours.
    AssignLunchDoorsToFarms(true);
    // The sectors' danger is not saved: it is counted again from the
    // dinosaurs as they were read, so that the dinosaurs choosing before the
    // next recount read the park they were saved in, not an empty one.
    SpreadDanger();

    // Newer world files end before this part, and the finances and schedules stay as they are. The
    // finances stand first in the stream, so they must also be loaded first.
    if (!worldFile || version <= spSAVE_LAST_WORLD_FINANCES) {
        if (!m_pFinance->Load(stream, version, worldFile) || !m_pScheduleManager->Load(stream, version, worldFile)) {
            krREPORT(krERR_WARNING, "Park: the finances or schedules of the save are damaged; the save is refused");
            return false;
        }
        if (version >= spSAVE_UPKEEP) {
            // Read into locals and taken over once the whole block has arrived, so a block that
            // ends early changes none of the four members.
            std::uint8_t starved = 0, killed = 0;
            std::uint16_t unused = 0;
            std::int32_t starvedCount = 0, killedCount = 0;
            in.Read(starved);
            in.Read(killed);
            in.Read(unused);
            in.Read(starvedCount);
            in.Read(killedCount);
            if (in.IsFailed()) {
                krREPORT(krERR_WARNING, "Park: the flags block of the save ends early; the save is refused");
                return false;
            }
            m_Starved = starved ? 1 : 0;
            m_Killed = killed ? 1 : 0;
            m_StarvedCount = starvedCount;
            m_KilledCount = killedCount;
        }
    }
    // Tells the readers that the park changed. The next Update clears the two death flags just
    // loaded because of it, while the two counts stay.
    m_Events = 1;
    return true;
}
