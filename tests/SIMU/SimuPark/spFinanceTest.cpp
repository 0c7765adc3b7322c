/*
 * Checks how park money is booked, closed into period reports, and saved and loaded across save
 * versions. A booking moves the balance and, for most kinds, a category total; EndPeriod hands
 * those totals to the last-period report and adds them to the cumulative one, and ComputeReport
 * then works out the sums. The load tests rest on two helpers: Sentinels fills a finance with
 * negative numbers, while BlockWriter builds a block of positive ones and notes in a second
 * finance what the load should give. ExpectSame then catches both a field read wrongly and a field
 * that should have been left alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spFinance.h"

namespace {

// Every field of a report, for comparisons.
std::vector<std::int32_t> ValuesOf(spFinanceReport r)
{
    // The report comes in by value, so the walk cannot touch the caller's finance. Both sides of a
    // comparison are walked in the same ForEachValue order, so equal positions stand for the same
    // field.
    std::vector<std::int32_t> v;
    r.ForEachValue([&v](std::int32_t x) { v.push_back(x); });
    return v;
}

// A finance whose every field holds a distinct sentinel, to see which fields
// a load writes.
spFinance Sentinels()
{
    spFinance f;
    // Numbers run down from -1000 while BlockWriter counts up from 1, so a loaded number never
    // equals the sentinel it replaces. The balance gets -1000, m_FoodTotal -1001, m_FoodCount
    // -1002 and so on.
    std::int32_t n = -1000;
    f.m_Balance = n--;
    f.m_SellBackFactor = 0.25f;
    for (std::int32_t* p :
         {&f.m_FoodTotal, &f.m_FoodCount, &f.m_UpkeepTotal, &f.m_UpkeepCount, &f.m_EntranceTotal, &f.m_EntranceCount,
          &f.m_PurchaseCount, &f.m_PurchaseTotal, &f.m_ConstructionCount, &f.m_ConstructionTotal, &f.m_LaboratoryCount,
          &f.m_LaboratoryTotal, &f.m_SalesCount, &f.m_SalesTotal})
        *p = n--;
    for (std::int32_t& s : f.m_Salaries)
        s = n--;
    for (std::int32_t i = 0; i < spFINANCE_CATEGORY_COUNT; ++i) {
        f.m_BuildingIncome[i] = n--;
        f.m_BuildingIncomeCount[i] = n--;
    }
    // A load gives the flags only 0 or 1, so they cannot hold a counter value: they start at 0
    // here and BlockWriter stores 1. The factor works the same way, 0.25 here against 0.75 in a
    // block.
    f.m_InTheRed = 0;
    f.m_Bankrupt = 0;
    f.m_LastPeriod.ForEachValue([&n](std::int32_t& v) { v = n--; });
    f.m_Cumulative.ForEachValue([&n](std::int32_t& v) { v = n--; });
    return f;
}

// Writes a stored finance block of the version in the order the loader of
// that version expects, taking each value from the counter, and records in
// `expected` what the load must produce from a start of `expected`.
class BlockWriter {
public:
    // Only a reference is kept, so the expected finance must outlive the writer, and Build changes
    // the caller's object.
    BlockWriter(std::int32_t version, spFinance& expected) : m_Version(version), m_Expected(expected) {}

    // Call it once per writer, since a second call would go on counting and append another block.
    // For version 12 the balance is 1, food 2 and 3, entrance 4 and 5, salaries 6 and 7, the
    // twelve incomes 8 to 19, and the last-period report takes 20 to 40: 160 bytes in all.
    std::vector<unsigned char> Build()
    {
        const std::int32_t v = m_Version;
        // With 12 categories, index 12 is neither written nor changed in the expected finance, so
        // the loader has to leave its own index 12 alone too.
        const std::int32_t c = v >= spSAVE_DECORATION_INCOME ? 13 : 12;
        spFinance& e = m_Expected;
        Put(e.m_Balance);
        if (v >= spSAVE_SELL_BACK) {
            const float factor = 0.75f;
            unsigned char b[4];
            std::memcpy(b, &factor, 4);
            m_Bytes.insert(m_Bytes.end(), b, b + 4);
            e.m_SellBackFactor = factor;
        }
        Put(e.m_FoodTotal);
        Put(e.m_FoodCount);
        if (v >= spSAVE_UPKEEP)
            Put(e.m_UpkeepTotal);
        if (v >= spSAVE_FULL_FINANCES)
            Put(e.m_UpkeepCount);
        Put(e.m_EntranceTotal);
        Put(e.m_EntranceCount);
        // The flags take one byte each, not four, so from this version on everything behind them
        // moves by 2 bytes. A loader with the gate in the wrong place would misread the rest of
        // the block.
        if (v >= spSAVE_BANKRUPTCY) {
            m_Bytes.push_back(1);
            m_Bytes.push_back(1);
            e.m_InTheRed = e.m_Bankrupt = 1;
        }
        Put(e.m_Salaries[0]);
        Put(e.m_Salaries[1]);
        for (std::int32_t i = 0; i < c; ++i)
            Put(e.m_BuildingIncome[i]);
        // The counts follow as a run of their own after all the incomes. A loader that read income
        // and count in pairs would put the second income into the first count.
        if (v >= spSAVE_FULL_FINANCES) {
            for (std::int32_t i = 0; i < c; ++i)
                Put(e.m_BuildingIncomeCount[i]);
            for (std::int32_t* p :
                 {&e.m_PurchaseCount, &e.m_PurchaseTotal, &e.m_ConstructionCount, &e.m_ConstructionTotal,
                  &e.m_LaboratoryCount, &e.m_LaboratoryTotal, &e.m_SalesCount, &e.m_SalesTotal})
                Put(*p);
        }
        Report(e.m_LastPeriod, c);
        if (v >= spSAVE_CUMULATIVE_FINANCES)
            Report(e.m_Cumulative, c);
        return m_Bytes;
    }

private:
    void Put(std::int32_t& field)
    {
        // Setting the expected field and emitting its bytes in one step keeps the two in
        // agreement. The bytes go out in the order the host holds them in memory.
        field = m_Next++;
        unsigned char b[4];
        std::memcpy(b, &field, 4);
        m_Bytes.insert(m_Bytes.end(), b, b + 4);
    }
    void Report(spFinanceReport& r, std::int32_t c)
    {
        Put(r.m_Salaries[0]);
        Put(r.m_Salaries[1]);
        Put(r.m_FoodTotal);
        Put(r.m_FoodCount);
        // Both forms keep upkeep between food and the building incomes; the older one has at most
        // the upkeep total and no counts for upkeep or buildings. With 13 categories the full form
        // comes to 45 values, or 180 bytes.
        if (m_Version >= spSAVE_FULL_FINANCES) {
            Put(r.m_UpkeepTotal);
            Put(r.m_UpkeepCount);
            for (std::int32_t i = 0; i < c; ++i)
                Put(r.m_BuildingIncome[i]);
            for (std::int32_t i = 0; i < c; ++i)
                Put(r.m_BuildingIncomeCount[i]);
        } else {
            if (m_Version >= spSAVE_UPKEEP)
                Put(r.m_UpkeepTotal);
            for (std::int32_t i = 0; i < c; ++i)
                Put(r.m_BuildingIncome[i]);
        }
        Put(r.m_EntranceTotal);
        Put(r.m_EntranceCount);
        Put(r.m_Expenses);
        Put(r.m_Income);
        Put(r.m_Result);
        if (m_Version >= spSAVE_FULL_FINANCES)
            for (std::int32_t* p :
                 {&r.m_PurchaseCount, &r.m_PurchaseTotal, &r.m_ConstructionCount, &r.m_ConstructionTotal,
                  &r.m_LaboratoryCount, &r.m_LaboratoryTotal, &r.m_SalesCount, &r.m_SalesTotal})
                Put(*p);
    }

    std::int32_t m_Version;
    spFinance& m_Expected;
    std::int32_t m_Next = 1;
    std::vector<unsigned char> m_Bytes;
};

void ExpectSame(const spFinance& a, const spFinance& b)
{
    // m_Changed is not part of the stored block and is not compared. The factor can be compared
    // exactly because its bits are stored as they are, with no rounding on the way.
    EXPECT_EQ(a.m_Balance, b.m_Balance);
    EXPECT_EQ(a.m_SellBackFactor, b.m_SellBackFactor);
    EXPECT_EQ(a.m_FoodTotal, b.m_FoodTotal);
    EXPECT_EQ(a.m_FoodCount, b.m_FoodCount);
    EXPECT_EQ(a.m_UpkeepTotal, b.m_UpkeepTotal);
    EXPECT_EQ(a.m_UpkeepCount, b.m_UpkeepCount);
    EXPECT_EQ(a.m_EntranceTotal, b.m_EntranceTotal);
    EXPECT_EQ(a.m_EntranceCount, b.m_EntranceCount);
    EXPECT_EQ(a.m_InTheRed, b.m_InTheRed);
    EXPECT_EQ(a.m_Bankrupt, b.m_Bankrupt);
    for (std::int32_t k = 0; k < spFINANCE_STAFF_KINDS; ++k)
        EXPECT_EQ(a.m_Salaries[k], b.m_Salaries[k]);
    for (std::int32_t i = 0; i < spFINANCE_CATEGORY_COUNT; ++i) {
        EXPECT_EQ(a.m_BuildingIncome[i], b.m_BuildingIncome[i]) << "category " << i;
        EXPECT_EQ(a.m_BuildingIncomeCount[i], b.m_BuildingIncomeCount[i]) << "category " << i;
    }
    EXPECT_EQ(a.m_PurchaseCount, b.m_PurchaseCount);
    EXPECT_EQ(a.m_PurchaseTotal, b.m_PurchaseTotal);
    EXPECT_EQ(a.m_ConstructionCount, b.m_ConstructionCount);
    EXPECT_EQ(a.m_ConstructionTotal, b.m_ConstructionTotal);
    EXPECT_EQ(a.m_LaboratoryCount, b.m_LaboratoryCount);
    EXPECT_EQ(a.m_LaboratoryTotal, b.m_LaboratoryTotal);
    EXPECT_EQ(a.m_SalesCount, b.m_SalesCount);
    EXPECT_EQ(a.m_SalesTotal, b.m_SalesTotal);
    EXPECT_EQ(ValuesOf(a.m_LastPeriod), ValuesOf(b.m_LastPeriod));
    EXPECT_EQ(ValuesOf(a.m_Cumulative), ValuesOf(b.m_Cumulative));
}

} // namespace

TEST(spFinanceTest, NewFinancesAreEmptyAndChanged)
{
    spFinance f;
    EXPECT_EQ(f.m_Changed, 1);
    EXPECT_EQ(f.m_Balance, 0);
    // The 45 values are 2 salaries, 2 each for food, upkeep and entrance, 13 building incomes, 13
    // building counts, 3 sums, and 8 for purchases, construction, laboratory and sales. A field
    // added to the report changes this number and the block size in SaveAndLoadRoundTrip.
    EXPECT_EQ(ValuesOf(f.m_LastPeriod), std::vector<std::int32_t>(45, 0));
    f.ClearChanged();
    EXPECT_EQ(f.m_Changed, 0);
}

TEST(spFinanceTest, EachBookingGoesToItsCategory)
{
    struct Case {
        const char* name;
        std::function<void(spFinance&)> book;
        std::int32_t balanceDelta;
        // Picks the fields the booking should have touched, in the order of `expected`. Spend and
        // Earn return an empty list, because for them just the balance and the changed flag are
        // checked.
        std::function<std::vector<std::int32_t>(const spFinance&)> fields;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {"Spend",
         [](spFinance& f) { f.Spend(70); },
         -70,
         [](const spFinance&) { return std::vector<std::int32_t>{}; },
         {}},
        {"Earn",
         [](spFinance& f) { f.Earn(70); },
         70,
         [](const spFinance&) { return std::vector<std::int32_t>{}; },
         {}},
        {"PayFood",
         [](spFinance& f) { f.PayFood(70); },
         -70,
         [](const spFinance& f) {
             return std::vector<std::int32_t>{f.m_FoodTotal, f.m_FoodCount};
         },
         {70, 1}},
        {"PayDinosaurPurchase",
         [](spFinance& f) { f.PayDinosaurPurchase(70); },
         -70,
         [](const spFinance& f) {
             return std::vector<std::int32_t>{f.m_PurchaseTotal, f.m_PurchaseCount};
         },
         {70, 1}},
        {"PayLaboratory",
         [](spFinance& f) { f.PayLaboratory(70); },
         -70,
         [](const spFinance& f) {
             return std::vector<std::int32_t>{f.m_LaboratoryTotal, f.m_LaboratoryCount};
         },
         {70, 1}},
        {"PayConstruction",
         [](spFinance& f) { f.PayConstruction(70); },
         -70,
         [](const spFinance& f) {
             return std::vector<std::int32_t>{f.m_ConstructionTotal, f.m_ConstructionCount};
         },
         {70, 1}},
        {"PayUpkeep",
         [](spFinance& f) { f.PayUpkeep(70); },
         -70,
         [](const spFinance& f) {
             return std::vector<std::int32_t>{f.m_UpkeepTotal, f.m_UpkeepCount};
         },
         {70, 1}},
        {"PaySalary kind 1",
         [](spFinance& f) { f.PaySalary(70, 1); },
         -70,
         [](const spFinance& f) {
             return std::vector<std::int32_t>{f.m_Salaries[0], f.m_Salaries[1]};
         },
         {0, 70}},
        {"PaySalary kind 7",
         [](spFinance& f) { f.PaySalary(70, 7); },
         -70,
         [](const spFinance& f) {
             // Kind 7 names no staff kind: the 70 still leaves the balance, but neither salary
             // total takes it.
             return std::vector<std::int32_t>{f.m_Salaries[0], f.m_Salaries[1]};
         },
         {0, 0}},
        {"EarnFromBuilding 12",
         [](spFinance& f) { f.EarnFromBuilding(70, 12); },
         70,
         [](const spFinance& f) {
             return std::vector<std::int32_t>{f.m_BuildingIncome[12], f.m_BuildingIncomeCount[12]};
         },
         {70, 1}},
        {"EarnFromBuilding 13",
         [](spFinance& f) { f.EarnFromBuilding(70, 13); },
         70,
         [](const spFinance& f) {
             // Category 13 is one past the last index. The money still reaches the balance, and
             // looking at category 12 shows that the index is not simply pulled back to the last
             // valid one.
             return std::vector<std::int32_t>{f.m_BuildingIncome[12], f.m_BuildingIncomeCount[12]};
         },
         {0, 0}},
        {"EarnEntrance",
         [](spFinance& f) { f.EarnEntrance(70); },
         70,
         [](const spFinance& f) {
             return std::vector<std::int32_t>{f.m_EntranceTotal, f.m_EntranceCount};
         },
         {70, 1}},
        {"AddSale",
         [](spFinance& f) { f.AddSale(101); },
         50,
         [](const spFinance& f) {
             // 101 at the factor 0.5 is 50.5, and the fraction is cut off.
             return std::vector<std::int32_t>{f.m_SalesTotal, f.m_SalesCount};
         },
         {50, 1}},
        {"AddSale negative",
         [](spFinance& f) { f.AddSale(-101); },
         -50,
         [](const spFinance& f) {
             // -50.5 becomes -50, towards zero; rounding down would give -51.
             return std::vector<std::int32_t>{f.m_SalesTotal, f.m_SalesCount};
         },
         {-50, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spFinance f;
        f.Init(1000, 0.5f);
        // A new finance is already marked as changed, so without this the check below would pass
        // even if the booking never set the flag.
        f.ClearChanged();
        c.book(f);
        EXPECT_EQ(f.m_Changed, 1);
        EXPECT_EQ(f.m_Balance, 1000 + c.balanceDelta);
        EXPECT_EQ(c.fields(f), c.expected);
    }
}

TEST(spFinanceTest, MoneyStopsAtTheInt32Limits)
{
    spFinance f;
    f.Init(2147483000, 1.0f);
    // The true sum, 2147484000, is 353 past the largest int32. The balance has to stop at the
    // limit, since signed overflow is undefined in C++.
    f.Earn(1000);
    EXPECT_EQ(f.m_Balance, 2147483647);
    f.Init(-2147483000, 1.0f);
    f.PayFood(1000);
    // The smallest int32 is written as a subtraction because 2147483648 alone does not fit an int,
    // and the minus sign would be applied only afterwards.
    EXPECT_EQ(f.m_Balance, -2147483647 - 1);
    f.Init(0, 3.0e9f);
    // 10 times 3.0e9 is 3.0e10. Converting a float that is out of range to an integer is
    // undefined, so the amount must be limited before it is converted.
    f.AddSale(10);
    EXPECT_EQ(f.m_SalesTotal, 2147483647);
}

// The sale question shows SaleAmount and the sale books AddSale: the same
// figure, the factors of every difficulty included, and a whole product
// stays whole (6000 at 0.65 is 3900, 9000 at 0.65 is 5850).
TEST(spFinanceTest, ASaleBooksTheAmountItsQuestionShows)
{
    struct Case {
        std::int32_t value;
        float factor;
        std::int32_t amount;
    };
    // As a float, 0.65 is slightly too small: in double precision 9000 times it is about
    // 5849.9998, which would be cut to 5849, while a product rounded to float is 5850. Rounding to
    // the nearest whole number is no substitute, because 999 at 0.5 must give 499. The last row,
    // 8000000000, stops at the int32 limit.
    for (const Case& c : {Case{1000, 0.5f, 500}, Case{999, 0.5f, 499}, Case{6000, 0.75f, 4500}, Case{9000, 0.65f, 5850},
                          Case{6000, 0.65f, 3900}, Case{4000, 0.65f, 2600}, Case{10000, 0.8f, 8000},
                          Case{-999, 0.5f, -499}, Case{100, 0.0f, 0}, Case{2000000000, 4.0f, 0x7FFFFFFF}}) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.factor);
        spFinance f;
        f.Init(0, c.factor);
        EXPECT_EQ(f.SaleAmount(c.value), c.amount);
        f.AddSale(c.value);
        EXPECT_EQ(f.m_SalesTotal, c.amount);
        EXPECT_EQ(f.m_Balance, c.amount);
    }
}

TEST(spFinanceTest, PeriodEndMakesTheReport)
{
    spFinance f;
    f.Init(10000, 0.5f);
    f.PaySalary(100, 0);
    f.PaySalary(50, 1);
    f.PayFood(20);
    f.PayUpkeep(30);
    f.PayUpkeep(5);
    f.PayDinosaurPurchase(400);
    f.PayLaboratory(60);
    f.PayConstruction(700);
    f.EarnFromBuilding(11, 1);
    f.EarnFromBuilding(22, 6);
    f.EarnFromBuilding(33, 12);
    f.EarnEntrance(15);
    f.EarnEntrance(15);
    f.AddSale(200);
    f.Spend(1); // balance only
    // Closing the period moves the category totals into m_LastPeriod but does not work out
    // expenses, income and result; those wait for ComputeReport.
    f.EndPeriod();

    const spFinanceReport& r = f.ComputeReport();
    // These add up to 1365. The 1 from Spend is missing because it has no category, though it does
    // lower the balance checked further down.
    EXPECT_EQ(r.m_Expenses, 60 + 700 + 400 + 35 + 20 + 100 + 50);
    // The sale counts as 100, its value of 200 at the factor 0.5, which brings income to 196.
    EXPECT_EQ(r.m_Income, 11 + 22 + 33 + 100 + 30);
    EXPECT_EQ(r.m_Result, 196 - 1365);
    EXPECT_EQ(r.m_UpkeepCount, 2);
    EXPECT_EQ(r.m_BuildingIncomeCount[6], 1);
    EXPECT_EQ(r.m_EntranceCount, 2);
    EXPECT_EQ(r.m_SalesTotal, 100);
    EXPECT_EQ(r.m_PurchaseCount, 1);

    // The current period starts again; balance, flags and factor stay.
    EXPECT_EQ(f.m_FoodTotal, 0);
    EXPECT_EQ(f.m_BuildingIncome[12], 0);
    EXPECT_EQ(f.m_SalesCount, 0);
    EXPECT_EQ(f.m_Balance, 10000 - 1365 + 196 - 1);
    EXPECT_EQ(f.m_SellBackFactor, 0.5f);

    // The cumulative report sums the periods but not their balance sheets.
    f.PayFood(5);
    f.EndPeriod();
    EXPECT_EQ(f.m_Cumulative.m_FoodTotal, 25);
    EXPECT_EQ(f.m_Cumulative.m_FoodCount, 2);
    EXPECT_EQ(f.m_Cumulative.m_BuildingIncome[12], 33);
    // Both periods are closed and the first has been computed by now, so the zeros show that
    // neither step carries the sums into the cumulative report.
    EXPECT_EQ(f.m_Cumulative.m_Expenses, 0);
    EXPECT_EQ(f.m_Cumulative.m_Result, 0);
    EXPECT_EQ(f.m_LastPeriod.m_FoodTotal, 5);
    // Not recomputed until asked.
    EXPECT_EQ(f.m_LastPeriod.m_Expenses, 1365);
    EXPECT_EQ(f.ComputeReport().m_Expenses, 5);

    // A new start keeps both reports.
    f.Init(50, 1.0f);
    EXPECT_EQ(f.m_LastPeriod.m_FoodTotal, 5);
    EXPECT_EQ(f.m_Cumulative.m_FoodTotal, 25);
}

TEST(spFinanceTest, RedAndBankruptcyFollowThePeriodEnds)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> balances;     // at each period end
        std::vector<std::pair<int, int>> flags; // red, bankrupt after each
    };
    // A negative balance at a period end sets red if it was clear; if red was already set, it sets
    // bankrupt and clears red. So three negative ends give red, then bankrupt without red, then
    // both. An end at zero or above clears red but leaves bankrupt as it is.
    const Case cases[] = {
        {"zero is not red", {0, 0}, {{0, 0}, {0, 0}}},
        {"red then recovered", {-1, 5}, {{1, 0}, {0, 0}}},
        {"neg pos neg", {-1, 5, -1}, {{1, 0}, {0, 0}, {1, 0}}},
        {"neg neg", {-1, -1}, {{1, 0}, {0, 1}}},
        {"neg zero", {-1, 0}, {{1, 0}, {0, 0}}},
        {"bankrupt stays", {-1, -1, 5, 5}, {{1, 0}, {0, 1}, {0, 1}, {0, 1}}},
        {"neg neg neg", {-3, -3, -3}, {{1, 0}, {0, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spFinance f;
        f.Init(0, 1.0f);
        for (std::size_t i = 0; i < c.balances.size(); ++i) {
            // The balance is set directly because what counts is its value when EndPeriod runs,
            // not how it got there.
            f.m_Balance = c.balances[i];
            f.EndPeriod();
            EXPECT_EQ(f.m_InTheRed, c.flags[i].first) << "period " << i;
            EXPECT_EQ(f.m_Bankrupt, c.flags[i].second) << "period " << i;
        }
    }
    spFinance f;
    f.m_Balance = -1;
    f.EndPeriod();
    f.EndPeriod();
    ASSERT_EQ(f.m_Bankrupt, 1);
    f.Init(100, 1.0f); // only a new start clears bankruptcy
    EXPECT_EQ(f.m_Bankrupt, 0);
    EXPECT_EQ(f.m_InTheRed, 0);
}

TEST(spFinanceTest, SaveAndLoadRoundTrip)
{
    spFinance f = Sentinels();
    // Red is set while bankrupt stays 0, so a swap of the two flag bytes between Save and Load
    // would show up in ExpectSame.
    f.m_InTheRed = 1;
    krTestMemoryStream stream;
    ASSERT_TRUE(f.Save(stream, false));
    // In stored order: balance, factor, food, upkeep, entrance, the two flag bytes, salaries, 13
    // incomes, 13 counts, 8 purchase-to-sales values and two reports of 45 values, 538 bytes in
    // all.
    EXPECT_EQ(stream.Bytes().size(), 4u + 4 + 8 + 8 + 8 + 2 + 8 + 52 + 52 + 32 + 180 + 180);

    stream.Rewind();
    spFinance copy;
    ASSERT_TRUE(copy.Load(stream, spSAVE_VERSION, false));
    EXPECT_EQ(stream.Tell(), stream.Bytes().size());
    ExpectSame(copy, f);

    // A world file carries no finances: nothing written, nothing read.
    krTestMemoryStream none;
    ASSERT_TRUE(f.Save(none, true));
    EXPECT_TRUE(none.Bytes().empty());
    // This stream holds a complete block, so a position still at 0 shows that the load chose not
    // to read, not that it had nothing to read.
    krTestMemoryStream full(stream.Bytes());
    spFinance untouched = Sentinels();
    ASSERT_TRUE(untouched.Load(full, spSAVE_VERSION, true));
    EXPECT_EQ(full.Tell(), 0u);
    ExpectSame(untouched, Sentinels());

    // A full disk is a failed save.
    krTestMemoryStream small;
    small.SetWriteLimit(100);
    EXPECT_FALSE(f.Save(small, false));
}

TEST(spFinanceTest, EachVersionReadsItsFields)
{
    // The versions are chosen around the format changes: 26 and 27 lie either side of the
    // thirteenth category, 45 and 46 either side of the cumulative report.
    for (std::int32_t version : {12, 13, 14, 15, 23, 24, 26, 27, 45, 46, 52, 53}) {
        SCOPED_TRACE(version);
        spFinance expected = Sentinels();
        std::vector<unsigned char> bytes = BlockWriter(version, expected).Build();
        // The extra byte gives a loader that reads too far something to consume, so the position
        // check fails instead of the stream merely ending.
        bytes.push_back(0xAB); // the next section
        krTestMemoryStream stream(bytes);
        // Starting from the same sentinels as `expected` makes the fields this version does not
        // store compare equal only if the load left them untouched.
        spFinance loaded = Sentinels();
        ASSERT_TRUE(loaded.Load(stream, version, false));
        EXPECT_EQ(stream.Tell(), bytes.size() - 1);
        ExpectSame(loaded, expected);
    }

    // Spot checks of the gates against the sentinels.
    const spFinance s = Sentinels();
    auto load = [](std::int32_t version) {
        spFinance expected = Sentinels();
        krTestMemoryStream stream(BlockWriter(version, expected).Build());
        spFinance f = Sentinels();
        f.Load(stream, version, false);
        return f;
    };
    // BlockWriter takes its gates from the spSAVE_ constants, so a changed constant could shift
    // writer and loader together unnoticed. The plain version numbers below pin the gates down.
    const spFinance v26 = load(26);
    EXPECT_EQ(v26.m_BuildingIncome[12], s.m_BuildingIncome[12]);
    EXPECT_EQ(v26.m_BuildingIncomeCount[12], s.m_BuildingIncomeCount[12]);
    EXPECT_NE(v26.m_BuildingIncome[11], s.m_BuildingIncome[11]);
    EXPECT_EQ(load(27).m_BuildingIncome[12] == s.m_BuildingIncome[12], false);
    EXPECT_EQ(ValuesOf(load(45).m_Cumulative), ValuesOf(s.m_Cumulative));
    EXPECT_NE(ValuesOf(load(46).m_Cumulative), ValuesOf(s.m_Cumulative));
    EXPECT_EQ(load(52).m_SellBackFactor, s.m_SellBackFactor);
    const spFinance v23 = load(23);
    EXPECT_EQ(v23.m_UpkeepCount, s.m_UpkeepCount);
    EXPECT_EQ(v23.m_SalesTotal, s.m_SalesTotal);
    EXPECT_EQ(v23.m_LastPeriod.m_SalesTotal, s.m_LastPeriod.m_SalesTotal);
    EXPECT_EQ(v23.m_LastPeriod.m_UpkeepCount, s.m_LastPeriod.m_UpkeepCount);
    EXPECT_EQ(v23.m_LastPeriod.m_BuildingIncomeCount[0], s.m_LastPeriod.m_BuildingIncomeCount[0]);
    EXPECT_EQ(load(13).m_UpkeepTotal, s.m_UpkeepTotal);
    // 0 is the sentinel value, so version 14 stored no flags; the 1 from version 15 can only come
    // from the block.
    EXPECT_EQ(load(14).m_InTheRed, 0);
    EXPECT_EQ(load(15).m_Bankrupt, 1);
}

TEST(spFinanceTest, OldOrShortBlocksChangeNothing)
{
    spFinance saved = Sentinels();
    krTestMemoryStream stream;
    saved.Save(stream, false);

    // Below version 12 nothing is stored.
    krTestMemoryStream old(stream.Bytes());
    spFinance f;
    // A version without finances counts as a successful load, not a failure, and leaves the
    // position at 0 for whatever is read next.
    ASSERT_TRUE(f.Load(old, 11, false));
    EXPECT_EQ(old.Tell(), 0u);
    EXPECT_EQ(f.m_Balance, 0);

    // Every cut inside the block is refused and leaves the finances whole.
    const std::vector<unsigned char>& all = stream.Bytes();
    // The block is 538 bytes long. The cuts fall before the balance, inside it, one byte short of
    // the end of the salaries, inside the last-period report, which spans bytes 178 to 357, and
    // one byte before the end.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{41}, std::size_t{300}, all.size() - 1}) {
        SCOPED_TRACE(cut);
        krTestMemoryStream shortStream(std::vector<unsigned char>(all.begin(), all.begin() + cut));
        spFinance g;
        // Starting values unlike both the defaults and the saved block reveal a partial load as
        // well as a reset. At cut 41 the saved balance of -1000 is already readable, so a loader
        // that stored fields as it went would fail here.
        g.Init(77, 0.5f);
        g.PayFood(3);
        EXPECT_FALSE(g.Load(shortStream, spSAVE_VERSION, false));
        EXPECT_EQ(g.m_Balance, 74);
        EXPECT_EQ(g.m_FoodTotal, 3);
        EXPECT_EQ(g.m_SellBackFactor, 0.5f);
    }
}

TEST(spFinanceTest, BadStoredValuesAreReplaced)
{
    spFinance saved;
    saved.m_InTheRed = 7; // any non-zero byte means set
    saved.m_SellBackFactor = std::numeric_limits<float>::quiet_NaN();
    krTestMemoryStream stream;
    saved.Save(stream, false);
    stream.Rewind();
    spFinance f;
    // Init sets a factor that can be recognised: a stored NaN is ignored and the finance keeps the
    // 0.5 it had before the load.
    f.Init(0, 0.5f);
    ASSERT_TRUE(f.Load(stream, spSAVE_VERSION, false));
    EXPECT_EQ(f.m_InTheRed, 1);
    EXPECT_EQ(f.m_SellBackFactor, 0.5f);
}
