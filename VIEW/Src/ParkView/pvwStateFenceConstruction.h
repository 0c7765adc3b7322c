// The park's FENCE_CONSTRUCTION state: draws a new enclosure's perimeter
// (paid by its length) or furnishes the selected enclosure: lunch boxes set
// into its wall, each with its lunch door outside, and observation areas.
// It shows the enclosure's panel with its editable name and statistics.
#pragma once
#include <cstdint>

#include "VIEW/Src/ParkView/pvwStateAttractionConstruction.h"

class koWidget;
class stLunchBox;
class trsFence;

class pvwStateFenceConstruction : public pvwStateAttractionConstruction {
public:
    static constexpr std::int32_t kMaxLunchBoxes = 16;
    static constexpr int kMaxNameLength = 19;
    // The distance of a lunch door outside the wall.
    static constexpr std::int32_t kDoorDistance = 4;

    explicit pvwStateFenceConstruction(pvwParkContext* context);

    void Enter() override;
    void Exit() override;

    // Furnishes the selected enclosure: its panel, name and statistics.
    void ShowFence();
    void UpdateFeatureButtons();
    // The name field's text, cut to its first 19 characters, becomes the
    // enclosure's name.
    void CommitName();
    // The enclosure list panel refreshed after a rename (the park interface
    // hands it over once the panels exist).
    void SetFenceListPanel(void (*refresh)(void* panel), void* panel);

    trsFence* GetFence() const { return m_pFence; }
    // The number of lunch boxes of the enclosure.
    std::int32_t CountLunchBoxes() const;
    // The rotation of a lunch box at the cell (relative) and its door's cell
    // (world); false when the cell lies on no side (reported; the rotation
    // is left as given).
    bool LunchBoxSide(std::int32_t cellX, std::int32_t cellY, std::int32_t& rotation,
                      pvwConstruction::Cell& door) const;
    // The lunch door's cell (world) and rotation for a lunch box of the
    // design at the cell (relative): outside the wall the box stands in;
    // on the east and south walls past the box's depth or width.
    void LunchDoorPlace(std::int32_t cellX, std::int32_t cellY, const pwdFeatureRecord& box, std::int32_t& rotation,
                        pvwConstruction::Cell& door) const;

    static void OnNameEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);
    static void OnNameFocus(koWidget* widget, bool on);

protected:
    bool CanSelectFeature(std::int32_t design) override;
    std::int32_t CheckFeature(trsFeaturePlacement& record, const pwdFeatureRecord& design) override;
    void FitFeatureFootprint(pvwFeatureFootprint& footprint, const pwdFeatureRecord& design) override;
    bool CreateAttraction(const pvwConstruction::Cell& low, const pvwConstruction::Cell& high) override;
    void BeforeFeatureCreated(trsFeaturePlacement& record, const pwdFeatureRecord& design) override;
    void OnFeatureCreated(trsFeaturePlacement& record, stElement* feature) override;

private:
    std::int32_t LunchDoorDesign() const;

    trsFence* m_pFence = nullptr;
    koWidget* m_pPanel = nullptr;
    koWidget* m_pDinosaurCount = nullptr;
    koWidget* m_pOccupancy = nullptr;
    koWidget* m_pCarnivoreFood = nullptr;
    koWidget* m_pHerbivoreFood = nullptr;
    koWidget* m_pNameField = nullptr;
    void (*m_pRefreshList)(void* panel) = nullptr;
    void* m_pFenceList = nullptr;
};
