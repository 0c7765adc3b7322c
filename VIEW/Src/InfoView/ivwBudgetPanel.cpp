#include "VIEW/Src/InfoView/ivwBudgetPanel.h"

#include "VIEW/Src/BaseView/bvwWidgetBinding.h"

#include <string>

#include "APPLI/Src/GameData/pwdEmployeeRecord.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetManager.h"

namespace {

// The lines in the order they are written; the quantity widget is
// "BUDGET_" + name + "_QUANTITY_NUMBER", the amount widget "BUDGET_" + name +
// the amount suffix.
struct Line {
    const char* name;
    const char* amountSuffix;
};
const Line kLines[ivwBudgetPanel::kLineCount] = {
    {"FOOD", "_QUANTITY_COST_NUMBER"},       {"EFFECTIFS_FOOD", "_COST_NUMBER"},
    {"EFFECTIFS_SECU", "_COST_NUMBER"},      {"DINOACHAT", "_QUANTITY_COST_NUMBER"},
    {"LABOACTION", "_QUANTITY_COST_NUMBER"}, {"CONSTRUCTION", "_QUANTITY_COST_NUMBER"},
    {"ENTREES", "_QUANTITY_COST_NUMBER"},    {"RESTOS", "_QUANTITY_COST_NUMBER"},
    {"BARAQUES", "_QUANTITY_COST_NUMBER"},   {"SOUVENIRS", "_QUANTITY_COST_NUMBER"},
    {"BOITNOIRE", "_QUANTITY_COST_NUMBER"},  {"POINTDEVUE", "_QUANTITY_COST_NUMBER"},
    {"GRADINS", "_QUANTITY_COST_NUMBER"},    {"VENTES", "_QUANTITY_COST_NUMBER"},
};

// Income categories of the buildings with a line: restaurant, self-service
// stall, shop, blackbox, view point, seats.
enum Category { kRestaurant = 1, kStall = 2, kShop = 3, kBlackbox = 4, kViewPoint = 5, kSeats = 6 };

} // namespace

ivwBudgetPanel::ivwBudgetPanel(spPark* park) : m_pPark(park)
{
    m_pFinance = park ? &park->GetFinance() : nullptr;
    m_pPanel = bvwFindWidget("BUDGET_PANEL");
    for (int i = 0; i < kLineCount; ++i) {
        const std::string prefix = std::string("BUDGET_") + kLines[i].name;
        m_pQuantities[i] = bvwFindWidget(prefix + "_QUANTITY_NUMBER");
        m_pAmounts[i] = bvwFindWidget(prefix + kLines[i].amountSuffix);
    }
    m_pExpenses = bvwFindWidget("BUDGET_TOTAL_LEFT_COST_NUMBER");
    m_pIncome = bvwFindWidget("BUDGET_TOTAL_RIGHT_COST_NUMBER");
    m_pResult = bvwFindWidget("BUDGET_TOTAL_PRICE_PANEL_PRICE_ZONE");
    if (m_pPanel)
        m_pPanel->ShowAndEnable(false);
}

bool ivwBudgetPanel::Show(bool visible)
{
    m_bVisible = visible ? 1 : 0;
    if (m_pPanel)
        m_pPanel->ShowAndEnable(visible);
    if (visible)
        Refresh();
    return true;
}

std::uint32_t ivwBudgetPanel::CountStaff(const spPark& park, std::int32_t kind)
{
    std::uint32_t count = 0;
    for (const saEmployee* employee : park.m_Employees)
        if (employee && employee->m_pType && employee->m_pType->m_StaffKind == kind)
            ++count;
    return count;
}

void ivwBudgetPanel::Write(koWidget* widget, bool count, std::int32_t value)
{
    if (!widget)
        return;
    if (count)
        m_Text.Sprintf("%u", static_cast<unsigned>(value));
    else
        m_Text.Sprintf("%d", value);
    m_TextW = NarrowToWide(m_Text);
    widget->SetText(&m_TextW);
}

void ivwBudgetPanel::Refresh()
{
    if (!m_pFinance || !m_pPark)
        return;
    const spFinanceReport& r = m_pFinance->ComputeReport();
    // {quantity, amount} per line in the table's order. The report keeps no
    // count of salaried staff: the keepers' line counts the park's employees
    // of kind 0. The third line is the buildings' upkeep, its bookings and
    // total; the salaries of kind 1 have no line of their own and count in
    // the expense total only.
    const std::int32_t keepers = static_cast<std::int32_t>(CountStaff(*m_pPark, 0));
    const std::int32_t figures[kLineCount][2] = {
        {r.m_FoodCount, r.m_FoodTotal},
        {keepers, r.m_Salaries[0]},
        {r.m_UpkeepCount, r.m_UpkeepTotal},
        {r.m_PurchaseCount, r.m_PurchaseTotal},
        {r.m_LaboratoryCount, r.m_LaboratoryTotal},
        {r.m_ConstructionCount, r.m_ConstructionTotal},
        {r.m_EntranceCount, r.m_EntranceTotal},
        {r.m_BuildingIncomeCount[kRestaurant], r.m_BuildingIncome[kRestaurant]},
        {r.m_BuildingIncomeCount[kStall], r.m_BuildingIncome[kStall]},
        {r.m_BuildingIncomeCount[kShop], r.m_BuildingIncome[kShop]},
        {r.m_BuildingIncomeCount[kBlackbox], r.m_BuildingIncome[kBlackbox]},
        {r.m_BuildingIncomeCount[kViewPoint], r.m_BuildingIncome[kViewPoint]},
        {r.m_BuildingIncomeCount[kSeats], r.m_BuildingIncome[kSeats]},
        {r.m_SalesCount, r.m_SalesTotal},
    };
    for (int i = 0; i < kLineCount; ++i) {
        Write(m_pAmounts[i], false, figures[i][1]);
        Write(m_pQuantities[i], i == 1, figures[i][0]);
    }
    Write(m_pExpenses, false, r.m_Expenses);
    Write(m_pIncome, false, r.m_Income);
    Write(m_pResult, false, r.m_Result);
}
