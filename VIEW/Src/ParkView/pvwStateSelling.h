// The park's SELLING state, held while the sell button is down: a left click
// on the 3-D view sells what is under it (a dinosaur, a feature of a show or
// enclosure, a show, an enclosure, a building, or else the road under the
// cursor) for its value times the park's sell-back factor. Every sale but
// that of an ordinary feature asks first in the request panel with the
// amount; some are refused with a warning. The object leaves through the
// world manager and the money effect plays where it stood.
#pragma once
#include <cstdint>

#include "VIEW/Src/ParkView/pvwParkState.h"
#include "core/krString.h"

class gpkHelperInterface;
class koWidget;
class spFinance;
class spRoadSegment;
class trsBuilding;
class trsFence;
class trsShow;

class pvwStateSelling : public pvwParkState {
public:
    // The sell cursor of the cursor manager.
    static constexpr std::int32_t kSellCursor = 2;

    explicit pvwStateSelling(pvwParkContext* context);

    void Enter() override;
    void Exit() override;
    void Update(float time) override;
    void OnMouseMove(koWidgetInput* input) override;

    // The sales (each the validate step of its request, but an ordinary
    // feature's).
    void SellDinosaur();
    void SellFeature();
    void SellShow();
    void SellFence();
    void SellBuilding();
    void SellRoad();

    // What a road segment is worth before the sell-back factor.
    std::int32_t RoadValue(const spRoadSegment& segment) const;
    // What the park pays back for the value.
    std::int32_t AmountOf(std::int32_t value) const;

    trsResident* GetOfferedDinosaur() const { return m_pDinosaur; }
    trsBuilding* GetOfferedBuilding() const { return m_pBuilding; }
    spRoadSegment* GetOfferedRoad() const { return m_pRoad; }

private:
    // Asks in the request panel: the localised request and the amount.
    void Ask(const char* key, std::int32_t value, void (*validate)(void* state));
    // The money effect on a grid of the step over the rectangle (both ends
    // included when inclusive).
    void MoneyGrid(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t step,
                   bool inclusive);
    void RemoveBaitAnimals(trsShow* show);
    bool Permitted(int flag) const;

    float m_Cursor[2] = {};
    trsResident* m_pDinosaur = nullptr;
    trsFence* m_pFence = nullptr;
    trsShow* m_pShow = nullptr;
    trsBuilding* m_pBuilding = nullptr;
    spRoadSegment* m_pRoad = nullptr;
    krString m_AmountText;
    krStringW m_RequestText;
    krStringW m_AmountTextW;
    koWidget* m_pSellButton = nullptr;
    gpkHelperInterface* m_pMarker = nullptr;
    spFinance* m_pFinance = nullptr;
};
