// The common base of the two park states that build a walled attraction and
// furnish it: the enclosure construction (FENCE_CONSTRUCTION) and the show
// construction kit (CONSTRUCTION_KIT). Three placement modes share the
// park scene's placement marker:
// - perimeter: the first click fixes a corner, dragging shows the rectangle
//   and its cost, the second click asks the derived state to create the
//   attraction (and pay for it);
// - feature: a feature chosen by its button is placed inside the attraction
//   at a cell and a quarter-turn rotation, again and again;
// - building: a building chosen by name (lunch doors, seats, observation
//   areas) is placed bound to the attraction.
// The derived state answers the questions that differ (which features it
// offers, extra tests, where the marker goes, how the attraction is made).
#pragma once
#include <cstdint>
#include <vector>

#include "VIEW/Src/ParkView/pvwParkState.h"
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"
#include "core/krString.h"

class gpkHelperInterface;
class koWidget;
class pwdFeatureRecord;
class stElement;
class trsStaticResident;
struct trsFeaturePlacement;

// A placement code of the construction states beyond the park's tests.
constexpr std::int32_t pvwPLACE_TOO_MANY_LUNCHBOXES = 6;

// The footprint a feature is placed with, and the attraction's corners
// (x0, y0), (x1, y0), (x1, y1), (x0, y1).
struct pvwFeatureFootprint {
    float m_Size[2] = {};
    float m_Corners[4][2] = {};
};

class pvwStateAttractionConstruction : public pvwParkState {
public:
    // Binds the buttons of the feature designs this state takes (the
    // enclosure's for FENCE_CONSTRUCTION, the others for CONSTRUCTION_KIT).
    pvwStateAttractionConstruction(std::int32_t id, const char* name, pvwParkContext* context);
    ~pvwStateAttractionConstruction() override;

    void Enter() override;
    void Exit() override;
    void Update(float time) override;
    void OnMouseMove(koWidgetInput* input) override;
    void OnMouseDown(int button, koWidgetInput* input) override;

    // Perimeter mode from scratch.
    void StartPerimeter();
    // The attraction becomes the first selected resident; ready.
    void UseSelectedAttraction();
    // Button actions.
    void SelectFeature(std::int32_t design);
    void SelectBuilding(const char* name);
    void ShowBuildingPrice(const char* name);
    // The price slot when no button is pointed at: the price of the feature
    // or building being placed, else empty.
    void ClearPrice();
    // The dragged rectangle's corners.
    void GetPerimeterCorners(pvwConstruction::Cell& low, pvwConstruction::Cell& high) const;
    // A ground point as a cell of the attraction (relative to its low corner).
    void ToAttractionCell(const float ground[3], pvwConstruction::Cell& cell) const;
    // The chosen feature design as it would be placed under the marker,
    // once the marker is moved to the cursor with the rotation: its cell of
    // the attraction and its orientation.
    trsFeaturePlacement PlacementUnderMarker();

    bool IsAttractionReady() const { return m_bReady != 0; }
    bool IsFirstCornerSet() const { return m_bFirstCorner != 0; }
    bool IsFeatureMode() const { return m_bFeatureMode != 0; }
    bool IsBuildingMode() const { return m_bBuildingMode != 0; }
    trsStaticResident* GetAttraction() const { return m_pAttraction; }
    std::int32_t GetWallDesign() const { return m_WallDesign; }
    std::int32_t GetWallSize() const { return m_WallSize; }

    // The handlers of the feature buttons and of the building switches the
    // derived states bind.
    static void OnFeatureButtonUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnFeatureHover(koWidget* widget, bool on);
    static void OnBuildingButtonUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnBuildingHover(koWidget* widget, bool on);

protected:
    // The derived state's answers.
    virtual bool CanSelectFeature(std::int32_t design);
    virtual bool IsReady();
    virtual std::int32_t CheckFeature(trsFeaturePlacement& record, const pwdFeatureRecord& design);
    virtual void FitFeatureFootprint(pvwFeatureFootprint& footprint, const pwdFeatureRecord& design) = 0;
    virtual bool CreateAttraction(const pvwConstruction::Cell& low, const pvwConstruction::Cell& high) = 0;
    virtual void BeforeFeatureCreated(trsFeaturePlacement& record, const pwdFeatureRecord& design) = 0;
    virtual void OnFeatureCreated(trsFeaturePlacement& record, stElement* feature) = 0;
    // Binds a building switch (its name is the building design's).
    void BindBuildingSwitch(const char* name);
    // The park's perimeter test and the payment shared by both derived
    // states; false (warned) when refused.
    bool PayPerimeter(const pvwConstruction::Cell& low, const pvwConstruction::Cell& high);
    // Feature or building mode off: marker ended, overlay 0, default mask.
    void EndPlacementMode();
    void SetWall(std::int32_t design);

    std::uint8_t m_bReady = 0;
    std::uint8_t m_bFirstCorner = 0;
    std::int32_t m_WallDesign = 0;
    std::int32_t m_WallSize = 0;
    std::uint8_t m_bFeatureMode = 0;
    std::int32_t m_FeatureDesign = 0;
    std::uint8_t m_bBuildingMode = 0;
    std::int32_t m_BuildingDesign = 0;
    float m_Cursor[2] = {};
    krStringW m_CostText;
    trsStaticResident* m_pAttraction = nullptr;
    gpkHelperInterface* m_pMarker = nullptr;
    // The designs this state offers, by design index (-1: not taken).
    std::vector<std::int32_t> m_FeatureButtons;
    koWidget* m_pPriceSlot = nullptr;

private:
    void PlaceFeature();
    void PlaceBuilding();
    void ClickPerimeter();
};
