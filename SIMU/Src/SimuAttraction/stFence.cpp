/*
 * Keeps the books of a dinosaur paddock: who belongs to it, who is inside the walls, how much room
 * is taken and how far the lunch boxes cover the demand. Belonging and being inside are separate:
 * AddDinosaur and RemoveDinosaur change m_Dinosaurs and the used space, EnterDinosaur and
 * ExitDinosaur change m_Inside. Entering, exiting and removal are also noted in m_Entered or
 * m_Left and raise m_Notify, which makes the next Update empty both lists. FindPlacement yields
 * the position and heading that EnterDinosaur takes.
 */
#include "SIMU/Src/SimuAttraction/stFence.h"

#include <algorithm>
#include <cmath>

#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "APPLI/Src/GameData/pwdWallRecord.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stPerimeter.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"

namespace {

template <class T>
bool Contains(const stList<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

template <class T>
void RemoveFirst(stList<T>& list, const T& value)
{
    const auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        list.erase(it);
}

// A percentage of two amounts, truncated; kept inside the int32 range.
std::int32_t Percent(float part, float whole)
{
    // A zero whole gives infinity or NaN here, which the tests below turn into a number: 5 of 0
    // becomes INT32_MAX, 0 of 0 becomes 0.
    const double p = static_cast<double>(part) * 100.0 / static_cast<double>(whole);
    if (!(p > -2147483648.0))
        return p != p ? 0 : INT32_MIN;
    if (p >= 2147483647.0)
        return INT32_MAX;
    return static_cast<std::int32_t>(p);
}

// The placement test: the footprint's cells must all be free; the first
// occupied cell stops the walk.
class stFreeCellTest : public krGridVisitor<std::uint16_t> {
public:
    bool Visit(std::int32_t, std::int32_t, std::uint16_t* cell) override
    {
        if (*cell >= 0x1000) {
            m_Free = false;
            return true;
        }
        return false;
    }
    bool m_Free = true;
};

} // namespace

// Both corners belong to the fence, hence the + 1: with a section length of 4, corners (0, 0) and
// (39, 19) give 20 / 4 = 5 by 40 / 4 = 10, a capacity of 50. A null wall record is treated like
// one without section length.
stFence::stFence(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const pwdWallData* wallRecord,
                 krGrid<std::uint16_t>* occupationGrid, const spVisitorProfileTable* profiles, std::int32_t id)
    : stAttraction(x1, y1, x2, y2, wallRecord, occupationGrid, profiles, id)
{
    const std::int32_t s = wallRecord ? wallRecord->m_SectionLength : 0;
    if (s > 0) {
        const float side = static_cast<float>(s);
        m_Capacity = (static_cast<float>(y2 - y1 + 1) / side) * (static_cast<float>(x2 - x1 + 1) / side);
    } else {
        krREPORT(krERR_WARNING, "Fence %d: wall record without section length, no room for dinosaurs", m_Id);
    }
    m_Dinosaurs.reserve(64);
    m_Inside.reserve(64);
    m_Entered.reserve(64);
    m_Left.reserve(64);
    m_LunchBoxes.reserve(16);
}

// The elements and walls go with the attraction.
stFence::~stFence() = default;

// The clamp keeps the index inside the table: by the default spaces, category 5 counts as 3 and
// takes 64.
float stFence::SpaceOf(const saDinosaur* dinosaur) const
{
    const std::int32_t c = std::clamp(dinosaur->GetPhenotype().m_SizeCategory, 0, kSizeClassCount - 1);
    return m_SpacePerSizeClass[c];
}

// Must follow each change of m_UsedSpace. Without capacity the ratio is 0, which avoids a division
// by zero.
void stFence::UpdateRatio() { m_OccupancyRatio = m_Capacity > 0.0f ? m_UsedSpace / m_Capacity : 0.0f; }

// ---------------------------------------------------------------------------
// Elements

stElement* stFence::AddElement(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdFeatureRecord* feature,
                               std::int32_t id)
{
    if (!feature) {
        krREPORT(krERR_WARNING, "Fence %d: element without feature record refused", m_Id);
        return nullptr;
    }
    const std::int32_t ax = m_X1 + x;
    const std::int32_t ay = m_Y1 + y;
    stElement* element = nullptr;
    if (feature->IsKind("LunchBox")) {
        auto* box = krNEW(krMEM_SLOT_DEFAULT, stLunchBox, ax, ay, rotation, feature, m_pOccupationGrid, &m_Notify, id);
        if (box) {
            box->m_Food.SetFinance(m_pFinance);
            m_LunchBoxes.push_back(box);
        }
        element = box;
    } else {
        element = krNEW(krMEM_SLOT_DEFAULT, stElement, static_cast<std::int16_t>(m_Elements.size()), ax, ay, rotation,
                        feature, m_pOccupationGrid, &m_Notify, id);
    }
    if (!element) {
        krREPORT(krERR_WARNING, "Fence %d: no memory for an element", m_Id);
        return nullptr;
    }
    element->Reset();
    m_Elements.push_back(element);
    return element;
}

void stFence::RemoveElement(std::int32_t index)
{
    if (index < 0 || index >= static_cast<std::int32_t>(m_Elements.size())) {
        krREPORT(krERR_WARNING, "Fence %d: no element %d to remove", m_Id, index);
        return;
    }
    stElement* element = m_Elements[static_cast<std::size_t>(index)];
    // A lunch box is listed twice, here and in m_Elements. It must leave this list before it is
    // deleted, or GetStatus would go on reading a freed object.
    for (auto it = m_LunchBoxes.begin(); it != m_LunchBoxes.end(); ++it)
        if (static_cast<stElement*>(*it) == element) {
            m_LunchBoxes.erase(it);
            break;
        }
    m_Elements.erase(m_Elements.begin() + index);
    krDELETE(element);
}

// ---------------------------------------------------------------------------
// Dinosaurs

void stFence::AddDinosaur(saDinosaur* dinosaur)
{
    if (!dinosaur)
        return;
    // Neither duplicates nor room are checked here: adding a member again would count its space
    // twice. CanAccept tests both, and Load asks ContainsDinosaur first.
    m_Dinosaurs.push_back(dinosaur);
    m_UsedSpace += SpaceOf(dinosaur);
    UpdateRatio();
}

void stFence::RemoveDinosaur(saDinosaur* dinosaur)
{
    const auto it = std::find(m_Dinosaurs.begin(), m_Dinosaurs.end(), dinosaur);
    if (!dinosaur || it == m_Dinosaurs.end()) {
        // Taking the space of a dinosaur that never used any would leave the
        // fence with room it does not have.
        krREPORT(krERR_WARNING, "Fence %d: the dinosaur to remove is not in the fence", m_Id);
        return;
    }
    m_Dinosaurs.erase(it);
    m_Notify = 1;
    m_Left.push_back(dinosaur);
    RemoveFirst(m_Inside, dinosaur);
    // The space is looked up again, not remembered, so the size category must still be the one
    // AddDinosaur saw for the sum to balance.
    m_UsedSpace -= SpaceOf(dinosaur);
    UpdateRatio();
}

bool stFence::ContainsDinosaur(const saDinosaur* dinosaur) const
{
    return std::find(m_Dinosaurs.begin(), m_Dinosaurs.end(), dinosaur) != m_Dinosaurs.end();
}

// An exact fit is accepted: with a capacity of 48 and 40 used, a dinosaur of space 8 still gets
// in.
bool stFence::CanAccept(const saDinosaur* dinosaur) const
{
    return dinosaur && !ContainsDinosaur(dinosaur) && m_Capacity - m_UsedSpace >= SpaceOf(dinosaur);
}

void stFence::EnterDinosaur(saDinosaur* dinosaur, const float position[2], const float heading[2])
{
    if (!dinosaur)
        return;
    m_Notify = 1;
    m_Entered.push_back(dinosaur);
    // A dinosaur already inside (moved within the fence) is listed once, so
    // that leaving takes it out of the list.
    if (!Contains(m_Inside, dinosaur))
        m_Inside.push_back(dinosaur);
    dinosaur->MoveToCell(static_cast<std::int32_t>(position[0]), static_cast<std::int32_t>(position[1]), heading);
    if (dinosaur->m_HitPoints <= 0) {
        // With a maximum of 100 and -5 points left, c is 20 and the damage passed is -25. A
        // maximum below 5 divides to 0, so the floor of 1 is needed for the dinosaur to revive.
        std::int32_t c = dinosaur->GetPhenotype().m_HitPoints / 5;
        if (c == 0)
            c = 1;
        // Negative damage: heals to exactly c hit points.
        dinosaur->ChangeHealth(dinosaur->m_HitPoints - c);
    }
}

void stFence::ExitDinosaur(saDinosaur* dinosaur)
{
    if (!dinosaur)
        return;
    m_Notify = 1;
    m_Left.push_back(dinosaur);
    RemoveFirst(m_Inside, dinosaur);
}

// Tries the caller's own position first if keepPosition is set and it respects the margin, then
// random spots. Each try draws a new heading, even when the position is kept. On failure no
// footprint is marked, but position and heading may have been overwritten.
bool stFence::FindPlacement(saDinosaur* dinosaur, float position[2], float heading[2], bool keepPosition)
{
    if (!dinosaur)
        return false;
    constexpr float kPi = 3.14159265358979f;
    constexpr float kInv180 = 1.0f / 180.0f;
    const saPhenotype& p = dinosaur->GetPhenotype();
    const std::int32_t e = std::max(p.m_FrontLength, p.m_RearLength) / 100;
    // The ranges of the random positions: the interior less the margin on
    // both sides.
    const std::int32_t rangeX = m_X2 - 2 * e - m_X1;
    const std::int32_t rangeY = m_Y2 - m_Y1 - 2 * e;
    for (std::int32_t attempt = 0; attempt < kPlacementAttempts; ++attempt) {
        if (attempt == kPlacementAttempts - 1)
            krREPORT(krERR_WARNING, "Last Chance for placement");
        const bool keep = attempt == 0 && keepPosition && static_cast<float>(m_X1 + e) <= position[0] &&
                          position[0] <= static_cast<float>(m_X2 - e) && static_cast<float>(m_Y1 + e) <= position[1] &&
                          position[1] <= static_cast<float>(m_Y2 - e);
        if (!keep) {
            // Also keeps the remainders below from dividing by zero. A kept position whose cells
            // are taken meets this test on the second try.
            if (rangeX <= 0 || rangeY <= 0) {
                // No random spot fits the margin: the fence is too narrow
                // for this dinosaur.
                krREPORT(krERR_WARNING, "Fence %d: too narrow to place a dinosaur of margin %d", m_Id, e);
                return false;
            }
            // With X from 10 to 30 and a margin of 2, rangeX is 16: the remainder runs from 0 to
            // 15 and the spot from 12 to 27.
            const std::int32_t rx = port::rand() % rangeX + m_X1 + e;
            const std::int32_t ry = port::rand() % rangeY + m_Y1 + e;
            position[0] = static_cast<float>(rx);
            position[1] = static_cast<float>(ry);
        }
        const std::int32_t a = port::rand() % 360;
        const float radians = static_cast<float>(a) * kPi * kInv180;
        heading[0] = std::cos(radians);
        heading[1] = std::sin(radians);

        const std::int32_t cx = static_cast<std::int32_t>(position[0]);
        const std::int32_t cy = static_cast<std::int32_t>(position[1]);
        stFreeCellTest test;
        // Without a grid, or with a negative footprint radius, no cell is looked at and the spot
        // counts as free.
        if (m_pOccupationGrid && dinosaur->GetFootprintRadius() >= 0)
            m_pOccupationGrid->VisitFilledCircle(cx, cy, dinosaur->GetFootprintRadius(), test);
        if (test.m_Free) {
            dinosaur->MarkFootprintAt(cx, cy);
            return true;
        }
    }
    return false;
}

// The covers compare the boxes' supply at maximum quantity, not what is left in them, with the
// need of all members, inside or not. A supply of 300 against a need of 400 is reported as 75.
void stFence::GetStatus(float period, std::int32_t report[stFENCE_REPORT_SIZE]) const
{
    report[stFENCE_DINOSAURS] = static_cast<std::int32_t>(m_Dinosaurs.size());
    report[stFENCE_OCCUPANCY] = Percent(m_OccupancyRatio, 1.0f);

    float carnivoreDemand = 0.0f;
    float herbivoreDemand = 0.0f;
    for (const saDinosaur* d : m_Dinosaurs) {
        const float need = period * d->GetPhenotype().m_FoodConsumption;
        if (d->GetPhenotype().m_Diet == 1)
            carnivoreDemand += need;
        else
            herbivoreDemand += need;
    }

    float carnivoreSupply = 0.0f;
    float herbivoreSupply = 0.0f;
    for (const stLunchBox* box : m_LunchBoxes) {
        const pwdFoodSourceData* record = box->m_pChosenRecord;
        if (!record)
            continue;
        // Slots that are on count whether served or not. With nutrition 2, a maximum quantity of
        // 50 and three such slots, the box supplies 2 x 50 x 3 = 300.
        std::int32_t slots = 0;
        for (const stLunchSlot& slot : box->m_Slots)
            if (slot.m_Off == 0)
                ++slots;
        const float supply = record->m_Nutrition * record->m_MaxQuantity * static_cast<float>(slots);
        if (record->m_Key > 4)
            carnivoreSupply += supply;
        else
            herbivoreSupply += supply;
    }
    // No demand (or a period that gives none): the food is covered.
    report[stFENCE_CARNIVORE_COVER] = carnivoreDemand > 0.0f ? Percent(carnivoreSupply, carnivoreDemand) : 100;
    report[stFENCE_HERBIVORE_COVER] = herbivoreDemand > 0.0f ? Percent(herbivoreSupply, herbivoreDemand) : 100;
}

// A tie goes to the carnivores: two of each gives stDIET_CARNIVORES.
std::int32_t stFence::GetDietMajority() const
{
    if (m_Dinosaurs.empty())
        return stDIET_EMPTY;
    std::int32_t carnivores = 0;
    for (const saDinosaur* d : m_Dinosaurs)
        if (d->GetPhenotype().m_Diet == 1)
            ++carnivores;
    const std::int32_t herbivores = static_cast<std::int32_t>(m_Dinosaurs.size()) - carnivores;
    return carnivores >= herbivores ? stDIET_CARNIVORES : stDIET_HERBIVORES;
}

void stFence::UpdateAppeal(float timeStep) { UpdateAppealFromMembers(timeStep, m_Inside); }

// m_Entered and m_Left must be read before this runs, as it discards them. Without a raised flag
// they are left alone, so code that adds to them must also set m_Notify.
void stFence::Update(float timeStep)
{
    if (m_Notify) {
        m_Notify = 0;
        m_Entered.clear();
        m_Left.clear();
    }
    UpdateAppeal(timeStep);
}

// ---------------------------------------------------------------------------
// Saved form

bool stFence::ReadDinosaurs(saStreamReader& reader, const char* what, stDinosaurList& out)
{
    std::int32_t count = 0;
    if (!reader.Read(count))
        return false;
    if (count < 0 || count > kMaxSavedDinosaurs) {
        krREPORT(krERR_WARNING, "Fence %d: impossible count of %s (%d)", m_Id, what, count);
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        if (!reader.Read(id))
            return false;
        // A skipped id has already been consumed, so the next one is read from the right place: a
        // count of 3 with ids 7, 7 and 9 gives two dinosaurs.
        saDinosaur* d = stFindDinosaur(id);
        if (!d) {
            krREPORT(krERR_WARNING, "Fence %d: saved id %d of %s names no dinosaur, skipped", m_Id, id, what);
            continue;
        }
        if (Contains(out, d)) {
            krREPORT(krERR_WARNING, "Fence %d: dinosaur %d saved twice among %s, skipped", m_Id, id, what);
            continue;
        }
        out.push_back(d);
    }
    return true;
}

// A failed base load stops before any dinosaur is added. After that the load keeps what it can:
// members read before a break still join and the doors are still opened, though the result is
// false. Unlike EnterDinosaur, it neither moves nor heals anyone.
bool stFence::Load(krStream& stream, std::int32_t version)
{
    if (!stAttraction::Load(stream, version))
        return false;
    saStreamReader reader(stream);

    stDinosaurList members;
    bool ok = ReadDinosaurs(reader, "dinosaurs", members);
    for (saDinosaur* d : members) {
        if (ContainsDinosaur(d))
            continue;
        AddDinosaur(d);
        if (version < spSAVE_FENCE_INSIDE) {
            // Older saves do not tell who is inside: every dinosaur is.
            m_Entered.push_back(d);
            if (!Contains(m_Inside, d))
                m_Inside.push_back(d);
            m_Notify = 1;
        }
    }
    // After a failed first list the stream no longer stands at the second count, so that list is
    // not tried.
    if (ok && version >= spSAVE_FENCE_INSIDE) {
        stDinosaurList inside;
        ok = ReadDinosaurs(reader, "dinosaurs inside", inside);
        for (saDinosaur* d : inside) {
            m_Entered.push_back(d);
            if (!Contains(m_Inside, d))
                m_Inside.push_back(d);
            m_Notify = 1;
        }
    }
    OpenLunchBoxDoors();
    if (!ok)
        krREPORT(krERR_WARNING, "Fence %d: saved form ends early or is damaged", m_Id);
    return ok;
}

void stFence::OpenLunchBoxDoors()
{
    if (!m_pPerimeter)
        return;
    for (const stElement* element : m_Elements) {
        if (!element->IsKind("LunchBox"))
            continue;
        // The border point is worked out relative to the first corner: with that corner at (100,
        // 50), an element at (110, 55) is passed as (10, 5), and the corner is added back for the
        // door.
        const std::int32_t point[2] = {element->m_X1 - m_X1, element->m_Y1 - m_Y1};
        std::int32_t border[2];
        GetBorderPoint(point, border);
        m_pPerimeter->SetDoorAt(border[0] + m_X1, border[1] + m_Y1);
    }
}

// Members come first, then those inside, each as a count followed by ids, the order Load reads.
// The lists are written even when the base save failed, but the result is then false.
bool stFence::Save(krStream& stream) const
{
    bool ok = stAttraction::Save(stream);
    saStreamWriter writer(stream);
    writer.Write(static_cast<std::int32_t>(m_Dinosaurs.size()));
    for (const saDinosaur* d : m_Dinosaurs)
        writer.Write(d->GetID());
    writer.Write(static_cast<std::int32_t>(m_Inside.size()));
    for (const saDinosaur* d : m_Inside)
        writer.Write(d->GetID());
    return ok && !writer.IsFailed();
}
