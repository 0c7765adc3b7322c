// The park's ROAD_CONSTRUCTION state: roads drawn as chains of straight
// segments on the grid of 4-cell road tiles and paid by length, farms (that
// feed the lunch doors) and metro stations.
#pragma once
#include <cstdint>

#include "VIEW/Src/ParkView/pvwParkState.h"
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"
#include "core/krString.h"

class gpkHelperInterface;
class koWidget;

class pvwStateRoadConstruction : public pvwParkState {
public:
    explicit pvwStateRoadConstruction(pvwParkContext* context);
    ~pvwStateRoadConstruction() override;

    void Enter() override;
    void Exit() override;
    void Update(float time) override;
    void OnMouseDown(int button, koWidgetInput* input) override;
    void OnMouseMove(koWidgetInput* input) override;

    // The two ends of the segment being drawn, the smaller first.
    void GetRoadEnds(pvwConstruction::Cell& first, pvwConstruction::Cell& second) const;

    void OnClose();
    void OnRoad();
    void OnBuilding(std::int32_t design);

    bool IsRoadMode() const { return m_bRoadMode != 0; }
    bool IsRoadStarted() const { return m_bRoadStarted != 0; }
    bool IsBuildingMode() const { return m_bBuildingMode != 0; }
    std::int32_t GetFarmDesign() const { return m_FarmDesign; }
    std::int32_t GetMetroDesign() const { return m_MetroDesign; }

    static void OnButtonUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnHover(koWidget* widget, bool on);

private:
    void ClickRoad();
    void ClickBuilding();
    void EndBuildingMode();
    std::int32_t RoadPrice() const;
    // The price slot when no button is pointed at: the price of what is
    // being placed (the farm's or the station's, or the road's per tile),
    // else empty.
    void ShowRestingPrice();

    std::uint8_t m_bRoadMode = 0;
    std::uint8_t m_bRoadStarted = 0;
    std::uint8_t m_bBuildingMode = 0;
    std::int32_t m_BuildingDesign = -1;
    float m_Cursor[2] = {};
    krStringW m_CostText;
    std::int32_t m_FarmDesign = -1;
    std::int32_t m_MetroDesign = -1;
    gpkHelperInterface* m_pMarker = nullptr;
    koWidget* m_pPanel = nullptr;
    koWidget* m_pPriceSlot = nullptr;
    koWidget* m_pClose = nullptr;
    koWidget* m_pRoadButton = nullptr;
    koWidget* m_pFarmButton = nullptr;
    koWidget* m_pMetroButton = nullptr;
};
