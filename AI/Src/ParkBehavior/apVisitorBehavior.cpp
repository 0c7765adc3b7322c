#include "AI/Src/ParkBehavior/apVisitorBehavior.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "AI/Src/ParkBehavior/apVisitorWeights.h"
#include "AI/Src/ParkBehavior/apfRoadPath.h"
#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stShowStatistics.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spSeats.h"
#include "core/krErrorRegistry.h"

const apVisitorWeights* g_pVisitorWeights = nullptr;
std::int32_t g_apVisitorDecisions = 0;

namespace {

// Game seconds within which a show must be reachable at all (three park
// hours).
constexpr float kShowHorizon = 10800.0f;
// Wander value of a profile without one.
constexpr std::int32_t kDefaultWander = 100;
constexpr std::int32_t kWanderSpan = 1024;

const apVisitorWeights s_DefaultWeights;

std::int32_t Clamp99(std::int32_t v) { return v < 0 ? 0 : (v > 99 ? 99 : v); }

// The interest record of a building as the choice sees it: a show
// building's is the average appeal of its show's past runs. A visitor sets
// out for a show before its run begins, when the show's own appeal is still
// at rest (0), so only the statistics tell one show from another.
const saVisitorAppeal& ChoiceAppeal(const spBuilding* building)
{
    if (apHumanBehavior::TypeOf(building) == apBUILDING_SHOW)
        if (const auto* seats = dynamic_cast<const spSeats*>(building))
            if (seats->m_pShow)
                return seats->m_pShow->m_pStatistics ? seats->m_pShow->m_pStatistics->m_Average
                                                     : seats->m_pShow->m_Appeal;
    return building->m_Appeal;
}

float Interest(const saVisitorAppeal& appeal, std::int32_t profile)
{
    if (profile < 0 || static_cast<std::size_t>(profile) >= appeal.m_Interests.size())
        return 0.0f;
    return appeal.m_Interests[static_cast<std::size_t>(profile)];
}

float Divider(const saVisitorAppeal& appeal)
{
    // A divider of 0 in the design data would divide by zero: count it as 1.
    return appeal.m_FunDivisor != 0.0f ? appeal.m_FunDivisor : 1.0f;
}

} // namespace

apVisitorBehavior::apVisitorBehavior(saVisitor* visitor, const spList<spBuilding*>* buildings, spBuilding* entrance,
                                     apfRoadPath* roads, const spParkClock* clock)
    : apHumanBehavior(visitor,
                      SpeedOf(visitor && visitor->m_pProfileRecord ? visitor->m_pProfileRecord->m_Values1To4[0] : 0,
                              visitor && visitor->m_pProfileRecord),
                      buildings, entrance, roads),
      m_pVisitor(visitor), m_pClock(clock)
{
    m_pCurrent = entrance;
    m_Scratch.reserve(kRouteRoom);
}

const apVisitorWeights& apVisitorBehavior::Weights() const
{
    return g_pVisitorWeights ? *g_pVisitorWeights : s_DefaultWeights;
}

spBuilding* apVisitorBehavior::GetVisited() const { return m_pVisited; }

void apVisitorBehavior::ClearVisited()
{
    m_pVisited = nullptr;
    if (m_pVisitor)
        m_pVisitor->m_pProvider = nullptr;
}

void apVisitorBehavior::Update(float step)
{
    // A frame in which no game time passes (the game held) decides nothing:
    // the visitor would take off the waypoint it stands on, give up a wander
    // it has just planned and choose again from random draws, round and
    // round while the game is held, and a park held and saved would no longer
    // be the one a load brings back. It goes on from where it stands once
    // the game runs.
    if (!(step > 0.0f))
        return;
    if (!m_Leaving && m_pVisitor->m_Leave) {
        if (GetState() == apHUMAN_INSIDE) {
            m_Result = apRESULT_SUCCESS;
        } else {
            SetState(apHUMAN_IDLE);
            m_Leaving = 1;
            ChooseTarget();
        }
    }
    if (m_Result == apRESULT_NONE) {
        switch (GetState()) {
        case apHUMAN_IDLE:
            if (g_apVisitorDecisions < apMAX_VISITOR_DECISIONS) {
                ChooseTarget();
                ++g_apVisitorDecisions;
            }
            break;
        case apHUMAN_WALKING: Walk(step); break;
        case apHUMAN_INSIDE: StayInside(step); break;
        default: krREPORT(krERR_WARNING, "Unknown visitor action"); break;
        }
    }
    if (m_Result != apRESULT_NONE)
        Handle();
}

void apVisitorBehavior::Handle()
{
    switch (GetState()) {
    case apHUMAN_IDLE:
        if (m_Result == apRESULT_SUCCESS) {
            SetState(apHUMAN_WALKING);
            m_Result = apRESULT_NONE;
        } else {
            // No way to the entrance: the visitor leaves all the same, unless
            // no road joins the entrance (its road sold on the way): then it
            // stays on the park's roads until one does.
            if (m_pDestination && m_pDestination == m_pEntrance && m_pEntrance->m_RoadConnected)
                m_pVisitor->m_Gone = 1;
            Wander();
        }
        break;
    case apHUMAN_WALKING:
        if (m_Result == apRESULT_SUCCESS) {
            EnterBuilding(m_pCurrent);
            if (m_pCurrent == m_pEntrance) {
                m_pVisitor->m_Gone = 1;
            } else {
                m_pVisited = m_pCurrent;
                m_pVisitor->m_pProvider = m_pCurrent ? &m_pCurrent->m_Appeal : nullptr;
                m_pVisitor->TakeSnapshot();
            }
        } else {
            SetState(apHUMAN_IDLE);
            m_Result = apRESULT_NONE;
        }
        break;
    case apHUMAN_INSIDE:
        if (m_pCurrent)
            ApplyBuildingEffects(m_pCurrent);
        LeaveBuilding(m_pCurrent);
        break;
    default: break;
    }
}

bool apVisitorBehavior::PassesShowTiming(const spBuilding* building)
{
    if (TypeOf(building) != apBUILDING_SHOW || !m_pClock || !m_pRoads)
        return false;
    const auto* seats = dynamic_cast<const spSeats*>(building);
    if (!seats || !seats->m_pShow || seats->m_pShow->m_ScheduleSlot == stSHOW_NOT_SCHEDULED)
        return false;
    const float a = m_pClock->TimeToSlot(seats->m_pShow->m_ScheduleSlot);
    m_Scratch.clear();
    std::int32_t sx = 0, sy = 0;
    RoundedCell(sx, sy);
    const std::int32_t length =
        m_pRoads->FindRoute(sx, sy, building->m_RoadJunction.m_X, building->m_RoadJunction.m_Y, m_Scratch);
    if (length == -1 || m_Speed <= 0.0f)
        return false;
    const float t = static_cast<float>(length) / m_Speed;
    // The call window is the announcement lead of the show-timing block the
    // park handed the show: a visitor sets out when it arrives no earlier
    // than half of it before the start.
    const pwdShowTiming* timing = seats->m_pShow->GetShowTiming();
    const float window = timing ? timing->m_AnnouncementLead : 0.0f;
    return m_pClock->ScaleTime(kShowHorizon) > t && t >= a - 0.5f * m_pClock->ScaleTime(window) && t <= a;
}

void apVisitorBehavior::OffsetTo(const spBuilding* building, std::int32_t& dx, std::int32_t& dy) const
{
    dx = building->m_MinX - m_pHuman->m_CellX;
    dy = building->m_MinY - m_pHuman->m_CellY;
}

float apVisitorBehavior::Score(const spBuilding* building)
{
    const apVisitorWeights& w = Weights();
    const saVisitorAppeal& appeal = ChoiceAppeal(building);
    const float m = static_cast<float>(99 - m_pVisitor->m_Needs[saVISITOR_FUN]);
    const float n1 = static_cast<float>(99 - m_pVisitor->m_Needs[saVISITOR_REST]);
    const float n2 = static_cast<float>(99 - m_pVisitor->m_Needs[saVISITOR_FOOD]);
    const std::int32_t range = static_cast<std::int32_t>(w.m_Weights[6] - w.m_Weights[5]);
    // The weights should keep the random span at 1 or more; a smaller one
    // draws nothing rather than dividing by zero.
    const float random = range >= 1 ? static_cast<float>(port::rand() % range) : 0.0f;
    std::int32_t dx = 0, dy = 0;
    OffsetTo(building, dx, dy);
    const float price = building->GetRecord() ? static_cast<float>(building->GetRecord()->m_AdmissionPrice) : 0.0f;
    return m * m * Interest(appeal, m_pVisitor->m_ProfileIndex) / Divider(appeal) * w.m_Weights[0] +
           n1 * n1 * static_cast<float>(appeal.m_RestValue) * w.m_Weights[1] +
           n2 * n2 * static_cast<float>(appeal.m_FoodValue) * w.m_Weights[2] + w.m_Weights[5] + random -
           static_cast<float>(std::abs(dx) + std::abs(dy)) * w.m_Weights[4] - price * w.m_Weights[3];
}

void apVisitorBehavior::ChooseTarget()
{
    if (m_Leaving) {
        // An entrance no road joins is no way out: the visitor stays on the
        // park's roads until one does.
        if (IsOpen(m_pEntrance) && m_pEntrance->m_RoadConnected) {
            m_pDestination = m_pEntrance;
            ComputeRoute(m_pEntrance->m_RoadJunction.m_X, m_pEntrance->m_RoadJunction.m_Y);
        } else {
            m_Result = apRESULT_FAILURE;
        }
        return;
    }
    if (port::rand() % 5 == 0 || !m_pBuildings || m_pBuildings->empty()) {
        m_Result = apRESULT_FAILURE;
        return;
    }
    // One choice a decision: a building the route search finds no way to
    // (its road cut off from the visitor's) fails it, and the visitor
    // wanders until its next decision.
    spBuilding* chosen = BestBuilding();
    if (!chosen) {
        m_Result = apRESULT_FAILURE;
        return;
    }
    m_pDestination = chosen;
    ComputeRoute(chosen->m_RoadJunction.m_X, chosen->m_RoadJunction.m_Y);
}

spBuilding* apVisitorBehavior::BestBuilding()
{
    float best = 0.0f;
    spBuilding* chosen = nullptr;
    for (spBuilding* b : *m_pBuildings) {
        // Only a building joined to a road can be walked to.
        if (!b || b == m_pCurrent || !b->GetRecord() || !b->m_RoadConnected)
            continue;
        // Only a building whose attraction radius reaches the visitor is
        // thought of (a radius of 0 reaches its own cell only). The entrance
        // is weighed like any other building: a visitor may choose to go.
        const std::int64_t radius = b->GetRecord()->m_Value21;
        std::int32_t ox = 0, oy = 0;
        OffsetTo(b, ox, oy);
        const std::int64_t dx = ox, dy = oy;
        if (dx * dx + dy * dy > radius * radius)
            continue;
        if (!PassesShowTiming(b) && !(b->IsAvailable() && TypeOf(b) != apBUILDING_SHOW))
            continue;
        const float score = Score(b);
        if ((score > best || (score == best && (port::rand() & 1))) && IsOpen(b)) {
            best = score;
            chosen = b;
        }
    }
    return chosen;
}

void apVisitorBehavior::Wander()
{
    m_pDestination = nullptr;
    const std::int32_t x = port::rand() % kWanderSpan;
    const std::int32_t y = port::rand() % kWanderSpan;
    ComputeRoute(x, y);
    if (m_Result != apRESULT_SUCCESS)
        return;
    spRoadJunction here;
    here.m_X = m_pHuman->m_CellX;
    here.m_Y = m_pHuman->m_CellY;
    m_Route.insert(m_Route.begin(), here);
    std::int32_t wander = m_pVisitor->m_pProfileRecord ? m_pVisitor->m_pProfileRecord->m_Value7 : 0;
    if (wander <= 0)
        wander = kDefaultWander;
    const std::int32_t limit = 2 * static_cast<std::int32_t>(std::sqrt(static_cast<float>(wander)));
    std::int32_t sum = 0;
    for (std::size_t i = 1; i < m_Route.size(); ++i) {
        const spRoadJunction& a = m_Route[i - 1];
        spRoadJunction& b = m_Route[i];
        if (a.m_pBuilding && b.m_pBuilding)
            continue;
        const std::int32_t lx = b.m_X - a.m_X;
        const std::int32_t ly = b.m_Y - a.m_Y;
        const std::int32_t leg = std::abs(lx) + std::abs(ly);
        if (sum + leg <= limit) {
            sum += leg;
            continue;
        }
        // Pull the waypoint back along the leg's main axis so that the walk
        // is exactly the limit; the route ends there.
        std::int32_t excess = sum + leg - limit;
        const bool alongX = std::abs(lx) > 4;
        std::int32_t& mainDelta = alongX ? b.m_X : b.m_Y;
        const std::int32_t mainLength = alongX ? lx : ly;
        const std::int32_t back = std::min(excess, std::abs(mainLength));
        mainDelta -= mainLength > 0 ? back : -back;
        excess -= back;
        if (excess > 0) {
            std::int32_t& other = alongX ? b.m_Y : b.m_X;
            const std::int32_t otherLength = alongX ? ly : lx;
            other -= otherLength > 0 ? excess : -excess;
        }
        b.m_pBuilding = nullptr;
        m_Route.resize(i + 1);
        break;
    }
}

void apVisitorBehavior::ApplyBuildingEffects(spBuilding* building)
{
    std::int32_t* needs = m_pVisitor->m_Needs;
    if (const pwdBuildingData* rec = building->GetRecord()) {
        if (rec->m_RestValue > 0)
            needs[saVISITOR_REST] = Clamp99(needs[saVISITOR_REST] + rec->m_RestValue);
        if (rec->m_FoodValue > 0)
            needs[saVISITOR_FOOD] = Clamp99(needs[saVISITOR_FOOD] + rec->m_FoodValue);
    }
    const saVisitorAppeal& appeal = building->m_Appeal;
    const std::int32_t c = static_cast<std::int32_t>(Interest(appeal, m_pVisitor->m_ProfileIndex));
    const float d = Divider(appeal);
    std::int32_t& mood = needs[saVISITOR_FUN];
    if (c < 0) {
        mood += static_cast<std::int32_t>(static_cast<float>(c) / d);
    } else if (m_pVisitor->m_Snapshot[saVISITOR_FUN] < c) {
        const std::int32_t raised =
            m_pVisitor->m_Snapshot[saVISITOR_FUN] + static_cast<std::int32_t>(static_cast<float>(c) / d);
        mood = raised < c ? raised : c;
    } else {
        mood -= 1;
    }
    if (mood > 99)
        mood = 99;
    ClearVisited();
}

bool apVisitorBehavior::Save(krStream& stream, bool flag) const
{
    if (!apHumanBehavior::Save(stream, flag))
        return false;
    saStreamWriter w(stream);
    w.Write(static_cast<std::uint8_t>(m_pVisited ? 1 : 0));
    // Whether it has set out for the way out already (else, loaded, it
    // would choose its way out again, and turn round).
    w.Write(m_Leaving);
    return !w.IsFailed();
}

bool apVisitorBehavior::Load(krStream& stream, std::int32_t version, bool flag)
{
    if (version < kFirstVersion)
        return true;
    if (!apHumanBehavior::Load(stream, version, flag))
        return false;
    saStreamReader r(stream);
    std::uint8_t visiting = 0, leaving = 0;
    if (!r.Read(visiting) || (version >= kRouteVersion && !r.Read(leaving))) {
        krREPORT(krERR_WARNING, "Visitor behaviour: saved block ends early");
        return false;
    }
    m_Leaving = leaving ? 1 : 0;
    if (visiting && m_pCurrent) {
        m_pVisited = m_pCurrent;
        m_pVisitor->m_pProvider = &m_pCurrent->m_Appeal;
    } else {
        ClearVisited();
    }
    return true;
}
