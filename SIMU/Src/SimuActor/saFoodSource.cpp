/*
 * Keeps a stock of food with its fill level and charges refills to the finances. SetLevel needs a
 * record assigned beforehand; Consume lowers the quantity and works out the level again. Both
 * raise the source's changed flag, the owner's byte and an event byte for the kind of change, and
 * ClearChanged leaves the owner's byte alone. Only quantity and level are saved, so the record
 * must be assigned separately.
 */
#include "SIMU/Src/SimuActor/saFoodSource.h"

#include <cmath>

#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spFinanceInterface.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"

namespace {

constexpr double kTwoThirds = 0.66666;
constexpr double kOneThird = 0.33333;

// The threshold as the quantity it is compared with is stored: a float.
float Threshold(float maximum, double ratio) { return static_cast<float>(static_cast<double>(maximum) * ratio); }

} // namespace

// The tests run from the higher threshold down and include the bound: with a maximum of 100, 70
// gives 0, 40 gives 1, 10 gives 2 and 0 gives 3.
std::int32_t saFoodLevelOf(float quantity, float maximum)
{
    if (quantity >= Threshold(maximum, kTwoThirds))
        return 0;
    if (quantity >= Threshold(maximum, kOneThird))
        return 1;
    return quantity > 0.0f ? 2 : 3;
}

float saFoodQuantityOfLevel(std::int32_t level, float maximum)
{
    switch (level) {
    case 0: return maximum;
    case 1: return Threshold(maximum, kTwoThirds);
    case 2: return Threshold(maximum, kOneThird);
    default: return 0.0f;
    }
}

saFoodSource::saFoodSource(std::uint8_t* ownerChanged) : m_pOwnerChanged(ownerChanged) {}

void saFoodSource::MarkChanged()
{
    m_Changed = 1;
    if (m_pOwnerChanged)
        *m_pOwnerChanged = 1;
}

void saFoodSource::Clear()
{
    m_Quantity = 0.0f;
    m_pRecord = nullptr;
    m_Level = saFOOD_LEVEL_EMPTY;
    m_Changed = 0;
    m_RecordAssigned = m_LevelSet = m_Consumed = m_OtherEvent = 0;
}

void saFoodSource::AssignRecord(const pwdFoodSourceData* record)
{
    m_pRecord = record;
    m_Quantity = 0.0f;
    m_Level = saFOOD_LEVEL_EMPTY;
    MarkChanged();
    m_RecordAssigned = 1;
}

// Raises neither changed flag and takes the level as given, without checking it against the
// quantity.
void saFoodSource::SetLevelAndQuantity(std::int32_t level, float quantity)
{
    m_Level = level;
    m_Quantity = quantity;
    m_LevelSet = 1;
}

bool saFoodSource::SetLevel(std::int32_t level)
{
    // Refused before anything is stored or paid: a bad level would otherwise
    // charge the current quantity again.
    if (level < 0 || level > 2 || !m_pRecord) {
        krREPORT(krERR_WARNING, "Invalid food quantity");
        return false;
    }
    const float maximum = m_pRecord->m_MaxQuantity;
    m_Level = level;
    m_Quantity = saFoodQuantityOfLevel(level, maximum);
    MarkChanged();
    m_LevelSet = 1;

    // A source that holds nothing (maximum 0) costs nothing.
    std::int32_t cost = 0;
    if (maximum > 0.0f) {
        // The charge covers the whole new quantity, with no deduction for food still there: price
        // 50 and maximum 200 at level 1 give 50 x 133.332 / 200 = 33.3, paid as 33.
        const double c = static_cast<double>(m_pRecord->m_Price) * m_Quantity / maximum;
        // Converting a double beyond the 32-bit range is undefined, so the cost is capped first.
        cost = c >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(c);
    }
    if (m_pFinance)
        m_pFinance->PayFood(cost);
    return true;
}

float saFoodSource::Consume(float amount)
{
    MarkChanged();
    m_Consumed = 1;
    // Eating stops at what is there: 30 asked from 20 takes 20 and leaves 0.
    const float eaten = amount < m_Quantity ? amount : m_Quantity;
    m_Quantity -= eaten;
    const float maximum = m_pRecord ? m_pRecord->m_MaxQuantity : 0.0f;
    m_Level = saFoodLevelOf(m_Quantity, maximum);
    return m_pRecord ? eaten * m_pRecord->m_Nutrition : 0.0f;
}

bool saFoodSource::ClearChanged()
{
    if (m_Changed) {
        m_Changed = 0;
        m_RecordAssigned = m_LevelSet = m_Consumed = m_OtherEvent = 0;
    }
    return false;
}

bool saFoodSource::Load(krStream& stream, std::int32_t version)
{
    if (version < spSAVE_ANIMALS)
        return true;
    saStreamReader in(stream);
    float quantity = 0.0f;
    std::int32_t level = 0;
    in.Read(quantity);
    in.Read(level);
    // Nothing is stored before this check, so a short block leaves quantity and level as they
    // were.
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "Food source ends early; the save is refused");
        return false;
    }
    if (!std::isfinite(quantity) || quantity < 0.0f) {
        krREPORT(krERR_WARNING, "Invalid food quantity in a save; the source is emptied");
        quantity = 0.0f;
    }
    if (level < 0 || level > saFOOD_LEVEL_EMPTY) {
        krREPORT(krERR_WARNING, "Invalid food level %d in a save", level);
        // Without a record there is no maximum to compare with, so only empty and not empty can be
        // told apart.
        level =
            m_pRecord ? saFoodLevelOf(quantity, m_pRecord->m_MaxQuantity) : (quantity > 0.0f ? 2 : saFOOD_LEVEL_EMPTY);
    }
    m_Quantity = quantity;
    m_Level = level;
    return true;
}

bool saFoodSource::Save(krStream& stream) const
{
    saStreamWriter out(stream);
    out.Write(m_Quantity);
    out.Write(m_Level);
    return !out.IsFailed();
}
