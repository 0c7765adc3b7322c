/*
 * Keeps the park's accounts. Each booking changes the balance at once, and most also add to a
 * total and a count of the current period. EndPeriod copies those bookings into the last report,
 * adds them to the cumulative one, judges the balance and starts a fresh period. ComputeReport
 * then derives expenses, income and result from the last report, so it belongs after EndPeriod.
 * Load and Save share one fixed field order, with version checks on the reading side.
 */
#include "SIMU/Src/SimuPark/spFinance.h"

#include <cmath>
#include <limits>

#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"

namespace {

constexpr std::int32_t kMaxMoney = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinMoney = std::numeric_limits<std::int32_t>::min();

// Narrows a 64-bit sum to the int32 range. The callers widen before they add, so 2147483647 + 1
// arrives here as 2147483648 and comes back as 2147483647.
std::int32_t Clamp64(std::int64_t v)
{
    return v > kMaxMoney ? kMaxMoney : v < kMinMoney ? kMinMoney : static_cast<std::int32_t>(v);
}

// Money sums stop at the int32 limits instead of wrapping into the other sign.
void Add(std::int32_t& total, std::int32_t amount) { total = Clamp64(static_cast<std::int64_t>(total) + amount); }

void Subtract(std::int32_t& total, std::int32_t amount) { total = Clamp64(static_cast<std::int64_t>(total) - amount); }

// A payment of a kind: one more of the kind, its amount added to the
// kind's total and taken from the balance.
void PayOfKind(std::int32_t& count, std::int32_t& total, std::int32_t& balance, std::int32_t amount)
{
    // The count goes through Add as well, so it also stops at the limit.
    Add(count, 1);
    Add(total, amount);
    Subtract(balance, amount);
}

// The report's values that a period end copies and the cumulative report
// sums: all but expenses, income and result.
bool IsBalanceSheetValue(const spFinanceReport& r, const std::int32_t* value)
{
    // Compares addresses, not amounts, so the pointer must come from this same report; a pointer
    // into another report never matches.
    return value == &r.m_Expenses || value == &r.m_Income || value == &r.m_Result;
}

// A stored report: the full form from version 24 (c entries in each category
// array), the short one below. Values the form lacks keep theirs.
void ReadReport(saStreamReader& in, spFinanceReport& r, std::int32_t version, std::int32_t c)
{
    // The reads follow the order of ForEachValue, which Save uses to write the reports. A field
    // moved in one place must move in the other.
    in.ReadArray(r.m_Salaries, spFINANCE_STAFF_KINDS);
    in.Read(r.m_FoodTotal);
    in.Read(r.m_FoodCount);
    if (version >= spSAVE_FULL_FINANCES) {
        in.Read(r.m_UpkeepTotal);
        in.Read(r.m_UpkeepCount);
        in.ReadArray(r.m_BuildingIncome, static_cast<std::size_t>(c));
        in.ReadArray(r.m_BuildingIncomeCount, static_cast<std::size_t>(c));
        in.Read(r.m_EntranceTotal);
        in.Read(r.m_EntranceCount);
        in.Read(r.m_Expenses);
        in.Read(r.m_Income);
        in.Read(r.m_Result);
        in.Read(r.m_PurchaseCount);
        in.Read(r.m_PurchaseTotal);
        in.Read(r.m_ConstructionCount);
        in.Read(r.m_ConstructionTotal);
        in.Read(r.m_LaboratoryCount);
        in.Read(r.m_LaboratoryTotal);
        in.Read(r.m_SalesCount);
        in.Read(r.m_SalesTotal);
        return;
    }
    // The short form has no counts for upkeep or building income, and no purchases, constructions,
    // laboratory or sales.
    if (version >= spSAVE_UPKEEP)
        in.Read(r.m_UpkeepTotal);
    in.ReadArray(r.m_BuildingIncome, static_cast<std::size_t>(c));
    in.Read(r.m_EntranceTotal);
    in.Read(r.m_EntranceCount);
    in.Read(r.m_Expenses);
    in.Read(r.m_Income);
    in.Read(r.m_Result);
}

} // namespace

void spFinanceReport::GetValues(std::int32_t* (&out)[kValueCount])
{
    // Two reports listed this way have the same field at the same index, which EndPeriod relies on
    // to add them up. ForEachValue must visit exactly kValueCount values, or the array is overrun
    // or left partly unset.
    std::int32_t n = 0;
    ForEachValue([&](std::int32_t& v) { out[n++] = &v; });
}

spFinance::spFinance() = default;

void spFinance::PayFood(std::int32_t amount)
{
    m_Changed = 1;
    PayOfKind(m_FoodCount, m_FoodTotal, m_Balance, amount);
}

void spFinance::EarnFromBuilding(std::int32_t amount, std::int32_t category)
{
    m_Changed = 1;
    // Guards both arrays, which are indexed by category without a further check.
    if (category >= 0 && category < spFINANCE_CATEGORY_COUNT) {
        Add(m_BuildingIncome[category], amount);
        Add(m_BuildingIncomeCount[category], 1);
    } else {
        krREPORT(krERR_WARNING, "Building income of unknown category %d", category);
    }
    Add(m_Balance, amount);
}

void spFinance::Spend(std::int32_t amount)
{
    m_Changed = 1;
    // Reaches the balance alone, so this money shows in no category and not in the expenses of the
    // report.
    Subtract(m_Balance, amount);
}

void spFinance::Earn(std::int32_t amount)
{
    m_Changed = 1;
    Add(m_Balance, amount);
}

void spFinance::AddSale(std::int32_t value)
{
    m_Changed = 1;
    // Converted once, so that the period's sales total and the balance receive the same figure.
    const std::int32_t v = SaleAmount(value);
    Add(m_SalesCount, 1);
    Add(m_SalesTotal, v);
    Add(m_Balance, v);
}

std::int32_t spFinance::SaleAmount(std::int32_t value) const
{
    // The factor is a decimal of the scenario file (0.65) held as the
    // nearest float (0.6499999762...): taken back to six decimals, so that a
    // product that is whole stays whole (65 % of 6000 is 3900, not 3899).
    const double factor = std::round(static_cast<double>(m_SellBackFactor) * 1.0e6) / 1.0e6;
    const double amount = static_cast<double>(value) * factor;
    // Converting NaN or a value outside the int32 range to an integer is undefined in C++, so
    // these cases are settled before the cast.
    if (std::isnan(amount))
        return 0;
    if (amount >= static_cast<double>(kMaxMoney))
        return kMaxMoney;
    if (amount <= static_cast<double>(kMinMoney))
        return kMinMoney;
    // The cast drops the fraction: a value of 5 at factor 0.5 gives 2.5 and books 2, and -5 books
    // -2.
    return static_cast<std::int32_t>(amount);
}

void spFinance::PayDinosaurPurchase(std::int32_t amount)
{
    m_Changed = 1;
    PayOfKind(m_PurchaseCount, m_PurchaseTotal, m_Balance, amount);
}

void spFinance::PayLaboratory(std::int32_t amount)
{
    m_Changed = 1;
    PayOfKind(m_LaboratoryCount, m_LaboratoryTotal, m_Balance, amount);
}

void spFinance::PayConstruction(std::int32_t amount)
{
    m_Changed = 1;
    PayOfKind(m_ConstructionCount, m_ConstructionTotal, m_Balance, amount);
}

void spFinance::PayUpkeep(std::int32_t amount)
{
    m_Changed = 1;
    PayOfKind(m_UpkeepCount, m_UpkeepTotal, m_Balance, amount);
}

void spFinance::PaySalary(std::int32_t amount, std::int32_t kind)
{
    m_Changed = 1;
    if (kind >= 0 && kind < spFINANCE_STAFF_KINDS)
        Add(m_Salaries[kind], amount);
    else
        krREPORT(krERR_WARNING, "Salary of unknown staff kind %d", kind);
    // Taken even when the kind is unknown, so the balance stays right although no salary total
    // shows the amount.
    Subtract(m_Balance, amount);
}

void spFinance::EarnEntrance(std::int32_t amount)
{
    m_Changed = 1;
    Add(m_EntranceTotal, amount);
    Add(m_EntranceCount, 1);
    Add(m_Balance, amount);
}

void spFinance::Init(std::int32_t budget, float sellBackFactor)
{
    m_Balance = budget;
    m_InTheRed = 0;
    m_Bankrupt = 0;
    m_SellBackFactor = sellBackFactor;
    // Clears only the bookings, so the balance and factor set above survive.
    ClearPeriod();
}

void spFinance::ClearPeriod()
{
    m_FoodTotal = m_FoodCount = 0;
    m_UpkeepTotal = m_UpkeepCount = 0;
    for (std::int32_t& s : m_Salaries)
        s = 0;
    for (std::int32_t i = 0; i < spFINANCE_CATEGORY_COUNT; ++i)
        m_BuildingIncome[i] = m_BuildingIncomeCount[i] = 0;
    m_EntranceTotal = m_EntranceCount = 0;
    m_PurchaseCount = m_PurchaseTotal = 0;
    m_ConstructionCount = m_ConstructionTotal = 0;
    m_LaboratoryCount = m_LaboratoryTotal = 0;
    m_SalesCount = m_SalesTotal = 0;
}

void spFinance::EndPeriod()
{
    // Expenses, income and result are not copied, because the current period has no such fields.
    // In this report they keep their former figures until ComputeReport runs.
    spFinanceReport& r = m_LastPeriod;
    for (std::int32_t k = 0; k < spFINANCE_STAFF_KINDS; ++k)
        r.m_Salaries[k] = m_Salaries[k];
    r.m_FoodTotal = m_FoodTotal;
    r.m_FoodCount = m_FoodCount;
    r.m_UpkeepTotal = m_UpkeepTotal;
    r.m_UpkeepCount = m_UpkeepCount;
    for (std::int32_t i = 0; i < spFINANCE_CATEGORY_COUNT; ++i) {
        r.m_BuildingIncome[i] = m_BuildingIncome[i];
        r.m_BuildingIncomeCount[i] = m_BuildingIncomeCount[i];
    }
    r.m_EntranceTotal = m_EntranceTotal;
    r.m_EntranceCount = m_EntranceCount;
    r.m_PurchaseCount = m_PurchaseCount;
    r.m_PurchaseTotal = m_PurchaseTotal;
    r.m_ConstructionCount = m_ConstructionCount;
    r.m_ConstructionTotal = m_ConstructionTotal;
    r.m_LaboratoryCount = m_LaboratoryCount;
    r.m_LaboratoryTotal = m_LaboratoryTotal;
    r.m_SalesCount = m_SalesCount;
    r.m_SalesTotal = m_SalesTotal;

    std::int32_t* sum[spFinanceReport::kValueCount];
    std::int32_t* last[spFinanceReport::kValueCount];
    // Both lists are in report order, so sum[i] and last[i] are the same field of the two reports.
    m_Cumulative.GetValues(sum);
    r.GetValues(last);
    for (std::int32_t i = 0; i < spFinanceReport::kValueCount; ++i)
        if (!IsBalanceSheetValue(m_Cumulative, sum[i]))
            Add(*sum[i], *last[i]);

    // Bankruptcy takes two period ends below zero. With -200 at the first, m_InTheRed becomes 1;
    // with -50 at the next, it returns to 0 and m_Bankrupt becomes 1. With 100 at the next
    // instead, only m_InTheRed is reset. A balance of exactly 0 is not in the red. Later period
    // ends never clear m_Bankrupt.
    if (!m_InTheRed) {
        m_InTheRed = m_Balance < 0 ? 1 : 0;
    } else {
        m_InTheRed = 0;
        if (m_Balance < 0)
            m_Bankrupt = 1;
    }
    // Must come last: the copy into the last report and the cumulative sums both need the bookings
    // it zeroes.
    ClearPeriod();
}

const spFinanceReport& spFinance::ComputeReport()
{
    spFinanceReport& r = m_LastPeriod;
    // The cast on the first term makes the whole sum 64-bit, so several totals near the int32
    // limit cannot overflow before the clamp.
    std::int64_t expenses = static_cast<std::int64_t>(r.m_LaboratoryTotal) + r.m_ConstructionTotal + r.m_PurchaseTotal +
                            r.m_UpkeepTotal + r.m_FoodTotal + r.m_Salaries[0] + r.m_Salaries[1];
    std::int64_t income = static_cast<std::int64_t>(r.m_SalesTotal) + r.m_EntranceTotal;
    for (std::int32_t i = 0; i < spFINANCE_CATEGORY_COUNT; ++i)
        income += r.m_BuildingIncome[i];
    r.m_Expenses = Clamp64(expenses);
    r.m_Income = Clamp64(income);
    // Uses the clamped figures, so the result agrees with the two values in the report unless the
    // difference itself passes the int32 limit.
    r.m_Result = Clamp64(static_cast<std::int64_t>(r.m_Income) - r.m_Expenses);
    return r;
}

bool spFinance::Load(krStream& stream, std::int32_t version, bool skip)
{
    // Saves older than this hold no finance block, so nothing is read and the current values stay.
    // That counts as success.
    if (skip || version < spSAVE_STORE_AND_FINANCES)
        return true;
    // Read into a copy so that a block that ends early changes nothing.
    spFinance f(*this);
    saStreamReader in(stream);
    // Older saves have one category fewer. The arrays are then read one entry short, and the last
    // category, 12, keeps its current value.
    const std::int32_t c =
        version >= spSAVE_DECORATION_INCOME ? spFINANCE_CATEGORY_COUNT : spFINANCE_CATEGORY_COUNT - 1;

    in.Read(f.m_Balance);
    if (version >= spSAVE_SELL_BACK)
        in.Read(f.m_SellBackFactor);
    // From here on, a field the version lacks is skipped without moving the stream, and the copy
    // keeps the value this object had before.
    in.Read(f.m_FoodTotal);
    in.Read(f.m_FoodCount);
    if (version >= spSAVE_UPKEEP)
        in.Read(f.m_UpkeepTotal);
    if (version >= spSAVE_FULL_FINANCES)
        in.Read(f.m_UpkeepCount);
    in.Read(f.m_EntranceTotal);
    in.Read(f.m_EntranceCount);
    if (version >= spSAVE_BANKRUPTCY) {
        in.Read(f.m_InTheRed);
        in.Read(f.m_Bankrupt);
    }
    in.ReadArray(f.m_Salaries, spFINANCE_STAFF_KINDS);
    in.ReadArray(f.m_BuildingIncome, static_cast<std::size_t>(c));
    if (version >= spSAVE_FULL_FINANCES) {
        in.ReadArray(f.m_BuildingIncomeCount, static_cast<std::size_t>(c));
        in.Read(f.m_PurchaseCount);
        in.Read(f.m_PurchaseTotal);
        in.Read(f.m_ConstructionCount);
        in.Read(f.m_ConstructionTotal);
        in.Read(f.m_LaboratoryCount);
        in.Read(f.m_LaboratoryTotal);
        in.Read(f.m_SalesCount);
        in.Read(f.m_SalesTotal);
    }
    // Both reports share one layout, so the same version and category count apply to each.
    ReadReport(in, f.m_LastPeriod, version, c);
    if (version >= spSAVE_CUMULATIVE_FINANCES)
        ReadReport(in, f.m_Cumulative, version, c);

    // One check covers all the reads above. On failure the copy is dropped and this object is
    // untouched.
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "Finances of version %d end early; the save is refused", version);
        return false;
    }
    // Flags are bytes meaning 0 or 1.
    f.m_InTheRed = f.m_InTheRed ? 1 : 0;
    f.m_Bankrupt = f.m_Bankrupt ? 1 : 0;
    // NaN or infinity would otherwise spread into every later sale. The factor is replaced alone;
    // the rest of the block is still accepted.
    if (!std::isfinite(f.m_SellBackFactor)) {
        krREPORT(krERR_WARNING, "Invalid sell-back factor in the finances; the current one is kept");
        f.m_SellBackFactor = m_SellBackFactor;
    }
    *this = f;
    return true;
}

bool spFinance::Save(krStream& stream, bool skip) const
{
    // Nothing is written, just as Load reads nothing with skip set. Both sides need the same flag,
    // or whatever follows in the stream is read from the wrong place.
    if (skip)
        return true;
    saStreamWriter out(stream);
    // The order must match the reads in Load. A new field needs a version check there, so that
    // older saves still line up.
    out.Write(m_Balance);
    out.Write(m_SellBackFactor);
    out.Write(m_FoodTotal);
    out.Write(m_FoodCount);
    out.Write(m_UpkeepTotal);
    out.Write(m_UpkeepCount);
    out.Write(m_EntranceTotal);
    out.Write(m_EntranceCount);
    out.Write(m_InTheRed);
    out.Write(m_Bankrupt);
    out.WriteArray(m_Salaries, spFINANCE_STAFF_KINDS);
    out.WriteArray(m_BuildingIncome, spFINANCE_CATEGORY_COUNT);
    out.WriteArray(m_BuildingIncomeCount, spFINANCE_CATEGORY_COUNT);
    out.Write(m_PurchaseCount);
    out.Write(m_PurchaseTotal);
    out.Write(m_ConstructionCount);
    out.Write(m_ConstructionTotal);
    out.Write(m_LaboratoryCount);
    out.Write(m_LaboratoryTotal);
    out.Write(m_SalesCount);
    out.Write(m_SalesTotal);
    // ForEachValue is not const and this method is, so the reports are walked through copies.
    spFinanceReport last = m_LastPeriod;
    spFinanceReport cumulative = m_Cumulative;
    last.ForEachValue([&out](std::int32_t v) { out.Write(v); });
    cumulative.ForEachValue([&out](std::int32_t v) { out.Write(v); });
    // Checked once after all the writes, so a failed save may leave part of the block in the
    // stream.
    if (out.IsFailed()) {
        krREPORT(krERR_FAILED, "The finances could not be written");
        return false;
    }
    return true;
}
