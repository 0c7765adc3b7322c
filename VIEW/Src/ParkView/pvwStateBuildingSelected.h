// BUILDING_SELECTED: a building picked. A farm shows its staff panel, where
// the player hires and dismisses its employees one at a time; every other
// building but a station shows its information panel: its name, its
// visitors of today and of the day before, its staff and how each visitor
// profile of the park rates it. A building still under construction shows
// nothing. The farm's count and the information are kept up to date while
// the state is current.
#pragma once
#include <cstdint>

#include "VIEW/Src/ParkView/pvwParkState.h"
#include "core/krString.h"
#include "overlay_widget/koWidgetCallbacks.h"

class koWidget;
class spBuilding;
class trsBuilding;

class pvwStateBuildingSelected : public pvwParkState {
public:
    static constexpr std::int32_t kProfileRows = 6;
    // Building design categories the state tells apart.
    static constexpr std::int32_t kSeats = 6;
    static constexpr std::int32_t kSecurity = 7;
    static constexpr std::int32_t kFarm = 8;
    static constexpr std::int32_t kStation = 9;

    explicit pvwStateBuildingSelected(pvwParkContext* context);
    ~pvwStateBuildingSelected() override;
    void Enter() override;
    void Exit() override;
    void Update(float time) override;

    // Fills the information panel.
    void RefreshInfo();
    // The farm's staff: one more employee (up to the design's capacity) or
    // one less (the last hired). Both rewrite the count.
    void HireEmployee();
    void DismissEmployee();
    void ShowEmployeePrice(bool on);

    trsBuilding* GetBuilding() const { return m_pBuilding; }
    koWidget* GetStaffPanel() const { return m_pStaffPanel; }
    koWidget* GetInfoPanel() const { return m_pInfoPanel; }

    static void OnStaffUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnStaffDown(koWidget* widget, int button, koWidgetInput* input);
    static void OnStaffHover(koWidget* widget, bool on);

private:
    spBuilding* Simulated() const;
    std::int32_t Category() const;
    void ShowStaffCount();
    void SetNumber(koWidget* widget, const char* format, std::int64_t value);

    krString m_EmptyProfile;
    trsBuilding* m_pBuilding = nullptr;
    koWidget* m_pSecurityPanel = nullptr;
    koWidget* m_pStaffPanel = nullptr;
    koWidget* m_pStaffCount = nullptr;
    koWidget* m_pInfoPanel = nullptr;
    koWidget* m_pVisitorsToday = nullptr;
    koWidget* m_pVisitorsYesterday = nullptr;
    koWidget* m_pProfileIcons[kProfileRows] = {};
    koWidget* m_pProfileGauges[kProfileRows] = {};
    koWidget* m_pStaffNumber = nullptr;
    koWidget* m_pPriceSlot = nullptr;
    koWidget* m_pName = nullptr;
};
