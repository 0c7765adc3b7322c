// The park's money: the balance, the bookings of the current accounting
// period by category, the report of the last finished period, the running
// totals of all finished periods, the sell-back factor of sales and the two
// flags that lead to bankruptcy (two period ends in a row in the red).
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuBase/spFinanceInterface.h"

class krStream;

// Number of building design categories, and so of income categories:
// 0 park, 1 restaurant, 2 self, 3 shop, 4 blackbox, 5 pointofview, 6 seats,
// 7 security, 8 farm, 9 station, 10 entrance, 11 lunchdoor, 12 decoration.
constexpr std::int32_t spFINANCE_CATEGORY_COUNT = 13;
// Staff kinds whose salaries are booked apart.
constexpr std::int32_t spFINANCE_STAFF_KINDS = 2;

// The bookings of one period with its balance sheet: 45 int32 in this order.
struct spFinanceReport {
    std::int32_t m_Salaries[spFINANCE_STAFF_KINDS];
    std::int32_t m_FoodTotal;
    std::int32_t m_FoodCount;
    std::int32_t m_UpkeepTotal;
    std::int32_t m_UpkeepCount;
    std::int32_t m_BuildingIncome[spFINANCE_CATEGORY_COUNT];
    std::int32_t m_BuildingIncomeCount[spFINANCE_CATEGORY_COUNT];
    std::int32_t m_EntranceTotal;
    std::int32_t m_EntranceCount;
    std::int32_t m_Expenses;
    std::int32_t m_Income;
    std::int32_t m_Result;
    std::int32_t m_PurchaseCount;
    std::int32_t m_PurchaseTotal;
    std::int32_t m_ConstructionCount;
    std::int32_t m_ConstructionTotal;
    std::int32_t m_LaboratoryCount;
    std::int32_t m_LaboratoryTotal;
    std::int32_t m_SalesCount;
    std::int32_t m_SalesTotal;

    static constexpr std::int32_t kValueCount = 45;
    // Calls fn on each value in report order.
    template <class Fn>
    void ForEachValue(Fn&& fn)
    {
        for (std::int32_t& v : m_Salaries)
            fn(v);
        fn(m_FoodTotal);
        fn(m_FoodCount);
        fn(m_UpkeepTotal);
        fn(m_UpkeepCount);
        for (std::int32_t& v : m_BuildingIncome)
            fn(v);
        for (std::int32_t& v : m_BuildingIncomeCount)
            fn(v);
        fn(m_EntranceTotal);
        fn(m_EntranceCount);
        fn(m_Expenses);
        fn(m_Income);
        fn(m_Result);
        fn(m_PurchaseCount);
        fn(m_PurchaseTotal);
        fn(m_ConstructionCount);
        fn(m_ConstructionTotal);
        fn(m_LaboratoryCount);
        fn(m_LaboratoryTotal);
        fn(m_SalesCount);
        fn(m_SalesTotal);
    }
    // The values in report order.
    void GetValues(std::int32_t* (&out)[kValueCount]);
};
static_assert(sizeof(spFinanceReport) == spFinanceReport::kValueCount * sizeof(std::int32_t),
              "the period report is 45 int32 in a row");

class spFinance : public spFinanceInterface {
public:
    // Every field 0 except the changed flag.
    spFinance();

    // Bookings: each sets the changed flag; the balance may go negative.
    // Sums that would leave the int32 range stop at its limit.
    void PayFood(std::int32_t amount) override;
    // A category outside 0..12 is reported and the amount still reaches the
    // balance, but no category.
    void EarnFromBuilding(std::int32_t amount, std::int32_t category) override;
    void Spend(std::int32_t amount);
    void Earn(std::int32_t amount);
    // Books the sale amount of the value (below).
    void AddSale(std::int32_t value);
    // What a sale of the value brings: value x sell-back factor (the factor
    // as the decimal the scenario gave), truncated toward zero. The sale
    // question shows this figure, so it is what the sale books.
    std::int32_t SaleAmount(std::int32_t value) const;
    void PayDinosaurPurchase(std::int32_t amount);
    void PayLaboratory(std::int32_t amount);
    void PayConstruction(std::int32_t amount);
    void PayUpkeep(std::int32_t amount);
    // Kind 0 or 1; another kind is reported and reaches only the balance.
    void PaySalary(std::int32_t amount, std::int32_t kind);
    void EarnEntrance(std::int32_t amount);

    // Balance = budget, flags cleared, factor stored, current period
    // cleared; the last-period and cumulative reports stay.
    void Init(std::int32_t budget, float sellBackFactor);
    void ClearChanged() { m_Changed = 0; }
    // Closes the current period: last report, cumulative sums, red and
    // bankrupt, then a fresh period.
    void EndPeriod();
    // Expenses, income and result of the last period; returns that report.
    const spFinanceReport& ComputeReport();
    // Zeroes every booking of the current period.
    void ClearPeriod();

    // The save block of the version; with skip set nothing is read. A block
    // that ends early is reported and refused: nothing changes and false is
    // returned.
    bool Load(krStream& stream, std::int32_t version, bool skip);
    // The block at the current version; false when the stream refused a write.
    bool Save(krStream& stream, bool skip) const;

    std::uint8_t m_Changed = 1;
    std::int32_t m_Balance = 0;
    std::int32_t m_FoodTotal = 0;
    std::int32_t m_FoodCount = 0;
    std::int32_t m_UpkeepTotal = 0;
    std::int32_t m_UpkeepCount = 0;
    std::int32_t m_Salaries[spFINANCE_STAFF_KINDS] = {};
    std::int32_t m_BuildingIncome[spFINANCE_CATEGORY_COUNT] = {};
    std::int32_t m_BuildingIncomeCount[spFINANCE_CATEGORY_COUNT] = {};
    std::int32_t m_EntranceTotal = 0;
    std::int32_t m_EntranceCount = 0;
    std::uint8_t m_InTheRed = 0;
    std::uint8_t m_Bankrupt = 0;
    float m_SellBackFactor = 0.0f;
    std::int32_t m_PurchaseCount = 0;
    std::int32_t m_PurchaseTotal = 0;
    std::int32_t m_ConstructionCount = 0;
    std::int32_t m_ConstructionTotal = 0;
    std::int32_t m_LaboratoryCount = 0;
    std::int32_t m_LaboratoryTotal = 0;
    std::int32_t m_SalesCount = 0;
    std::int32_t m_SalesTotal = 0;
    spFinanceReport m_LastPeriod = {};
    spFinanceReport m_Cumulative = {};
};
