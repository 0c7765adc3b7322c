/*
 * Ages a visitor's needs step by step and marks it for leaving when fun, rest or food drops below
 * zero. The due flags passed in choose which needs move; the visitor's state and the place it is
 * at set the rates. The snapshot has to be taken on arrival, because fun gained at a place is
 * measured from it and not from the current value. Security is worked out afresh from the sector's
 * danger and does not send the visitor home.
 */
#include "SIMU/Src/SimuActor/saVisitor.h"

#include <cmath>

#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuBase/spSectorGrid.h"
#include "core/krErrorRegistry.h"

namespace {

constexpr std::int32_t kMaxNeed = 99;

// Truncation toward zero of a real from the design data or a place's
// interest; NaN gives 0 and the int32 range is not left.
std::int32_t TruncValue(double v)
{
    // NaN fails both comparisons below, so it is caught first; the cast is undefined for NaN and
    // for values outside int32.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<std::int32_t>(v);
}

// Takes 64 bits so that a sum such as 2147483647 + 1 arrives whole and becomes 99 instead of
// overflowing.
std::int32_t ClampNeed(std::int32_t index, std::int64_t value)
{
    if (value > kMaxNeed)
        return kMaxNeed;
    if (value < 0 && index != saVISITOR_FUN)
        return 0;
    return value < -2147483647 - 1 ? -2147483647 - 1 : static_cast<std::int32_t>(value);
}

} // namespace

saVisitor::saVisitor(krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid, spParkHeightmap* heightmap,
                     const pwdVisitorData* profileRecord, std::int32_t profileIndex, std::int32_t id)
    : saPerson(occupationGrid, sectorGrid, heightmap, id), m_ProfileIndex(profileIndex), m_pProfileRecord(profileRecord)
{
}

// Refilling the need afterwards through AddNeed or SetNeed does not take the leave flag back.
void saVisitor::RunOut()
{
    m_Leave = 1;
    m_FirstValue = 0;
}

// Lowering a need here does not set the leave flag; that waits for a due step that finds the need
// below 0.
void saVisitor::AddNeed(std::int32_t index, std::int32_t delta)
{
    if (index < 0 || index >= saVISITOR_NEED_COUNT) {
        krREPORT(krERR_WARNING, "Visitor need %d does not exist", index);
        return;
    }
    m_Needs[index] = ClampNeed(index, static_cast<std::int64_t>(m_Needs[index]) + delta);
}

void saVisitor::SetNeed(std::int32_t index, std::int32_t value)
{
    if (index < 0 || index >= saVISITOR_NEED_COUNT) {
        krREPORT(krERR_WARNING, "Visitor need %d does not exist", index);
        return;
    }
    m_Needs[index] = ClampNeed(index, value);
}

void saVisitor::TakeSnapshot()
{
    for (std::int32_t i = 0; i < saVISITOR_NEED_COUNT; ++i)
        m_Snapshot[i] = m_Needs[i];
}

void saVisitor::UpdateNeeds(float, std::uint8_t restDue, std::uint8_t foodDue, std::uint8_t funDue)
{
    if (restDue == 1) {
        const bool resting = m_State == 2 && m_pProvider && m_pProvider->m_RestValue != 0;
        // A rest of 0 still holds; the step that would make it -1 puts it back to 0 and sends the
        // visitor home.
        if (!resting && --m_Needs[saVISITOR_REST] < 0) {
            m_Needs[saVISITOR_REST] = 0;
            RunOut();
        }
    }
    if (foodDue == 1) {
        // States other than 1 and 3 cost no food. With 2 left, state 3 gives -1, which is stored
        // as 0 and makes the visitor leave.
        std::int32_t& food = m_Needs[saVISITOR_FOOD];
        if (m_State == 1)
            food -= 1;
        else if (m_State == 3)
            food -= 3;
        if (food < 0) {
            food = 0;
            RunOut();
        } else if (food > kMaxNeed) {
            food = kMaxNeed;
        }
    }
    if (funDue == 1)
        UpdateFun();
}

void saVisitor::UpdateFun()
{
    std::int64_t fun = m_Needs[saVISITOR_FUN];
    if (m_State == 0 || m_State == 1) {
        fun -= 1;
    } else if (m_State == 3) {
        fun -= 10;
    } else if (m_State == 2 && m_pProvider) {
        const auto& interests = m_pProvider->m_Interests;
        if (m_ProfileIndex < 0 || static_cast<std::size_t>(m_ProfileIndex) >= interests.size()) {
            krREPORT(krERR_WARNING, "Visitor %d has profile %d, unknown to the place it is at", m_Id, m_ProfileIndex);
            return;
        }
        const std::int32_t target = TruncValue(interests[static_cast<std::size_t>(m_ProfileIndex)]);
        // The divisor comes from the design data: one that cannot divide
        // (0, negative or not a number) makes the visitor reach the target
        // in one step, as a divisor of 1 does.
        float divisor = m_pProvider->m_FunDivisor;
        // The negated test catches NaN as well; infinity passes it and needs a test of its own.
        if (!(divisor > 0.0f) || std::isinf(divisor))
            divisor = 1.0f;
        const std::int32_t step = TruncValue(static_cast<float>(target) / divisor);
        // A negative target lowers the current fun at each step: -20 with a divisor of 4 takes off
        // 5.
        if (target < 0) {
            fun += step;
        } else if (m_Snapshot[saVISITOR_FUN] >= target) {
            fun -= 1;
        } else {
            // Snapshot 39, target 60 and divisor 4 give a step of 15 and a fun of 54. Another step
            // gives 54 again until a new snapshot is taken.
            const std::int64_t reached = static_cast<std::int64_t>(m_Snapshot[saVISITOR_FUN]) + step;
            fun = reached < target ? reached : target;
        }
    } else {
        return;
    }
    if (fun > kMaxNeed)
        fun = kMaxNeed;
    if (fun < -2147483647 - 1)
        fun = -2147483647 - 1;
    // Unlike rest and food, fun keeps its negative value.
    if (fun < 0)
        RunOut();
    m_Needs[saVISITOR_FUN] = static_cast<std::int32_t>(fun);
}

void saVisitor::UpdateSecurity()
{
    if (!m_pSectorGrid || !m_pSectorGrid->IsValid())
        return;
    const std::int32_t sx = spSectorGrid::SectorOf(m_CellX);
    const std::int32_t sy = spSectorGrid::SectorOf(m_CellY);
    if (!m_pSectorGrid->IsInside(sx, sy)) {
        krREPORT(krERR_WARNING, "Visitor %d stands outside the sector grid at (%d, %d)", m_Id, m_CellX, m_CellY);
        return;
    }
    const std::int32_t danger = m_pSectorGrid->At(sx, sy).m_DangerTotal;
    // A danger of 255 takes off 25 and leaves 74; from 1000 on the result is below 0 and is stored
    // as 0.
    const std::int32_t security = kMaxNeed - TruncValue(danger * 0.1);
    m_Needs[saVISITOR_SECURITY] = security < 0 ? 0 : security;
}

float saVisitor::ComputeInterest(const saVisitorAppeal& appeal, const pwdVisitorData& profile)
{
    float sum = 0.0f;
    for (std::int32_t i = 0; i < saNEED_COUNT; ++i)
        sum += appeal.m_Scores[i] * profile.m_NeedWeights[i];
    if (sum < -100.0f)
        return -100.0f;
    if (sum > 100.0f)
        return 100.0f;
    return sum;
}

std::int32_t saVisitor::GetMood(std::int32_t value)
{
    if (value < 33)
        return 0;
    return value < 66 ? 1 : 2;
}

void saVisitor::Load(krStream& stream, std::int32_t version)
{
    saPerson::Load(stream, version);
    if (m_LoadFailed || version < spSAVE_VISITORS)
        return;
    saStreamReader in(stream);
    std::int32_t first = 0;
    std::int32_t leave = 0;
    // The values go into locals first, so a form that ends early leaves the needs and the leave
    // flag as they were.
    std::int32_t needs[saVISITOR_NEED_COUNT] = {};
    std::int32_t snapshot[saVISITOR_NEED_COUNT] = {};
    in.Read(first);
    in.Read(leave);
    in.ReadArray(needs, saVISITOR_NEED_COUNT);
    if (version >= spSAVE_VISITOR_SNAPSHOT)
        in.ReadArray(snapshot, saVISITOR_NEED_COUNT);
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "Visitor %d ends early in the save; the save is refused", m_Id);
        m_LoadFailed = true;
        return;
    }
    bool clamped = false;
    // In versions without a snapshot the local zeros pass the clamp unchanged, so they cause no
    // warning, and m_Snapshot keeps its values.
    for (std::int32_t i = 0; i < saVISITOR_NEED_COUNT; ++i) {
        const std::int32_t need = ClampNeed(i, needs[i]);
        const std::int32_t shot = ClampNeed(i, snapshot[i]);
        clamped = clamped || need != needs[i] || shot != snapshot[i];
        m_Needs[i] = need;
        if (version >= spSAVE_VISITOR_SNAPSHOT)
            m_Snapshot[i] = shot;
    }
    if (clamped)
        krREPORT(krERR_WARNING, "Visitor %d has needs out of range in the save; they are clamped", m_Id);
    m_FirstValue = first;
    m_Leave = leave;
}

// The order has to match Load; a new field needs a version test there so that older saves still
// load.
void saVisitor::Save(krStream& stream) const
{
    saPerson::Save(stream);
    saStreamWriter out(stream);
    out.Write(m_FirstValue);
    out.Write(m_Leave);
    out.WriteArray(m_Needs, saVISITOR_NEED_COUNT);
    out.WriteArray(m_Snapshot, saVISITOR_NEED_COUNT);
}
