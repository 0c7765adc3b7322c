/*
 * Runs an employee as a loop of idle, walking and inside, in which each action reports through
 * m_Result and Update turns that result into the next state. ChooseJob plans a way to a lunch door
 * or back to the workplace, the base class walks it and times the stay, and a completed stay
 * delivers to the lunch box. The held job lives in the employee's own task fields, while waiting
 * jobs stay in the farm's queue. A job leaves the queue once a route to its door is found, and
 * RequeueJob puts it back if the way is lost later.
 */
#include "AI/Src/ParkBehavior/apEmployeeBehavior.h"

#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "APPLI/Src/GameData/pwdEmployeeRecord.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuPark/spFarm.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "core/krErrorRegistry.h"

// The employee's job fields: the target is the lunch box to refill, the
// building the lunch door to go through, the value the slot (hour) to fill.
namespace {

// The cast is unchecked: it relies on m_pTaskObject holding a lunch box or null, which is what
// SetJob stores.
stLunchBox* JobTarget(const saEmployee* e) { return static_cast<stLunchBox*>(e->m_pTaskObject); }

spBuilding* JobBuilding(const saEmployee* e) { return static_cast<spBuilding*>(e->m_pTaskTarget); }

// The activity follows the job: a refill while one is held, else the way
// home (the display shows the activity's tool).
void SetJob(saEmployee* e, stLunchBox* target, spBuilding* building, std::int32_t value)
{
    e->m_pTaskObject = target;
    e->m_pTaskTarget = building;
    e->m_TaskParameter = value;
    e->SetActivity(target ? saACTIVITY_REFILL : saACTIVITY_GO_HOME);
}

} // namespace

// The design gives the speed in tenths, so 15 becomes 1.5 cells per second; without a design
// SpeedOf takes kWalkSpeed.
apEmployeeBehavior::apEmployeeBehavior(saEmployee* employee, const spList<spBuilding*>* buildings, spBuilding* entrance,
                                       apfRoadPath* roads)
    : apHumanBehavior(
          employee,
          SpeedOf(employee && employee->m_pType ? employee->m_pType->m_Values[0] : 0, employee && employee->m_pType),
          buildings, entrance, roads),
      m_pEmployee(employee)
{
    // Unlike SetJob, this leaves the activity and the slot value as they were.
    m_pEmployee->m_pTaskObject = nullptr;
    m_pEmployee->m_pTaskTarget = nullptr;
}

void apEmployeeBehavior::RequeueJob()
{
    stLunchBox* target = JobTarget(m_pEmployee);
    auto* farm = dynamic_cast<spFarm*>(m_pEmployee->m_pWorkPlace);
    if (!target || !farm)
        return;
    // A building that is no lunch door is queued as null; ChooseJob passes over such a job because
    // IsOpen(nullptr) is false.
    farm->m_Queue.push_back(
        {target, dynamic_cast<spLunchDoor*>(JobBuilding(m_pEmployee)), m_pEmployee->m_TaskParameter});
    // m_pTaskTarget stays set until a later SetJob overwrites it.
    m_pEmployee->m_pTaskObject = nullptr;
    m_pEmployee->SetActivity(saACTIVITY_GO_HOME);
}

// Tries the held job, then the farm's queue from the front, then the way home. Without success the
// employee stays idle and Update calls this again on a later tick.
void apEmployeeBehavior::ChooseJob()
{
    spBuilding* home = m_pEmployee->m_pWorkPlace;
    if (!home)
        return;
    if (JobTarget(m_pEmployee)) {
        m_pDestination = JobBuilding(m_pEmployee);
        if (IsOpen(m_pDestination)) {
            ComputeRoute(m_pDestination->m_RoadJunction.m_X, m_pDestination->m_RoadJunction.m_Y);
            if (m_Result == apRESULT_SUCCESS)
                return;
        }
        // The job goes behind the others, so the next call tries those first instead of sticking
        // at an unreachable door.
        RequeueJob();
        m_pDestination = nullptr;
        m_Result = apRESULT_NONE;
        return;
    }
    if (auto* farm = dynamic_cast<spFarm*>(home)) {
        for (std::size_t i = 0; i < farm->m_Queue.size(); ++i) {
            const spDelivery job = farm->m_Queue[i];
            // Set before the door is tested: a failed try is overwritten by the next job or by the
            // way home below. If job 0 has a closed door and job 1 a route, job 1 is taken and job
            // 0 keeps its place.
            SetJob(m_pEmployee, job.m_pLunchBox, job.m_pLunchDoor, job.m_Hour);
            m_pDestination = job.m_pLunchDoor;
            if (IsOpen(m_pDestination)) {
                ComputeRoute(m_pDestination->m_RoadJunction.m_X, m_pDestination->m_RoadJunction.m_Y);
                if (m_Result == apRESULT_SUCCESS) {
                    farm->m_Queue.erase(farm->m_Queue.begin() + static_cast<std::ptrdiff_t>(i));
                    return;
                }
            }
            m_Result = apRESULT_NONE;
        }
    }
    SetJob(m_pEmployee, nullptr, nullptr, m_pEmployee->m_TaskParameter);
    m_pDestination = home;
    if (!IsOpen(home))
        return;
    ComputeRoute(home->m_RoadJunction.m_X, home->m_RoadJunction.m_Y);
    // At its workplace with no road out (none joins it): back in by its
    // door, where it waits for a road rather than cross the grass.
    std::int32_t x = 0, y = 0;
    RoundedCell(x, y);
    // With an empty route, Walk heads straight for the door of m_pDestination.
    if (m_Result != apRESULT_SUCCESS && Holds(home, x, y)) {
        m_Route.clear();
        m_Result = apRESULT_SUCCESS;
    }
}

void apEmployeeBehavior::Update(float step)
{
    // A change of the farm's jobs is taken in every frame (a load takes it
    // too), but while no game time passes (the game held) the employee
    // neither walks nor chooses: it goes on from where it stands once the
    // game runs.
    if (m_pEmployee->m_WorkChanged) {
        m_pEmployee->m_WorkChanged = 0;
        // Inside, the result is kept because it tells whether the stay was completed.
        if (GetState() != apHUMAN_INSIDE)
            m_Result = apRESULT_NONE;
    }
    // The negated test also stops a NaN step.
    if (!(step > 0.0f))
        return;
    // A result already set, for instance by a removed building, skips the action and goes straight
    // to the state change below.
    if (m_Result == apRESULT_NONE) {
        switch (GetState()) {
        case apHUMAN_IDLE: ChooseJob(); break;
        case apHUMAN_WALKING: Walk(step); break;
        case apHUMAN_INSIDE:
            // StayInside comes first, so LunchDoorWalk sees the time with this step added.
            StayInside(step);
            LunchDoorWalk(step);
            break;
        default: krREPORT(krERR_WARNING, "Unknown visitor action"); break;
        }
    }
    if (m_Result == apRESULT_NONE)
        return;
    switch (GetState()) {
    case apHUMAN_IDLE:
        if (m_Result == apRESULT_SUCCESS)
            SetState(apHUMAN_WALKING);
        m_Result = apRESULT_NONE;
        break;
    case apHUMAN_WALKING:
        if (m_Result == apRESULT_SUCCESS) {
            EnterBuilding(m_pCurrent);
        } else {
            // The job stays held, so ChooseJob plans for it again before looking at the queue.
            SetState(apHUMAN_IDLE);
            m_Result = apRESULT_NONE;
        }
        break;
    case apHUMAN_INSIDE: {
        // Read before LeaveBuilding, which resets m_Result. Afterwards the employee walks out to
        // the road junction, where Walk fails for want of a destination and so brings it back to
        // idle.
        const bool done = m_Result == apRESULT_SUCCESS;
        LeaveBuilding(m_pCurrent);
        if (done && JobTarget(m_pEmployee)) {
            // The lunch box checks the slot number itself.
            JobTarget(m_pEmployee)->Deliver(m_pEmployee->m_TaskParameter);
            SetJob(m_pEmployee, nullptr, nullptr, m_pEmployee->m_TaskParameter);
        }
        break;
    }
    default: break;
    }
}

// The building must not be null. With 2 staff places, 5 visitors and 1 employee inside, it is not
// full; a capacity of 0 or no record means no limit.
bool apEmployeeBehavior::IsFullFor(const spBuilding* building) const
{
    const std::int32_t places = building->GetRecord() ? building->GetRecord()->m_StaffCapacity : 0;
    if (places <= 0)
        return false;
    std::int32_t staff = 0;
    for (std::int32_t i = 0; i < building->m_Occupants.GetCount(); ++i)
        if (const saPerson* p = building->m_Occupants.Get(i); p && !p->IsVisitor())
            ++staff;
    return staff >= places;
}

// With a stay of 10, the employee heads for the middle of the lunch box until 5.1, then for the
// second access point, and the door event for the way back comes at 7.5.
void apEmployeeBehavior::LunchDoorWalk(float step)
{
    if (TypeOf(m_pCurrent) != apBUILDING_LUNCH_DOOR)
        return;
    const auto* door = dynamic_cast<spLunchDoor*>(m_pCurrent);
    const float stay = StayOf(m_pCurrent);
    float tx = static_cast<float>(m_pCurrent->m_Access2X);
    float ty = static_cast<float>(m_pCurrent->m_Access2Y);
    if (m_TimeInside < 0.51f * stay && door && door->m_pLunchBox) {
        const stLunchBox* box = door->m_pLunchBox;
        tx = static_cast<float>(box->m_X1 + box->m_X2) * 0.5f;
        ty = static_cast<float>(box->m_Y1 + box->m_Y2) * 0.5f;
    }
    // The flag lets the event be raised once per stay rather than on every remaining tick.
    if (m_WorkFlag == 0 && m_TimeInside >= 0.75f * stay) {
        m_WorkFlag = 1;
        m_pCurrent->m_DoorEvent = 1;
        m_pCurrent->m_DoorState = 1;
    }
    MoveTowards(tx, ty, step * m_Speed);
}

void apEmployeeBehavior::EnterBuilding(spBuilding* building)
{
    apHumanBehavior::EnterBuilding(building);
    if (TypeOf(building) == apBUILDING_LUNCH_DOOR) {
        // The door opens for the employee going in.
        building->m_DoorEvent = 1;
        building->m_DoorState = 0;
        // Arms the later door event in LunchDoorWalk.
        m_WorkFlag = 0;
    }
}

void apEmployeeBehavior::LeaveBuilding(spBuilding* building)
{
    apHumanBehavior::LeaveBuilding(building);
    // Neither 0 nor 1, so LunchDoorWalk raises no event until a lunch door is entered again.
    m_WorkFlag = 2;
}

void apEmployeeBehavior::OnBuildingRemoved(spBuilding* building)
{
    // Tested before the base call, which clears m_pCurrent.
    const bool farmInside = building == m_pCurrent && TypeOf(building) == apBUILDING_FARM;
    apHumanBehavior::OnBuildingRemoved(building);
    if (farmInside || building == m_pEmployee->m_pWorkPlace)
        m_pEmployee->ClearWorkPlace();
    // A job through a building that goes cannot be done.
    if (building && JobBuilding(m_pEmployee) == building)
        SetJob(m_pEmployee, nullptr, nullptr, 0);
}

// Load reads these fields in the same order; an id of 0 stands for none.
bool apEmployeeBehavior::Save(krStream& stream, bool flag) const
{
    if (!apHumanBehavior::Save(stream, flag))
        return false;
    saStreamWriter w(stream);
    const stLunchBox* target = JobTarget(m_pEmployee);
    const spBuilding* building = JobBuilding(m_pEmployee);
    w.Write(m_WorkFlag);
    w.Write(target ? target->GetID() : 0);
    w.Write(building ? building->GetID() : 0);
    // The job's value, 0 without a job (a finished job's value is not
    // kept: the load would drop it, and save the park differently).
    w.Write(target && building ? m_pEmployee->m_TaskParameter : 0);
    return !w.IsFailed();
}

bool apEmployeeBehavior::Load(krStream& stream, std::int32_t version, bool flag)
{
    if (version < kFirstVersion)
        return true;
    if (!apHumanBehavior::Load(stream, version, flag))
        return false;
    saStreamReader r(stream);
    std::int32_t work = m_WorkFlag, targetId = 0, buildingId = 0, value = 0;
    // The version tests keep fields an older block lacks from being read: version 45 has the work
    // flag but no job value. On a short block the base part is already applied, while the job
    // stays unchanged.
    if ((version >= kWorkFlagVersion && !r.Read(work)) || !r.Read(targetId) || !r.Read(buildingId) ||
        (version >= kJobValueVersion && !r.Read(value))) {
        krREPORT(krERR_WARNING, "Employee behaviour: saved block ends early");
        return false;
    }
    if (work < 0 || work > 2) {
        krREPORT(krERR_WARNING, "Employee behaviour: saved work flag %d refused, 2 used", work);
        work = 2;
    }
    m_WorkFlag = work;
    stLunchBox* target = targetId != 0 ? spFindLunchBox(targetId) : nullptr;
    spBuilding* building = buildingId != 0 ? spBuilding::Find(buildingId) : nullptr;
    if ((targetId != 0 && !target) || (buildingId != 0 && !building))
        krREPORT(krERR_WARNING, "Employee behaviour: saved job (%d, %d) names nothing, dropped", targetId, buildingId);
    // Without its slot value a job cannot be delivered, so it is dropped; an employee already on
    // its way may still enter the door, but delivers nothing.
    if (version < kJobValueVersion || !target || !building)
        SetJob(m_pEmployee, nullptr, nullptr, 0);
    else
        SetJob(m_pEmployee, target, building, value);
    // Otherwise the next Update could discard the result just loaded.
    m_pEmployee->m_WorkChanged = 0;
    return true;
}
