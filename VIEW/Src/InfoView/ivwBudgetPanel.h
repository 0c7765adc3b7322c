// The budget panel ("BUDGET_PANEL", information panel 4): the finance
// report of the period, fourteen lines of quantity and amount (six
// expenses: food, keepers, upkeep, dinosaurs, laboratory, construction;
// eight incomes), the expense and income totals and the result.
// The figures are computed when the panel opens and stay until it is
// opened again.
#pragma once
#include <cstdint>

#include "VIEW/Src/InfoView/ivwInfoPanel.h"
#include "core/krString.h"

class koWidget;
class spFinance;
class spPark;

class ivwBudgetPanel : public ivwInfoPanel {
public:
    static constexpr int kLineCount = 14;

    // The park may be null (the panel then shows nothing); its widgets are
    // looked up by name. Hidden at creation.
    explicit ivwBudgetPanel(spPark* park);

    bool Show(bool visible) override;
    // Writes the report's figures (done on showing).
    void Refresh();
    bool IsShown() const { return m_bVisible != 0; }

    // The number of the park's employees of the staff kind (kind 0 is the
    // food staff, 1 the security staff).
    static std::uint32_t CountStaff(const spPark& park, std::int32_t kind);

private:
    // A count ("%u") or a signed figure ("%d").
    void Write(koWidget* widget, bool count, std::int32_t value);

    std::uint8_t m_bVisible = 0;
    krString m_Text;
    krStringW m_TextW;
    spFinance* m_pFinance = nullptr;
    koWidget* m_pPanel = nullptr;
    koWidget* m_pQuantities[kLineCount] = {};
    koWidget* m_pAmounts[kLineCount] = {};
    spPark* m_pPark = nullptr;
    koWidget* m_pExpenses = nullptr;
    koWidget* m_pIncome = nullptr;
    koWidget* m_pResult = nullptr;
};
