/*
 * Implements the common part of every park building, from placement to saving. The constructor
 * registers an id, marks the footprint on the occupation grid, turns the access points and joins a
 * static list of live buildings; the destructor undoes the mark, the link and the registration.
 * Enter, Leave and FinishConstruction only set flags and events, which the next Update clears
 * while it refreshes the appeal. Save and Load must agree on the order of values and on the
 * world-file flag. Create picks the subclass from the record's category.
 */
#include "SIMU/Src/SimuPark/spBuilding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spEntrance.h"
#include "SIMU/Src/SimuPark/spFarm.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "SIMU/Src/SimuPark/spSeats.h"
#include "SIMU/Src/SimuPark/spSecurityPost.h"
#include "SIMU/Src/SimuPark/spStation.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "core/krErrorRegistry.h"

spBuilding* spBuilding::s_pFirstLive = nullptr;

namespace {

// A float term truncated toward zero; a value that is not a number or lies
// beyond the grid's reach gives 0 rather than an undefined conversion.
std::int32_t TruncateTerm(float value)
{
    // The negated test also catches NaN, for which every ordered comparison is false. In range,
    // 3.9 gives 3 and -2.7 gives -2.
    if (!(std::fabs(value) < 1.0e6f)) {
        krREPORT(krERR_WARNING, "spBuilding: access point offset %f out of range, 0 used", static_cast<double>(value));
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

// Product truncated toward zero, held inside the int32 range.
std::int32_t TruncateProduct(float value)
{
    if (!(value == value))
        return 0;
    // 2147483520 is the largest float below 2^31. INT32_MAX itself would round up to 2^31 as a
    // float, and converting that to int32 is undefined.
    if (value >= 2147483520.0f)
        return INT32_MAX;
    if (value <= -2147483520.0f)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

} // namespace

float spVisitorPriceFactor(const pwdVisitorData* profile)
{
    // Without a profile the factor is 0, so the admission income worked out in Enter is 0 too.
    if (!profile)
        return 0.0f;
    float factor;
    static_assert(sizeof(factor) == sizeof(profile->m_Value8), "the price factor is a 32-bit field");
    // Copies the bits rather than converting the number: the field's storage holds a float
    // pattern, and memcpy reads it without breaking the aliasing rules.
    std::memcpy(&factor, &profile->m_Value8, sizeof(factor));
    return factor;
}

spBuilding::spBuilding(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                       krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid,
                       const spVisitorProfileTable* profiles, std::int32_t id)
    : m_Id(id), m_pRecord(record), m_pOccupationGrid(occupationGrid), m_Rotation(rotation & 3),
      m_Occupants(record ? record->m_OccupantCapacity : 0), m_pSectorGrid(sectorGrid),
      m_Appeal(record ? record->m_FunDivisor : 1.0f), m_pProfiles(profiles)
{
    if (rotation < 0 || rotation > 3)
        krREPORT(krERR_WARNING, "spBuilding: rotation %d outside 0..3, %d used", rotation, m_Rotation);
    // A given id is tried first, and Register is not called for id 0. When there is no provider,
    // the id stays as it was passed in.
    if (g_pIDProvider && (id == 0 || !g_pIDProvider->Register(static_cast<std::uint32_t>(id), this)))
        m_Id = static_cast<std::int32_t>(g_pIDProvider->NewID(this));

    const std::int32_t width = record ? record->m_Width : 1;
    const std::int32_t depth = record ? record->m_Depth : 1;
    // The bounds must be set before the marking, which reads them from the members.
    GetFootprint(x, y, m_Rotation, width, depth, m_MinX, m_MinY, m_MaxX, m_MaxY);
    MarkFootprintCells(false);

    // Each offset term is computed as a 32-bit float and truncated before it
    // is added to the integer cell.
    const float w = static_cast<float>(width - 1);
    const float d = static_cast<float>(depth - 1);
    const float fx = record ? record->m_Access1X : 0.0f;
    const float fy = record ? record->m_Access1Y : 0.0f;
    const float gx = record ? record->m_Access2X : 0.0f;
    const float gy = record ? record->m_Access2Y : 0.0f;
    // Turns each offset with the footprint, using w and d as the far edges. With width 4, depth 3
    // and offset (1, 0), the access point lies at (1, 0), (2, 1), (2, 2) and (0, 2) from (x, y)
    // for rotations 0 to 3. Truncating before the addition matters for negative terms: -0.5 at x =
    // 10 gives cell 10, while truncating the sum 9.5 would give 9.
    switch (m_Rotation) {
    case 0:
        m_Access1X = x + TruncateTerm(fx);
        m_Access1Y = y + TruncateTerm(fy);
        m_Access2X = x + TruncateTerm(gx);
        m_Access2Y = y + TruncateTerm(gy);
        break;
    case 1:
        m_Access1X = x + TruncateTerm(d - fy);
        m_Access1Y = y + TruncateTerm(fx);
        m_Access2X = x + TruncateTerm(d - gy);
        m_Access2Y = y + TruncateTerm(gx);
        break;
    case 2:
        m_Access1X = x + TruncateTerm(w - fx);
        m_Access1Y = y + TruncateTerm(d - fy);
        m_Access2X = x + TruncateTerm(w - gx);
        m_Access2Y = y + TruncateTerm(d - gy);
        break;
    default:
        m_Access1X = x + TruncateTerm(fy);
        m_Access1Y = y + TruncateTerm(w - fx);
        m_Access2X = x + TruncateTerm(gy);
        m_Access2Y = y + TruncateTerm(w - gx);
        break;
    }

    // m_Changed stays 0 here, so this first event lasts until an Update that follows a later
    // change.
    m_Events[spBEVENT_STATE_CHANGED] = 1;
    m_Condition = record ? record->m_Condition : 0;

    // New buildings go to the head of the list, so the constructor needs no walk.
    m_pNextLive = s_pFirstLive;
    if (s_pFirstLive)
        s_pFirstLive->m_pPrevLive = this;
    s_pFirstLive = this;

    if (m_pProfiles) {
        // The count is set before the refresh, which fills no more interests than the appeal
        // record has room for. The qualified call names this class's version, the one a
        // constructor would run anyway, since the subclass part does not exist yet.
        m_Appeal.SetProfileCount(m_pProfiles->GetCount());
        spBuilding::RefreshAppeal();
    }
}

spBuilding::~spBuilding()
{
    MarkFootprintCells(true);
    // Without a predecessor this building is the head, so the head moves on to the next one.
    if (m_pPrevLive)
        m_pPrevLive->m_pNextLive = m_pNextLive;
    else if (s_pFirstLive == this)
        s_pFirstLive = m_pNextLive;
    if (m_pNextLive)
        m_pNextLive->m_pPrevLive = m_pPrevLive;
    if (g_pIDProvider && m_Id > 0)
        g_pIDProvider->Remove(static_cast<std::uint32_t>(m_Id), this);
}

spBuilding* spBuilding::Find(std::int32_t id)
{
    // Only a live building: one being destroyed has left the live list.
    const spBuilding* entry = saFindSaved<spBuilding>(id);
    if (!entry)
        return nullptr;
    // The address is only compared, not followed, until the list confirms it. The walk also yields
    // a non-const pointer, which entry is not.
    for (spBuilding* b = s_pFirstLive; b; b = b->m_pNextLive)
        if (b == entry)
            return b;
    return nullptr;
}

spBuilding* spBuilding::Create(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                               krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid,
                               const spVisitorProfileTable* profiles, spParkClock* clock, std::int32_t id)
{
    if (!record)
        return nullptr;
    constexpr int slot = krMEM_SLOT_DEFAULT;
    switch (record->m_Category) {
    case pwdBUILDING_POINTOFVIEW:
        return krNEW(slot, spViewPoint, x, y, rotation, record, occupationGrid, sectorGrid, profiles, id);
    case pwdBUILDING_SEATS:
        return krNEW(slot, spSeats, x, y, rotation, record, occupationGrid, sectorGrid, profiles, id);
    case pwdBUILDING_SECURITY: return krNEW(slot, spSecurityPost, x, y, rotation, record, occupationGrid, profiles, id);
    case pwdBUILDING_FARM: return krNEW(slot, spFarm, x, y, rotation, record, occupationGrid, profiles, clock, id);
    case pwdBUILDING_STATION:
        return krNEW(slot, spStation, x, y, rotation, record, occupationGrid, sectorGrid, profiles, id);
    case pwdBUILDING_ENTRANCE:
        return krNEW(slot, spEntrance, x, y, rotation, record, occupationGrid, sectorGrid, profiles, id);
    case pwdBUILDING_LUNCHDOOR: return krNEW(slot, spLunchDoor, x, y, rotation, record, occupationGrid, profiles, id);
    default:
        // Known categories without a class of their own become a plain building silently; only
        // values outside the range are reported.
        if (record->m_Category < 0 || record->m_Category >= pwdBUILDING_CATEGORY_COUNT)
            krREPORT(krERR_WARNING, "spBuilding: category %d unknown, plain building made", record->m_Category);
        return krNEW(slot, spBuilding, x, y, rotation, record, occupationGrid, sectorGrid, profiles, id);
    }
}

void spBuilding::GetFootprint(std::int32_t x, std::int32_t y, std::int32_t rotation, std::int32_t width,
                              std::int32_t depth, std::int32_t& minX, std::int32_t& minY, std::int32_t& maxX,
                              std::int32_t& maxY)
{
    minX = x;
    minY = y;
    // A building 4 wide and 3 deep at (10, 20) ends at (13, 22) for rotation 0 and at (12, 23) for
    // rotation 1. Both bounds are inclusive.
    if (rotation == 1 || rotation == 3) {
        maxX = x + depth - 1;
        maxY = y + width - 1;
    } else {
        maxX = x + width - 1;
        maxY = y + depth - 1;
    }
}

void spBuilding::MarkFootprintCells(bool clear)
{
    if (!m_pOccupationGrid || !m_pOccupationGrid->IsValid())
        return;
    // Cells off the grid are skipped one at a time, so a footprint that hangs over the edge still
    // marks or frees the part inside.
    for (std::int32_t x = m_MinX; x <= m_MaxX; ++x) {
        if (x < 0 || x >= m_pOccupationGrid->GetRows())
            continue;
        for (std::int32_t y = m_MinY; y <= m_MaxY; ++y) {
            if (y < 0 || y >= m_pOccupationGrid->GetColumns())
                continue;
            std::uint16_t& cell = m_pOccupationGrid->At(x, y);
            if (!clear) {
                // Only the keep bit survives; the old code and index are replaced. With code 1 and
                // index 0x07FF the rest of the cell reads 0x17FF. All buildings share this index,
                // so a cell tells that a building holds it, but not which one.
                cell = static_cast<std::uint16_t>((cell & spOCC_KEEP_BIT) | (spOCC_DINOSAUR << 12) |
                                                  spBUILDING_OWNER_INDEX);
            } else if (spOccCode(cell) == spOCC_DINOSAUR && spOccIndex(cell) == spBUILDING_OWNER_INDEX) {
                // Our own mark: the index goes with the code.
                cell = static_cast<std::uint16_t>(cell & spOCC_KEEP_BIT);
            } else {
                cell = spOccWithCode(cell, spOCC_FREE);
            }
        }
    }
}

void spBuilding::RestoreFootprintCells(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    if (!m_pOccupationGrid || !m_pOccupationGrid->IsValid())
        return;
    // Walks the overlap of the rectangle, the footprint and the grid. For a footprint of 10..12
    // and a rectangle of 12..20, only x = 12 is visited.
    for (std::int32_t x = std::max({x0, m_MinX, 0}); x <= std::min({x1, m_MaxX, m_pOccupationGrid->GetRows() - 1}); ++x)
        for (std::int32_t y = std::max({y0, m_MinY, 0});
             y <= std::min({y1, m_MaxY, m_pOccupationGrid->GetColumns() - 1}); ++y) {
            std::uint16_t& cell = m_pOccupationGrid->At(x, y);
            // Cells that carry another code are left alone, so whatever took them keeps them.
            if (spOccCode(cell) == spOCC_FREE)
                cell = static_cast<std::uint16_t>((cell & spOCC_KEEP_BIT) | (spOCC_DINOSAUR << 12) |
                                                  spBUILDING_OWNER_INDEX);
        }
}

std::int32_t spBuilding::GetCategory() const { return m_pRecord ? m_pRecord->m_Category : 0; }

std::int32_t spBuilding::Enter(saPerson* person)
{
    if (!person)
        return m_VisitsToday;
    const std::int32_t price = m_pRecord ? m_pRecord->m_AdmissionPrice : 0;
    // Income is booked only when there is a price, the person is a visitor and a finance object
    // was set; employees enter free. The visitor test also guards the static_cast below. A price
    // of 10 with a factor of 1.25 books 12.
    if (price != 0 && person->IsVisitor() && m_pFinance) {
        const float factor = spVisitorPriceFactor(static_cast<saVisitor*>(person)->m_pProfileRecord);
        m_pFinance->EarnFromBuilding(TruncateProduct(static_cast<float>(price) * factor), GetCategory());
    }
    m_Occupants.Add(person);
    m_Changed = 1;
    m_Events[spBEVENT_ENTERED] = 1;
    // The returned count includes this person. Employees are counted as well.
    return ++m_VisitsToday;
}

void spBuilding::Leave(saPerson* person)
{
    m_Occupants.Remove(person);
    m_Changed = 1;
    m_Events[spBEVENT_LEFT] = 1;
}

bool spBuilding::IsAvailable() const { return !m_Occupants.IsFull() && m_State == spBUILDING_NOMINAL; }

void spBuilding::FinishConstruction()
{
    m_State = spBUILDING_NOMINAL;
    m_Changed = 1;
    m_Events[spBEVENT_FINISHED] = 1;
    m_Events[spBEVENT_STATE_CHANGED] = 1;
}

void spBuilding::Update(float step)
{
    // Old events are cleared before the construction step below. Events raised by
    // FinishConstruction in this same call therefore survive until the next Update, which gives
    // other code one frame to see them.
    if (m_Changed) {
        m_Changed = 0;
        std::memset(m_Events, 0, sizeof(m_Events));
        if (m_pProfiles)
            RefreshAppeal();
    }
    // A door event lasts until the next Update, which also puts the door back to idle.
    if (m_DoorEvent) {
        m_DoorEvent = 0;
        m_DoorState = spDOOR_IDLE;
    }
    if (m_State == spBUILDING_CONSTRUCTION) {
        m_ConstructionTimer += step;
        // The time must be exceeded, not just reached: with 5.0 and steps of 0.5, the tenth step
        // reaches 5.0 and the eleventh finishes. Without a record the limit is 0, so the first
        // positive step finishes.
        if (m_ConstructionTimer > (m_pRecord ? m_pRecord->m_ConstructionTime : 0.0f))
            FinishConstruction();
    }
}

void spBuilding::RefreshAppeal()
{
    // The scores and values are copied first because ComputeInterest is handed m_Appeal below.
    if (m_pRecord) {
        for (int i = 0; i < saNEED_COUNT; ++i)
            m_Appeal.m_Scores[i] = m_pRecord->m_Appeal[i];
        m_Appeal.m_RestValue = m_pRecord->m_RestValue;
        m_Appeal.m_FoodValue = m_pRecord->m_FoodValue;
    }
    if (!m_pProfiles)
        return;
    // The smaller size bounds the loop, so profiles added to the table after the constructor sized
    // the appeal are not written past its end.
    const std::size_t n = std::min(m_Appeal.m_Interests.size(), m_pProfiles->m_Records.size());
    for (std::size_t i = 0; i < n; ++i) {
        const pwdVisitorData* profile = m_pProfiles->m_Records[i];
        m_Appeal.m_Interests[i] = profile ? saVisitor::ComputeInterest(m_Appeal, *profile) : 0.0f;
    }
}

bool spBuilding::ReadCount(saStreamReader& reader, std::int32_t& count, const char* what)
{
    if (!reader.Read(count))
        return false;
    // The count drives the callers' read loops, so a damaged value such as -1 or 65537 is refused
    // before any id is read.
    if (count < 0 || count > spMAX_SAVED_IDS) {
        krREPORT(krERR_WARNING, "spBuilding: %s count %d refused", what, count);
        count = 0;
        return false;
    }
    return true;
}

bool spBuilding::Load(krStream& stream, std::int32_t version, bool worldFile)
{
    saStreamReader in(stream);
    // The five values go into locals and reach the members only after the failure check, so a form
    // that ends early leaves the building's state as it was. Older versions skip the block and
    // keep the constructor's values.
    if (version >= spSAVE_BUILDING_STATE) {
        std::int32_t state = 0, condition = 0, today = 0, yesterday = 0;
        float timer = 0.0f;
        in.Read(state);
        in.Read(condition);
        in.Read(timer);
        in.Read(today);
        in.Read(yesterday);
        if (in.IsFailed()) {
            krREPORT(krERR_WARNING, "spBuilding %d: saved form ends early", m_Id);
            return false;
        }
        if (state < spBUILDING_NOMINAL || state > spBUILDING_CONSTRUCTION) {
            krREPORT(krERR_WARNING, "spBuilding %d: saved state %d refused, Nominal used", m_Id, state);
            state = spBUILDING_NOMINAL;
        }
        // A NaN timer would stay NaN through every added step and never exceed the construction
        // time, so the building would never be finished.
        if (!(timer == timer))
            timer = 0.0f;
        m_State = state;
        m_Condition = condition;
        m_ConstructionTimer = timer;
        m_VisitsToday = today;
        m_VisitsYesterday = yesterday;
    }
    // Mirrors the same flag test in Save; a different flag on loading would put the reader out of
    // step with the stream.
    if (version >= spSAVE_VISITORS && !worldFile) {
        std::int32_t count = 0;
        if (!ReadCount(in, count, "occupant")) {
            krREPORT(krERR_WARNING, "spBuilding %d: occupants unreadable", m_Id);
            return false;
        }
        for (std::int32_t i = 0; i < count; ++i) {
            std::int32_t id = 0;
            if (!in.Read(id)) {
                krREPORT(krERR_WARNING, "spBuilding %d: occupant list ends early", m_Id);
                return false;
            }
            // Persons are looked up in the id registry, so they must be registered before the
            // buildings are loaded. Add is used instead of Enter, which keeps a load from booking
            // income or counting visits.
            if (saPerson* person = spFindPerson(id))
                m_Occupants.Add(person);
            else
                krREPORT(krERR_WARNING, "spBuilding %d: occupant id %d names no person, skipped", m_Id, id);
        }
    }
    return true;
}

bool spBuilding::Save(krStream& stream, bool worldFile) const
{
    saStreamWriter out(stream);
    // The order and types must match the reads in Load.
    out.Write(m_State);
    out.Write(m_Condition);
    out.Write(m_ConstructionTimer);
    out.Write(m_VisitsToday);
    out.Write(m_VisitsYesterday);
    if (!worldFile) {
        out.Write(m_Occupants.GetCount());
        for (std::int32_t i = 0; i < m_Occupants.GetCount(); ++i) {
            const saPerson* p = m_Occupants.Get(i);
            // An empty entry is written as 0, so the number of ids still equals the count written
            // before them.
            out.Write(p ? p->m_Id : 0);
        }
    }
    return !out.IsFailed();
}

saPerson* spFindPerson(std::int32_t id) { return saFindSaved<saPerson>(id); }

// The cast gives null for a visitor and also passes on a null from the lookup.
saEmployee* spFindEmployee(std::int32_t id) { return dynamic_cast<saEmployee*>(spFindPerson(id)); }
