/*
 * Simulates one park dinosaur: the cells it occupies, its needs, health, timed effects and saved
 * state. m_Phenotype is the reference; ResetAttributes copies the changeable attributes from it,
 * ApplyEffect alters them and EndEffect gives them back. Tick runs the motion, turns its cell
 * requests into footprint writes, charges the energy of a completed action and counts down the
 * effect. Footprints carry the slot number from g_pDinoIDConverter, so a dinosaur without a slot
 * marks and clears nothing. Save and Load share one field list, SavedFields, between the base's
 * data and the motion's.
 */
#include "SIMU/Src/SimuActor/saDinosaur.h"

#include <cmath>
#include <cstring>

#include "SIMU/Src/SimuActor/saActionTable.h"
#include "SIMU/Src/SimuActor/saDinoIDConverter.h"
#include "SIMU/Src/SimuActor/saSimuGenotypeTranslator.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuBase/spSectorGrid.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "core/krErrorRegistry.h"

namespace {

// Marks or clears the visited cells for one dinosaur. A cell is touched if it is free or already
// carries this index, so buildings and other dinosaurs keep theirs even where circles overlap.
class saDinoFootprintWriter : public krGridVisitor<std::uint16_t> {
public:
    saDinoFootprintWriter(std::uint16_t index, bool mark) : m_Index(index), m_bMark(mark) {}
    bool Visit(std::int32_t, std::int32_t, std::uint16_t* cell) override
    {
        const std::uint16_t code = spOccCode(*cell);
        const bool mine = code == spOCC_DINOSAUR && spOccIndex(*cell) == m_Index;
        if (code == spOCC_FREE || mine) {
            // The keep bit belongs to the cell, not to its occupant, so it survives both marking
            // and clearing. The occupation code goes in from bit 12 up, the slot in the low bits.
            const std::uint16_t keep = static_cast<std::uint16_t>(*cell & spOCC_KEEP_BIT);
            *cell = m_bMark ? static_cast<std::uint16_t>(keep | (spOCC_DINOSAUR << 12) | m_Index) : keep;
        }
        return false;
    }

private:
    std::uint16_t m_Index;
    bool m_bMark;
};

// A function-local static, built on first use, gives the delegating constructor an object to refer
// to while the dinosaur copies it.
const saPhenotype& EmptyPhenotype()
{
    static const saPhenotype phenotype;
    return phenotype;
}

const saVisitorAppeal& EmptyAppeal()
{
    static const saVisitorAppeal appeal(4.0f);
    return appeal;
}

// Saturates where a plain cast would wrap: 70000 gives 32767, not 4464.
std::int16_t ToInt16(std::int64_t v)
{
    if (v > 32767)
        return 32767;
    if (v < -32768)
        return -32768;
    return static_cast<std::int16_t>(v);
}

std::int32_t ToInt32(std::int64_t v)
{
    if (v > 2147483647)
        return 2147483647;
    // Written as a subtraction because the literal 2147483648 doesn't fit an int.
    if (v < -2147483647 - 1)
        return -2147483647 - 1;
    return static_cast<std::int32_t>(v);
}

// trunc() of a real into an int, saturating.
std::int32_t TruncInt(double v)
{
    // Negated so that NaN comes in here too; it gives 0, while a value at or below the lower limit
    // gives the int32 minimum.
    if (!(v > -2147483648.0))
        return v != v ? 0 : -2147483647 - 1;
    if (!(v < 2147483647.0))
        return 2147483647;
    return static_cast<std::int32_t>(v);
}

// a + b x value / 100 in integers (truncating).
std::int32_t Scaled(std::int32_t a, std::int32_t b, std::int32_t value)
{
    // With a = 10, b = 150 and value = 40: 10 + 6000 / 100 = 70. The product is formed in 64 bits,
    // so large table values can't overflow before the division.
    return ToInt32(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(b) * value / 100);
}

// Counts of int32 values, added up by SkipOldPhenotype; together 87.
const std::uint8_t kOldPhenotypeCounts[] = {9, 5, 9, 25, 35, 4};

// The whole-number attributes a timed effect of a kind scales (a + b x the
// phenotype's value / 100, within the bound) and gives back when it ends,
// and the icon each effect kind shows.
struct saEffectField {
    std::int32_t m_Kind;
    std::int32_t saDinosaurDynamic::*m_pField;
    std::int32_t saPhenotype::*m_pBase;
    std::int32_t m_Bound;
};
// A kind may have several rows: an attack effect scales all five attack values by the same a and
// b. Speed and invincibility have no row, since the speeds are floats and invincibility is a flag;
// ApplyEffect and EndEffect treat them in their switches.
const saEffectField kEffectFields[] = {
    {saATTR_JUMP, &saDinosaurDynamic::m_Jump, &saPhenotype::m_Jump, saBOUND_JUMP},
    {saATTR_PERCEPTION, &saDinosaurDynamic::m_Perception, &saPhenotype::m_Perception, saBOUND_PERCEPTION},
    {saATTR_INTELLIGENCE, &saDinosaurDynamic::m_Intelligence, &saPhenotype::m_Intelligence, saBOUND_INTELLIGENCE},
    {saATTR_ATTACK, &saDinosaurDynamic::m_JawAttack, &saPhenotype::m_JawAttack, saBOUND_JAW_ATTACK},
    {saATTR_ATTACK, &saDinosaurDynamic::m_HeadChargeAttack, &saPhenotype::m_HeadChargeAttack,
     saBOUND_HEAD_CHARGE_ATTACK},
    {saATTR_ATTACK, &saDinosaurDynamic::m_ArmAttack, &saPhenotype::m_ArmAttack, saBOUND_ARM_ATTACK},
    {saATTR_ATTACK, &saDinosaurDynamic::m_LegAttack, &saPhenotype::m_LegAttack, saBOUND_LEG_ATTACK},
    {saATTR_ATTACK, &saDinosaurDynamic::m_TailAttack, &saPhenotype::m_TailAttack, saBOUND_TAIL_ATTACK},
    {saATTR_ARMOR, &saDinosaurDynamic::m_Armor, &saPhenotype::m_Armor, saBOUND_ARMOR},
    {saATTR_COURAGE, &saDinosaurDynamic::m_Courage, &saPhenotype::m_Courage, saBOUND_COURAGE},
    {saATTR_VISIBILITY, &saDinosaurDynamic::m_Visibility, &saPhenotype::m_Visibility, saBOUND_VISIBILITY},
};
const std::int32_t kEffectIcons[][2] = {
    {saATTR_JUMP, saICON_JUMP},
    {saATTR_PERCEPTION, saICON_PERCEPTION},
    {saATTR_INTELLIGENCE, saICON_INTELLIGENCE},
    {saATTR_ATTACK, saICON_ATTACK},
    {saATTR_ARMOR, saICON_ARMOR},
    {saATTR_COURAGE, saICON_COURAGE},
    {saATTR_VISIBILITY, saICON_VISIBILITY},
    {saATTR_SPEED, saICON_SPEED},
    {saATTR_INVINCIBILITY, saICON_INVINCIBILITY},
};

} // namespace

// ---------------------------------------------------------------------------
// Construction

saDinosaur::saDinosaur(const saPhenotype& phenotype, const saGenotype& genotype, std::int16_t occupationCode,
                       krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid, spParkHeightmap* heightmap,
                       const saVisitorAppeal& appealValues, const spVisitorProfileTable* profiles, std::int32_t id)
    : saGridObject(occupationCode, occupationGrid, sectorGrid, heightmap, id), m_Phenotype(phenotype),
      m_Motion(m_Phenotype, *this, *this), m_Appeal{saVisitorAppeal(4.0f), saVisitorAppeal(4.0f),
                                                    saVisitorAppeal(4.0f)},
      m_pProfiles(profiles)
{
    // The order below matters: UpdateNeedLevels compares the needs from ResetState with the bounds
    // from ResetThresholds. Needs of 99 lie above the highest bound, 80, so each level starts as
    // satisfied.
    m_Genotype.Copy(genotype);
    InitCommon(appealValues);
    ResetThresholds();
    SetFootprintFields();
    ResetState();
    UpdateNeedLevels();
    SizeAppeals();
    AcquireSlot();
}

saDinosaur::saDinosaur(const saPhenotype& phenotype, const saGenotype& genotype, const spVisitorProfileTable* profiles,
                       const saVisitorAppeal& appealValues)
    : saGridObject(), m_Phenotype(phenotype),
      m_Motion(m_Phenotype, *this, *this), m_Appeal{saVisitorAppeal(4.0f), saVisitorAppeal(4.0f),
                                                    saVisitorAppeal(4.0f)},
      m_pProfiles(profiles)
{
    m_OccupationCode = spOCC_DINOSAUR;
    // While this is set, SavedFields leaves the thresholds out of the saved form.
    m_NotPlaced = 1;
    // The slot is taken when the dinosaur is placed with its id.
    m_SmallIndex = -1;
    m_Genotype.Copy(genotype);
    InitCommon(appealValues);
    // The thresholds come with the save; until then the usual ones hold.
    ResetThresholds();
    // Of the values SetFootprintFields derives, these two are taken here; the extents and the
    // radius are computed by Restart.
    m_BodyAmount = ToInt16(m_Phenotype.m_Weight / 10);
    m_HitPoints = m_Phenotype.m_HitPoints;
    ResetState();
    SizeAppeals();
}

// Delegates to the placed constructor, so a dinosaur made without genetics still takes a slot when
// a converter exists. The null profile table gives its appeals a profile count of 0.
saDinosaur::saDinosaur(krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid, spParkHeightmap* heightmap,
                       std::int32_t id)
    : saDinosaur(EmptyPhenotype(), saGenotype(), spOCC_DINOSAUR, occupationGrid, sectorGrid, heightmap, EmptyAppeal(),
                 nullptr, id)
{
}

saDinosaur::~saDinosaur()
{
    // Released under the id the slot was taken with, so a later change of m_Id can't leave the
    // slot occupied. The converter may already be destroyed, hence the null test.
    if (g_pDinoIDConverter && m_bHoldsSlot)
        g_pDinoIDConverter->Release(m_SlotID);
}

void saDinosaur::AcquireSlot()
{
    // A second Acquire for the same id would move it to another slot, and cells marked with the
    // first index would no longer count as this dinosaur's.
    if (!g_pDinoIDConverter || m_bHoldsSlot)
        return;
    m_SlotID = static_cast<std::uint32_t>(m_Id);
    m_SmallIndex = static_cast<std::int16_t>(g_pDinoIDConverter->Acquire(m_SlotID));
    // Set even when the converter refuses at its limit: the result, 2047, then fails HasSlot, and
    // releasing an id without a slot changes nothing.
    m_bHoldsSlot = true;
}

void saDinosaur::InitCommon(const saVisitorAppeal& appealValues)
{
    // Entry 0 holds the appeal that comes with the genetics; Tick writes the last action's scores
    // into entry 1.
    m_Appeal[0].CopyScores(appealValues);
    m_HealthState = saHEALTH_HEALTHY;
}

void saDinosaur::ResetThresholds()
{
    // The bounds must fall from index 0 to 2, because UpdateNeedLevel starts at the lowest and
    // stops at the first that reaches the need.
    for (auto& t : m_Thresholds) {
        t[0] = 80;
        t[1] = 60;
        t[2] = 30;
    }
}

void saDinosaur::SetFootprintFields()
{
    // Rounds to the nearest hundred and divides: 249 gives 2, 250 gives 3. The bounds keep the
    // result within the 8-bit field.
    const auto extent = [](std::int32_t length) {
        const std::int32_t e = (length + 50) / 100;
        return static_cast<std::uint8_t>(e < 0 ? 0 : (e > 255 ? 255 : e));
    };
    m_FrontExtent = extent(m_Phenotype.m_FrontLength);
    m_RearExtent = extent(m_Phenotype.m_RearLength);
    m_WidthExtent = extent(m_Phenotype.m_Width);
    const std::int32_t r = m_Phenotype.m_Radius;
    // Bounded to what a signed 8-bit radius can hold; a negative phenotype radius becomes 0.
    m_FootprintRadius = static_cast<std::int8_t>(r < 0 ? 0 : (r > 127 ? 127 : r));
    m_BodyAmount = ToInt16(m_Phenotype.m_Weight / 10);
    m_HitPoints = m_Phenotype.m_HitPoints;
}

void saDinosaur::SizeAppeals()
{
    // Without a profile table the appeals are sized for no profiles.
    const int n = m_pProfiles ? m_pProfiles->GetCount() : 0;
    for (saVisitorAppeal& appeal : m_Appeal)
        appeal.SetProfileCount(n);
}

// ---------------------------------------------------------------------------
// Footprint

bool saDinosaur::HasSlot() const
{
    // -1 means no slot was asked for yet, and 2047 is the converter's refusal; both fail. Marking
    // and clearing depend on this test, as index 2047 is kept for building cells.
    return m_SmallIndex >= 0 && saDinoIDConverter::IsSlot(static_cast<std::uint16_t>(m_SmallIndex));
}

void saDinosaur::SetCell(std::int32_t x, std::int32_t y, const float direction[2])
{
    m_CellX = x;
    m_CellY = y;
    // The dinosaur built without a grid takes its slot here, once it has an id. The call does
    // nothing when a slot is already held.
    if (m_Id > 0)
        AcquireSlot();
    m_Motion.Place(x, y, direction);
    // Marks the new place without clearing an old one; a dinosaur that already stands somewhere
    // goes through MoveToCell.
    MarkFootprint(0);
}

void saDinosaur::MoveToCell(std::int32_t x, std::int32_t y, const float direction[2])
{
    // The clear needs the old cell, which SetCell overwrites.
    if (m_FootprintMarked)
        ClearFootprintAt(m_CellX, m_CellY);
    SetCell(x, y, direction);
}

// The argument is ignored: the writer puts in the dinosaur code and the slot itself.
void saDinosaur::MarkFootprint(std::int32_t) { MarkFootprintAt(m_CellX, m_CellY); }

void saDinosaur::MarkFootprintAt(std::int32_t x, std::int32_t y)
{
    if (!m_pOccupationGrid || !HasSlot())
        return;
    saDinoFootprintWriter writer(static_cast<std::uint16_t>(m_SmallIndex), true);
    m_pOccupationGrid->VisitFilledCircle(x, y, m_FootprintRadius, writer);
    // Set after a real marking, so MoveToCell and ReleaseReservedFootprint can tell whether there
    // is a footprint to clear or restore.
    m_FootprintMarked = 1;
}

void saDinosaur::ClearFootprintAt(std::int32_t x, std::int32_t y)
{
    if (!m_pOccupationGrid || !HasSlot())
        return;
    // Uses the present radius, so the radius must be the one the cells were marked with; a smaller
    // one would leave an outer ring occupied. m_FootprintMarked is left as it is, because callers
    // often mark again right after.
    saDinoFootprintWriter writer(static_cast<std::uint16_t>(m_SmallIndex), false);
    m_pOccupationGrid->VisitFilledCircle(x, y, m_FootprintRadius, writer);
}

void saDinosaur::ReleaseReservedFootprint()
{
    saDinosaurMotion& m = m_Motion;
    // The mark request still holds the reserved cell while the reservation is pending; without one
    // there is nothing to give back.
    if (!m.m_ReservationPending)
        return;
    m.m_ReservationPending = 0;
    m.m_MarkRequest.m_Flag = 0;
    ClearFootprintAt(m.m_MarkRequest.m_Cell[0], m.m_MarkRequest.m_Cell[1]);
    // The reserved circle may overlap the one the dinosaur stands on, and the clear took the
    // shared cells as well. Marking the current cell again restores them.
    if (m_FootprintMarked)
        MarkFootprintAt(m_CellX, m_CellY);
}

// ---------------------------------------------------------------------------
// State and needs

float saDinosaur::StaminaMax() const { return m_Phenotype.m_StaminaWithBonus; }

void saDinosaur::ResetState()
{
    m_Energy = StaminaMax();
    // Half the weight. The first ConsumeFood turns that into a food need of at most 49 (a weight
    // of 1000 has 500 in reserve, 500 x 99 / 1000 = 49.5); until then the need stands at 99.
    m_FoodReserve = m_Phenotype.m_WeightReal * 0.5f;
    for (std::int32_t& need : m_Needs)
        need = 99;
    m_RadiationTolerance = 100;
    ResetAttributes();
    m_EffectStarted = m_EffectEnded = m_HealthChanged = m_Starving = 0;
    m_EffectIcon = saICON_NONE;
    const bool herbivore = m_Phenotype.m_Diet == 0;
    // Diet 0 gets 100 for entries 0 to 4 and 0 for entries 5 to 11; any other diet gets the
    // reverse.
    for (int i = 0; i < 12; ++i)
        m_Appetites[i] = (i < 5) == herbivore ? 100 : 0;
}

void saDinosaur::ResetAttributes()
{
    const saPhenotype& p = m_Phenotype;
    m_Jump = p.m_Jump;
    m_WalkingSpeed = p.m_WalkingSpeed;
    m_RunningSpeed = p.m_RunningSpeed;
    m_Armor = p.m_Armor;
    m_Visibility = p.m_Visibility;
    m_VisibilitySquared = p.m_VisibilitySquared;
    m_DangerVisibility = p.m_DangerVisibility;
    m_Perception = p.m_Perception;
    m_Intelligence = p.m_Intelligence;
    m_Courage = p.m_Courage;
    m_JawAttack = p.m_JawAttack;
    m_HeadChargeAttack = p.m_HeadChargeAttack;
    m_ArmAttack = p.m_ArmAttack;
    m_LegAttack = p.m_LegAttack;
    m_TailAttack = p.m_TailAttack;
    m_Attack = p.m_Attack;
    m_Danger = p.m_Danger;
    // Drops a running effect silently: unlike EndEffect, it doesn't raise m_EffectEnded or
    // m_DisplayChanged.
    m_Invincible = 0;
    m_ActiveEffect = saATTR_NONE;
    m_EffectTimeLeft = 0.0f;
}

void saDinosaur::UpdateNeedLevel(std::int32_t i)
{
    std::int32_t level = saLEVEL_SATISFIED;
    // Low needs are the pressing ones, and level 2 is the most severe. With bounds 80, 60, 30 a
    // need of 55 fails 30, passes 60 and gets level 1; 80 itself gets level 0, and 81 is
    // satisfied.
    for (std::int32_t n = 2; n >= 0; --n) {
        if (m_Thresholds[i][n] >= m_Needs[i]) {
            level = n;
            break;
        }
    }
    m_NeedLevels[i] = level;
}

void saDinosaur::UpdateNeedLevels()
{
    for (std::int32_t i = 0; i < saDNEED_COUNT; ++i)
        UpdateNeedLevel(i);
}

std::int32_t saDinosaur::GetMostUrgentNeed() const
{
    std::int32_t best = m_NeedLevels[saDNEED_FOOD];
    std::int32_t result = saDNEED_FOOD;
    // Level 0 isn't urgent yet. Starting from 0 makes the comparison below demand at least level 1
    // from the other needs.
    if (best == saLEVEL_SATISFIED || best == 0) {
        best = 0;
        result = saNO_URGENT_NEED;
    }
    for (std::int32_t need : {saDNEED_REST, saDNEED_SECURITY, saDNEED_VIOLENCE}) {
        const std::int32_t level = m_NeedLevels[need];
        // Strictly greater, so on equal levels the earlier need wins: food, then rest, security
        // and violence. Food 1, rest 1 and violence 2 give violence. The satisfied level is
        // excluded by name, since it doesn't rank with the severities.
        if (level != saLEVEL_SATISFIED && level > best) {
            best = level;
            result = need;
        }
    }
    return result;
}

void saDinosaur::ConsumeFood(float seconds)
{
    const float amount = seconds * m_Phenotype.m_FoodConsumption;
    if (amount > m_FoodReserve) {
        // The flag is raised just as the reserve runs out; later steps with an empty reserve hurt
        // the dinosaur without announcing it again.
        if (m_FoodReserve >= 0.1f)
            m_DisplayChanged = m_Starving = 1;
        // A tenth of the missing food becomes damage: with 5 in reserve and 30 wanted, 25 are
        // missing, 2.5 truncates to 2. The minimum of 1 makes even a small shortage count.
        std::int16_t damage = ToInt16(TruncInt((amount - m_FoodReserve) * 0.1f));
        if (damage == 0)
            damage = 1;
        ChangeHealth(damage);
        m_FoodReserve = 0.0f;
    } else {
        // A reserve used up exactly (the consumption often divides it) is
        // being exhausted now too: the player is told it starves then, not
        // never (the next step finds it below 0.1 already).
        const bool had = m_FoodReserve >= 0.1f;
        m_FoodReserve -= amount;
        if (had && m_FoodReserve < 0.1f)
            m_DisplayChanged = m_Starving = 1;
    }
    // A weight of 0 (bad genetics data) can't be divided by: no reserve.
    m_Needs[saDNEED_FOOD] =
        m_Phenotype.m_WeightReal > 0.0f ? TruncInt(m_FoodReserve * 99.0f / m_Phenotype.m_WeightReal) : 0;
}

void saDinosaur::DecayViolence(float seconds)
{
    // The fraction is dropped at each call: a product of 2.9 takes off 2, and one below 1 takes
    // off nothing, so the caller's step has to be long enough for the rate.
    m_Needs[saDNEED_VIOLENCE] -= TruncInt(seconds * m_Phenotype.m_ViolenceRate);
    if (m_Needs[saDNEED_VIOLENCE] < 0)
        m_Needs[saDNEED_VIOLENCE] = 0;
}

void saDinosaur::Regenerate()
{
    // Healing is negative damage. The dead are left out because ChangeHealth would raise their hit
    // points above 0 and give them a living state again.
    if (m_FoodReserve > 0.01f && m_Energy > 0.01f && m_HealthState != saHEALTH_DEAD)
        ChangeHealth(-static_cast<std::int32_t>(m_Phenotype.m_Regeneration));
}

void saDinosaur::ChangeHealth(std::int32_t damage)
{
    // Covers healing too, as Regenerate and ApplyEffect pass negative damage through here.
    if (m_Invincible)
        return;
    // Both the damage and the result saturate at 16 bits, so a huge hit can't wrap round into
    // healing.
    m_HitPoints = ToInt16(static_cast<std::int64_t>(m_HitPoints) - ToInt16(damage));
    const std::int32_t maximum = m_Phenotype.m_HitPoints;
    // Without a maximum (bad genetics data) any hit point left is healthy.
    const std::int32_t p = maximum > 0 ? m_HitPoints * 100 / maximum : (m_HitPoints > 0 ? 100 : 0);
    bool changed = false;
    // Percent of the maximum, truncated. With a maximum of 300, 201 points give 67 and are
    // healthy, 200 give 66 and are injured, 101 give 33 and are badly hurt.
    if (p >= 67) {
        if (m_HealthState != saHEALTH_HEALTHY) {
            m_HealthState = saHEALTH_HEALTHY;
            changed = true;
        }
        // More than the maximum means over 100 percent, so healing beyond it can be cut in this
        // branch alone.
        if (m_HitPoints > maximum && maximum > 0)
            m_HitPoints = static_cast<std::int16_t>(maximum);
    } else if (p >= 34) {
        if (m_HealthState != saHEALTH_INJURED) {
            m_HealthState = saHEALTH_INJURED;
            changed = true;
        }
    } else if (m_HitPoints > 0) {
        if (m_HealthState != saHEALTH_BADLY_HURT) {
            m_HealthState = saHEALTH_BADLY_HURT;
            changed = true;
        }
    }
    // Tested on the points, not on the percentage: 1 point of 300 is 0 percent but still alive.
    if (m_HitPoints <= 0) {
        m_HealthState = saHEALTH_DEAD;
        m_HitPoints = 0;
        // Action 21 is "Collapse" in g_ActionNames; the start and target are both the present
        // position, so the body falls where it stands.
        m_Motion.SetAction(m_Motion.m_Position, m_Motion.m_Position, 5.0f, saMODE_TIMED, 21, false, false);
        changed = true;
    }
    if (changed)
        m_HealthChanged = m_DisplayChanged = 1;
}

// ---------------------------------------------------------------------------
// Effects

std::int32_t saDinosaur::Clamp(std::int32_t value, std::int32_t field) const
{
    // Null bounds set no limit. The field code selects the entry in the bounds' value table.
    if (m_pUpperBounds && value > m_pUpperBounds->m_Values[field])
        return m_pUpperBounds->m_Values[field];
    if (m_pLowerBounds && value < m_pLowerBounds->m_Values[field])
        return m_pLowerBounds->m_Values[field];
    return value;
}

// Kinds fall into two groups. Violence need, energy, food reserve and hit points are changed at
// once and return, leaving a running timed effect alone. The others break out of the first switch
// and become the single active effect, which lasts until EndEffect. In both groups a is an amount
// added and b a percentage, except that violence need uses a alone.
void saDinosaur::ApplyEffect(std::int32_t kind, std::int32_t a, std::int32_t b, float duration, const char* label)
{
    const saPhenotype& p = m_Phenotype;
    switch (kind) {
    case saATTR_VIOLENCE_NEED: {
        // Added in 64 bits and then held within 0 to 99, the range the thresholds are compared
        // with.
        const std::int64_t v = static_cast<std::int64_t>(m_Needs[saDNEED_VIOLENCE]) + a;
        m_Needs[saDNEED_VIOLENCE] = static_cast<std::int32_t>(v < 0 ? 0 : (v > 99 ? 99 : v));
        UpdateNeedLevel(saDNEED_VIOLENCE);
        return;
    }
    case saATTR_JUMP:
    case saATTR_PERCEPTION:
    case saATTR_INTELLIGENCE:
    case saATTR_ATTACK:
    case saATTR_ARMOR:
    case saATTR_COURAGE:
    case saATTR_VISIBILITY:
    case saATTR_SPEED:
    case saATTR_INVINCIBILITY: break;
    case saATTR_ENERGY: {
        // The percentage applies to the present energy: a = 10, b = 50 and 80 left give 10 + 40 =
        // 50.
        float e = static_cast<float>(a) + static_cast<float>(b) * m_Energy * 0.01f;
        const float top = StaminaMax();
        m_Energy = e > top ? top : (e < 0.0f ? 0.0f : e);
        return;
    }
    case saATTR_FOOD_RESERVE: {
        float r = static_cast<float>(a) + static_cast<float>(b) * m_FoodReserve * 0.01f;
        const float top = p.m_WeightReal;
        m_FoodReserve = r > top ? top : (r < 0.0f ? 0.0f : r);
        return;
    }
    case saATTR_HIT_POINTS:
        // The percentage comes first, then a is added as healing: 200 points with b = 50 and a =
        // 30 become 100, then 130. Going through ChangeHealth brings the health state and the
        // maximum into line.
        m_HitPoints = ToInt16(static_cast<std::int64_t>(b) * m_HitPoints / 100);
        ChangeHealth(-a);
        return;
    // An unknown kind returns before EndEffect, so the running effect isn't disturbed.
    default: return;
    }

    // A timed effect: the running one ends first.
    EndEffect();
    m_ActiveEffect = kind;
    m_EffectTimeLeft = duration;
    m_EffectStarted = 1;
    // If the text can't be stored, the label is emptied, so the previous effect's label isn't
    // shown for this one.
    if (!m_EffectLabel.Assign(label ? label : ""))
        m_EffectLabel.Clear();
    m_DisplayChanged = 1;
    // Scaled from the phenotype, not from the present value, so repeated effects don't build up on
    // each other.
    for (const saEffectField& f : kEffectFields)
        if (f.m_Kind == kind)
            this->*f.m_pField = Clamp(Scaled(a, b, p.*f.m_pBase), f.m_Bound);
    for (const auto& icon : kEffectIcons)
        if (icon[0] == kind)
            m_EffectIcon = icon[1];
    // Values derived from the scaled fields have to follow them, so this comes after the table
    // loop.
    switch (kind) {
    case saATTR_ATTACK:
        m_Attack = ToInt32(static_cast<std::int64_t>(m_JawAttack) + m_HeadChargeAttack + m_ArmAttack + m_LegAttack +
                           m_TailAttack);
        // With aggressivity 60 and attacks adding up to 300, the danger is 360 / 6 = 60.
        m_Danger = ToInt32((static_cast<std::int64_t>(p.m_Aggressivity) + m_Attack) / 6);
        break;
    case saATTR_VISIBILITY:
        m_VisibilitySquared = ToInt32(static_cast<std::int64_t>(m_Visibility) * m_Visibility);
        // Shifted by a alone; the percentage b acts on m_Visibility but not here.
        m_DangerVisibility = Clamp(ToInt32(static_cast<std::int64_t>(a) + p.m_DangerVisibility), saBOUND_VISIBILITY);
        break;
    case saATTR_SPEED: {
        // The speeds are floats with a bound of their own, so the integer Clamp doesn't serve
        // them.
        const auto clampSpeed = [this](float v) {
            if (m_pUpperBounds && v > m_pUpperBounds->m_Speed)
                return m_pUpperBounds->m_Speed;
            if (m_pLowerBounds && v < m_pLowerBounds->m_Speed)
                return m_pLowerBounds->m_Speed;
            return v;
        };
        // A walking speed of 20 with a = 5 and b = 150 becomes 5 + 30 = 35, before the bounds.
        m_WalkingSpeed = clampSpeed(static_cast<float>(a) + static_cast<float>(b) * p.m_WalkingSpeed * 0.01f);
        m_RunningSpeed = clampSpeed(static_cast<float>(a) + static_cast<float>(b) * p.m_RunningSpeed * 0.01f);
        break;
    }
    case saATTR_INVINCIBILITY: m_Invincible = 1; break;
    default: break;
    }
}

void saDinosaur::EndEffect()
{
    const saPhenotype& p = m_Phenotype;
    // Gives back the phenotype's values rather than undoing the arithmetic, which truncation and
    // bounds make irreversible.
    for (const saEffectField& f : kEffectFields)
        if (f.m_Kind == m_ActiveEffect)
            this->*f.m_pField = p.*f.m_pBase;
    switch (m_ActiveEffect) {
    case saATTR_ATTACK:
        m_Attack = p.m_Attack;
        m_Danger = p.m_Danger;
        break;
    case saATTR_VISIBILITY:
        m_VisibilitySquared = p.m_VisibilitySquared;
        m_DangerVisibility = p.m_DangerVisibility;
        break;
    case saATTR_SPEED:
        m_WalkingSpeed = p.m_WalkingSpeed;
        m_RunningSpeed = p.m_RunningSpeed;
        break;
    case saATTR_INVINCIBILITY: m_Invincible = 0; break;
    default: break;
    }
    // ApplyEffect calls this even when nothing is running; the test keeps it from announcing the
    // end of an effect that didn't exist.
    if (m_ActiveEffect != saATTR_NONE) {
        m_ActiveEffect = saATTR_NONE;
        m_EffectTimeLeft = 0.0f;
        m_EffectEnded = 1;
        m_DisplayChanged = 1;
    }
}

// ---------------------------------------------------------------------------
// Attributes and reach

std::int32_t saDinosaur::GetAttribute(std::int32_t code) const
{
    const saPhenotype& p = m_Phenotype;
    // Attributes that effects can alter are read from the dinosaur's own fields, the rest from the
    // phenotype.
    switch (code) {
    case 0:
    case 1:
    case 2:
    case 3: return m_Needs[code];
    case 4: return p.m_Length;
    case 5: return p.m_Height;
    case 6: return p.m_Weight;
    // Half is added before truncation to round: 4.6 gives 5, 4.4 gives 4.
    case 7: return TruncInt(m_WalkingSpeed + 0.5);
    case 8: return TruncInt(m_RunningSpeed + 0.5);
    case 9: return m_Jump;
    case 10: return m_Perception;
    case 11: return m_Intelligence;
    case 12: return p.m_Agility;
    case 13: return m_Attack;
    case 14: return m_HeadChargeAttack;
    case 15: return p.m_EffectiveAgility;
    case 16: return m_Armor;
    case 18: return p.m_Aggressivity;
    case 19: return p.m_Stamina;
    case 20: return m_Courage;
    case 22: return p.m_Diet;
    case 23: return TruncInt(m_FoodReserve);
    case 24: return m_HitPoints;
    case 29: return p.m_SizeCategory;
    // Codes without a case, such as 17 or 21, answer 0, which callers can't tell from a real 0.
    default: return 0;
    }
}

bool saDinosaur::IsWithinReach(std::int32_t x, std::int32_t y) const
{
    // Widened before subtracting, so distant cells can't overflow.
    const std::int64_t dx = static_cast<std::int64_t>(x) - m_CellX;
    const std::int64_t dy = static_cast<std::int64_t>(y) - m_CellY;
    // The reach is a square, not a circle: with a visibility of 10, a cell 10 away on both axes is
    // within it.
    return (dx < 0 ? -dx : dx) <= m_DangerVisibility && (dy < 0 ? -dy : dy) <= m_DangerVisibility;
}

void saDinosaur::SpreadDanger()
{
    if (!m_pSectorGrid)
        return;
    const std::int32_t r = m_DangerVisibility;
    // Sectors are 8 cells wide. At x = 20 with a reach of 10, cells 10 to 30 give sectors 1 to 3.
    // The loops cut the range to the grid.
    const std::int32_t x0 = ToInt32(static_cast<std::int64_t>(m_CellX) - r) / 8;
    const std::int32_t y0 = ToInt32(static_cast<std::int64_t>(m_CellY) - r) / 8;
    const std::int32_t x1 = ToInt32(static_cast<std::int64_t>(m_CellX) + r) / 8;
    const std::int32_t y1 = ToInt32(static_cast<std::int64_t>(m_CellY) + r) / 8;
    for (std::int32_t x = x0 < 0 ? 0 : x0; x <= x1 && x < m_pSectorGrid->GetRows(); ++x)
        for (std::int32_t y = y0 < 0 ? 0 : y0; y <= y1 && y < m_pSectorGrid->GetColumns(); ++y) {
            std::int32_t& total = m_pSectorGrid->At(x, y).m_DangerTotal;
            // Adds to what other dinosaurs left there, and the dinosaur's own sector gets its
            // danger too; UpdateSecurity takes that share off again.
            total = ToInt32(static_cast<std::int64_t>(total) + m_Danger);
        }
}

void saDinosaur::UpdateSecurity()
{
    const std::int32_t maximum = m_Phenotype.m_HitPoints;
    // Nothing to divide by; the need keeps its last value.
    if (maximum <= 0)
        return;
    std::int32_t total = 0;
    const std::int32_t sx = m_CellX / 8;
    const std::int32_t sy = m_CellY / 8;
    if (m_pSectorGrid && m_pSectorGrid->IsInside(sx, sy))
        total = m_pSectorGrid->At(sx, sy).m_DangerTotal;
    // Zero at full health, negative below it. With 150 of 200 points this is -25; a sector total
    // of 240 less the own 40 gives a fear of 20, so the need becomes -25 - 20 + 99 = 54.
    const std::int64_t health = (static_cast<std::int64_t>(m_HitPoints) - maximum) * 100 / maximum;
    const std::int64_t fear = TruncInt((static_cast<double>(total) - m_Danger) * 0.1f);
    const std::int64_t v = health - fear + 99;
    m_Needs[saDNEED_SECURITY] = v < 0 ? 0 : ToInt32(v);
}

// ---------------------------------------------------------------------------
// Per frame

void saDinosaur::ClearChangeFlags()
{
    // m_DisplayChanged guards the others, so code that raises one of these flags must raise it as
    // well, or the flag would outlast this call.
    if (!m_DisplayChanged)
        return;
    m_EffectStarted = m_EffectEnded = m_HealthChanged = m_Starving = 0;
    m_EffectIcon = saICON_NONE;
    m_DisplayChanged = 0;
}

void saDinosaur::Tick(float dt)
{
    // Describes this tick alone; it is raised again below when an action's energy is charged.
    m_EnergyChanged = 0;

    // A turn flagged by an order a behaviour started since the last tick.
    if (m_Motion.m_CellChanged) {
        // The circle at the reported cell goes first, then the current one is marked, which
        // restores cells the two share.
        ClearFootprintAt(m_Motion.m_ReportedCell[0], m_Motion.m_ReportedCell[1]);
        m_FootprintCleared = 1;
        MarkFootprintAt(m_CellX, m_CellY);
    }

    // Start as the current cell, so the clear after the update is centred properly even if the
    // update leaves them alone.
    std::int32_t leftX = m_CellX;
    std::int32_t leftY = m_CellY;
    float heading[2];
    bool changed = m_Motion.Update(dt, leftX, leftY, heading);
    if (m_Motion.m_Blocked && m_Motion.m_ReservationPending) {
        // A blocked dinosaur gives up the cells it reserved ahead: the pending mark becomes a
        // clear, and its own flag is dropped so the marking step below doesn't claim them again.
        m_Motion.m_ClearRequest = m_Motion.m_MarkRequest;
        m_Motion.m_ClearRequest.m_Flag = 1;
        m_Motion.m_MarkRequest.m_Flag = 0;
        m_Motion.m_ReservationPending = 0;
    }
    // Every clear first, then every mark, so a clear never takes back a
    // cell this frame claims.
    if (m_Motion.m_ClearRequest.m_Flag) {
        ClearFootprintAt(m_Motion.m_ClearRequest.m_Cell[0], m_Motion.m_ClearRequest.m_Cell[1]);
        m_FootprintCleared = 1;
        // The cleared circle may have covered part of the current footprint; this forces the
        // marking at the end to restore it.
        changed = true;
    }
    if (changed)
        ClearFootprintAt(leftX, leftY);
    if (m_Motion.m_MarkRequest.m_Flag)
        MarkFootprintAt(m_Motion.m_MarkRequest.m_Cell[0], m_Motion.m_MarkRequest.m_Cell[1]);
    if (changed)
        MarkFootprintAt(m_CellX, m_CellY);

    // Energy and the appeal of the action that completed a cycle.
    const std::int32_t action = m_Motion.m_CompletedAction;
    const saActionTable* table = m_Phenotype.m_pActionTable;
    // Action 0, Neutral, costs nothing and leaves the appeal scores as they were. The upper test
    // keeps the index within the tables.
    if (action > 0 && action < saACTION_COUNT && table) {
        const float f = m_Motion.m_CompletedFraction;
        const float top = StaminaMax();
        // Charged by the completed share of a cycle: half a cycle of an action costing 20 takes
        // 10. A negative cost would add energy, so the result is held at the maximum as well as at
        // 0.
        float e = m_Energy - f * table->m_Energy[action];
        e = e > top ? top : e;
        m_Energy = e < 0.0f ? 0.0f : e;
        // Energy on a scale of 0 to 99: 90 left of 120 gives 74.25, so 74. A maximum of 0 can't be
        // divided by and counts as exhausted.
        m_Needs[saDNEED_REST] = top > 0.0f ? TruncInt(m_Energy * 99.0f / top) : 0;
        m_EnergyChanged = 1;

        // The appeal grows with the attribute behind the action. A walking speed of 5 gives a
        // factor of 1 for walking and running, and an attribute of 100 gives 1 for the others.
        // Actions without a branch count by the completed share alone.
        float k = f;
        if (action == saACTION_WALK || action == saACTION_RUN)
            k *= m_WalkingSpeed * 0.2f;
        else if (action >= 9 && action <= 11)
            k *= static_cast<float>(m_JawAttack) * 0.01f;
        else if (action == 12)
            k *= static_cast<float>(m_HeadChargeAttack) * 0.01f;
        else if (action == 13)
            k *= static_cast<float>(m_ArmAttack) * 0.01f;
        else if (action == 14)
            k *= static_cast<float>(m_LegAttack) * 0.01f;
        else if (action == 15)
            k *= static_cast<float>(m_TailAttack) * 0.01f;
        else if (action == 16 || action == saACTION_LJUMPOK)
            k *= static_cast<float>(m_Jump) * 0.01f;
        else if (action == 25)
            k *= static_cast<float>(m_Phenotype.m_Aggressivity) * 0.01f;
        // Replaces the scores of the action before instead of adding to them.
        for (int i = 0; i < saNEED_COUNT; ++i)
            m_Appeal[1].m_Scores[i] = k * table->m_Needs[action][i];
    }

    if (m_ActiveEffect != saATTR_NONE) {
        // The effect ends below 0, not at 0, so one with no time left ends at the next tick that
        // takes time off.
        m_EffectTimeLeft -= dt;
        if (m_EffectTimeLeft < 0.0f)
            EndEffect();
    }
}

// ---------------------------------------------------------------------------
// Genetics

void saDinosaur::ReplaceGenetics(const saPhenotype& phenotype, const saVisitorAppeal& appealValues,
                                 const saGenotype& genotype)
{
    // Replaces the reference data alone. The attributes, footprint fields, needs and energy keep
    // their old values until Restart derives them anew.
    m_Genotype.Copy(genotype);
    m_Phenotype = phenotype;
    m_Appeal[0].CopyScores(appealValues);
}

void saDinosaur::Restart()
{
    // Repeats the placed constructor's steps in the same order, but keeps the genetics, the cell
    // and the slot.
    ResetThresholds();
    m_HealthState = saHEALTH_HEALTHY;
    SetFootprintFields();
    ResetState();
    UpdateNeedLevels();
    SizeAppeals();
}

// ---------------------------------------------------------------------------
// Saved form

bool saDinosaur::ReadText(krStream& stream, std::int32_t n, char* buffer, std::int32_t& kept)
{
    // Keeps the first kMaxTextBytes bytes and skips the rest, so a long
    // text can't run past the buffer and the stream stays in step.
    kept = n < kMaxTextBytes ? n : kMaxTextBytes;
    // n must not be negative; both callers refuse that before they come here.
    if (kept > 0 && stream.Read(buffer, 1, static_cast<std::size_t>(kept)) != static_cast<std::size_t>(kept))
        return false;
    std::int32_t left = n - kept;
    if (left > 0)
        krREPORT(krERR_WARNING, "saDinosaur: saved text of %d bytes cut to %d", n, kMaxTextBytes);
    // The surplus is read and thrown away in pieces: 600 bytes go as 256, 256 and 88.
    char scratch[256];
    while (left > 0) {
        const std::int32_t piece = left < 256 ? left : 256;
        if (stream.Read(scratch, 1, static_cast<std::size_t>(piece)) != static_cast<std::size_t>(piece))
            return false;
        left -= piece;
    }
    return true;
}

// One list of fields serves both directions: with a writer, Field stores, with a reader it fills.
// The order of the calls is the file format, so a field can't be moved or inserted without a
// version test, or older saves would be read out of step.
template <class IO>
bool saDinosaur::SavedFields(IO& io)
{
    // Comes first because it decides, on loading too, whether the thresholds follow.
    io.Field(m_NotPlaced);
    if (!NameField(io))
        return false;
    io.Field(m_Tag);
    if (!m_NotPlaced)
        io.Field(m_Thresholds);

    // The dynamic block.
    io.Field(m_Appetites);
    io.Field(m_Needs);
    io.Field(m_RadiationTolerance);
    io.Field(m_Energy);
    io.Field(m_FoodReserve);
    io.Field(m_EffectTimeLeft);
    io.Field(m_Jump);
    io.Field(m_WalkingSpeed);
    io.Field(m_RunningSpeed);
    for (std::int32_t* v : {&m_Armor, &m_Visibility, &m_VisibilitySquared, &m_DangerVisibility, &m_Perception,
                            &m_Intelligence, &m_JawAttack, &m_HeadChargeAttack, &m_ArmAttack, &m_LegAttack,
                            &m_TailAttack, &m_Attack, &m_Danger, &m_Courage})
        io.Field(*v);
    io.Field(m_Invincible);
    // Three filler bytes hold their place in the file: written as 0, ignored when read.
    std::uint8_t pad[3] = {};
    io.Field(pad);
    io.Field(m_NeedLevels);
    io.Field(m_HealthState);
    io.Field(m_ActiveEffect);
    io.Field(m_Reserved);

    if (io.Has(spSAVE_EFFECTS)) {
        io.Field(m_EffectStarted);
        io.Field(m_EffectEnded);
        io.Field(m_HealthChanged);
        if (!EffectLabelField(io))
            return false;
        io.Field(m_EffectIcon, spSAVE_EFFECT_ICON);
        io.Field(m_Starving, spSAVE_STARVING);
    } else {
        // Twenty bytes of an older effect block, not kept.
        std::uint8_t opaque[20] = {};
        io.Field(opaque);
        // These saves carry no label and no starving flag, so values from before the load are
        // removed.
        m_EffectLabel.Clear();
        m_Starving = 0;
    }
    // The else branch is chosen at compile time, because SkipOldPhenotype accepts a reader and
    // wouldn't compile with the writer.
    if (io.Has(spSAVE_SHOW_VALUE))
        io.Field(m_Phenotype.m_ShowValue);
    else if constexpr (IO::kLoading)
        SkipOldPhenotype(io);
    return true;
}

bool saDinosaur::NameField(saFieldWriter& w)
{
    m_Name.Write(w.GetStream());
    return true;
}

bool saDinosaur::NameField(saFieldReader& r)
{
    std::int32_t n = 0;
    // A failed read isn't judged here: the reader remembers it, and Load asks IsFailed after the
    // last field.
    if (!r.Read(n))
        return true;
    char text[kMaxTextBytes + 2];
    std::int32_t kept = 0;
    if (n < 0) {
        krREPORT(krERR_WARNING, "saDinosaur: saved name length %d refused", n);
        m_LoadFailed = true;
    } else if (!ReadText(r.GetStream(), n, text, kept)) {
        m_LoadFailed = true;
    } else if (r.Has(spSAVE_WIDE_NAMES)) {
        // Two bytes make one character; an odd last byte is dropped.
        const std::int32_t chars = kept / 2;
        char16_t wide[kMaxTextBytes / 2 + 1];
        std::int32_t length = 0;
        while (length < chars) {
            // The low byte comes first: E9 00 gives 0x00E9. The unsigned casts keep a byte above
            // 0x7F from being sign-extended into the upper half.
            const auto lo = static_cast<std::uint8_t>(text[2 * length]);
            const auto hi = static_cast<std::uint8_t>(text[2 * length + 1]);
            const auto c = static_cast<char16_t>(lo | (hi << 8));
            if (c == 0)
                break;
            wide[length++] = c;
        }
        wide[length] = 0;
        m_Name.Assign(wide);
    } else {
        // The 8-bit name counts only when its length + 1 is the count.
        text[kept] = 0;
        const std::int32_t length = static_cast<std::int32_t>(std::strlen(text));
        // The saved count includes the final zero: "Rex" is stored with 4, and 3 + 1 matches. Text
        // with an earlier zero, or a count of 0, fails, and the present name stays.
        if (length + 1 == n) {
            char16_t wide[kMaxTextBytes + 1];
            // Runs up to and including length, so the final zero is copied too.
            for (std::int32_t i = 0; i <= length; ++i)
                wide[i] = static_cast<char16_t>(static_cast<std::uint8_t>(text[i]));
            m_Name.Assign(wide);
        }
    }
    return !m_LoadFailed;
}

bool saDinosaur::EffectLabelField(saFieldWriter& w)
{
    // The count includes the final zero, so a label of 5 characters takes 6 bytes; an unallocated
    // one counts 1.
    const std::int32_t n = m_EffectLabel.IsAllocated() ? m_EffectLabel.GetLength() + 1 : 1;
    w.Write(n);
    if (!w.IsFailed())
        w.GetStream().Write(m_EffectLabel.GetText(), 1, static_cast<std::size_t>(n));
    return true;
}

bool saDinosaur::EffectLabelField(saFieldReader& r)
{
    std::int32_t labelBytes = 0;
    if (!r.Read(labelBytes))
        return true;
    if (labelBytes < 0) {
        krREPORT(krERR_WARNING, "saDinosaur: saved effect label length %d refused", labelBytes);
        m_LoadFailed = true;
        return false;
    }
    char text[kMaxTextBytes + 1];
    std::int32_t kept = 0;
    if (!ReadText(r.GetStream(), labelBytes, text, kept)) {
        // Still answers true: the remaining fields are run through, and Load refuses the dinosaur
        // afterwards because of this flag.
        m_LoadFailed = true;
    } else {
        text[kept] = 0;
        m_EffectLabel.Assign(text);
    }
    return true;
}

void saDinosaur::SkipOldPhenotype(saFieldReader& r)
{
    // An older phenotype block: recomputed from the genotype instead.
    const std::int32_t version = r.GetVersion();
    // Counts int32 values. With the leading 8, the 2 of the lunch choice, the 87 of the table, 10
    // more and the 1 extra, that makes 108.
    std::int32_t skip = version == spSAVE_SHORT_PHENOTYPE ? 0 : 8;
    if (version >= spSAVE_LUNCH_CHOICE)
        skip += 2;
    for (std::uint8_t c : kOldPhenotypeCounts)
        skip += c;
    skip += 10;
    if (version >= spSAVE_PHENOTYPE_EXTRA)
        skip += 1;
    std::int32_t value = 0;
    for (std::int32_t i = 0; i < skip; ++i)
        r.Read(value);
    // Two 16-bit values close the block and must be consumed as well, or the motion's data would
    // be read 4 bytes too early.
    std::int16_t half = 0;
    r.Read(half);
    r.Read(half);
}

void saDinosaur::Save(krStream& stream) const
{
    saGridObject::Save(stream);
    // The writer only reads the fields.
    saFieldWriter w(stream);
    // SavedFields can't be const, since the same code fills the fields when loading.
    const_cast<saDinosaur*>(this)->SavedFields(w);
    m_Motion.Save(stream);
}

void saDinosaur::Load(krStream& stream, std::int32_t version)
{
    m_LoadFailed = false;
    saGridObject::Load(stream, version);
    // A cell off the island refuses the save before the dinosaur is put
    // there.
    if (!LoadedPlaceOnIsland(nullptr, "Dinosaur")) {
        m_LoadFailed = true;
        return;
    }
    const float north[2] = {0.0f, -1.0f};
    // Puts the dinosaur on the grid before its state is read, so a failure further on leaves it
    // marked there. The heading is a provisional one for the motion.
    SetCell(m_CellX, m_CellY, north);

    // Older saves hold no state block; the fields then keep the values they had before the load.
    if (version >= spSAVE_DINOSAUR_STATE) {
        saFieldReader r(stream, version);
        // False comes with m_LoadFailed already set by the name or label reader, so returning is
        // enough.
        if (!SavedFields(r))
            return;
        if (r.IsFailed() || m_LoadFailed) {
            krREPORT(krERR_WARNING, "saDinosaur: saved dinosaur cut short");
            m_LoadFailed = true;
            return;
        }
        // Codes the simulation switches on or indexes with.
        if (m_ActiveEffect < 0 || m_ActiveEffect > saATTR_NONE)
            m_ActiveEffect = saATTR_NONE;
        // GetMostUrgentNeed compares these levels, so an unknown one becomes the harmless
        // satisfied level.
        for (std::int32_t& level : m_NeedLevels)
            if (level < 0 || level > saLEVEL_SATISFIED)
                level = saLEVEL_SATISFIED;
        // NaN or positive infinity would not count down below 0, and the effect would go on
        // forever; with 0 the next tick can end it.
        if (!std::isfinite(m_EffectTimeLeft))
            m_EffectTimeLeft = 0.0f;
    }
    // Read for each version, right after the fields, as Save writes it.
    m_Motion.Load(stream, version);
    if (m_Motion.HasLoadFailed())
        m_LoadFailed = true;
}
