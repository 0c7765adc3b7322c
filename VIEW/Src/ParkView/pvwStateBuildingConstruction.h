// The park's BUILDING_CONSTRUCTION state: the visitor buildings in six tabs,
// each with the three visitor profiles most interested in it; a building
// button starts placement, a click in the 3-D view places the building,
// pays its price and starts its construction-site sound. Decorations can be
// placed again and again; the others end placement after one.
#pragma once
#include <cstdint>
#include <vector>

#include "VIEW/Src/ParkView/pvwParkState.h"
#include "core/krString.h"

class gpkHelperInterface;
class koWidget;
class pwdBuildingRecord;

class pvwStateBuildingConstruction : public pvwParkState {
public:
    static constexpr int kTabCount = 6;
    static constexpr int kProfileRows = 3;

    explicit pvwStateBuildingConstruction(pvwParkContext* context);
    ~pvwStateBuildingConstruction() override;

    void Enter() override;
    void Exit() override;
    void Update(float time) override;
    void OnMouseDown(int button, koWidgetInput* input) override;
    void OnMouseMove(koWidgetInput* input) override;

    void OnTab(std::int32_t tab);
    void SelectBuilding(std::int32_t design);
    void ShowProfiles();

    bool IsPlacing() const { return m_bPlacing != 0; }
    std::int32_t GetTab() const { return m_Tab; }
    std::int32_t GetBuildingDesign() const { return m_BuildingDesign; }
    // Whether designs of the category belong to this state.
    static bool IsOfferedCategory(std::int32_t category);
    // A profile's interest in percent of the scale, clamped to 0..100.
    static float GaugeValue(float interest, float scale);

    static void OnTabEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);
    static void OnDesignButtonUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnDesignHover(koWidget* widget, bool on);
    static void OnCloseButtonUp(koWidget* widget, int button, koWidgetInput* input);

private:
    void EndPlacing();
    // The price slot when no button is pointed at: the price of the building
    // being placed, else empty.
    void ShowRestingPrice();
    std::int32_t DesignOfButton(const koWidget* button) const;

    std::int32_t m_BuildingDesign = -1;
    std::uint8_t m_bPlacing = 0;
    float m_Cursor[2] = {};
    krString m_EmptyProfile;
    std::int32_t m_Tab = 1;
    koWidget* m_pPanel = nullptr;
    koWidget* m_pTabGroup = nullptr;
    koWidget* m_pTabButtons[kTabCount] = {};
    koWidget* m_pTabGroups[kTabCount] = {};
    // Per building design of the offered categories: its button (or null).
    std::vector<koWidget*> m_DesignButtons;
    // Six profile widgets per building design.
    std::vector<koWidget*> m_ProfileWidgets;
    gpkHelperInterface* m_pMarker = nullptr;
    koWidget* m_pPriceSlot = nullptr;
    koWidget* m_pClose = nullptr;
};
