// The park's CONSTRUCTION_KIT state: builds a show arena and furnishes it.
// Without a selected show the player drags the arena's perimeter and pays
// for it; with one (a new one, or a show clicked in the park) the kit panel
// offers its features by category (cages, bonuses, obstacles, specials,
// baits, waypoints), the judge and the seats, and a test run. While the
// show runs nothing can be placed.
#pragma once
#include <cstdint>

#include "VIEW/Src/ParkView/pvwStateAttractionConstruction.h"

class koWidget;
class trsShow;

class pvwStateConstructionKit : public pvwStateAttractionConstruction {
public:
    static constexpr int kCategoryCount = 6;

    explicit pvwStateConstructionKit(pvwParkContext* context);

    void Enter() override;
    void Exit() override;

    void OnTest();
    void OnCategory(std::int32_t category);
    void UpdateFeatureButtons();

    trsShow* GetShow() const { return m_pShow; }
    std::int32_t GetCategory() const { return m_Category; }

    static void OnTestButtonUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnCategoryEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);

protected:
    bool IsReady() override;
    void FitFeatureFootprint(pvwFeatureFootprint& footprint, const pwdFeatureRecord& design) override;
    bool CreateAttraction(const pvwConstruction::Cell& low, const pvwConstruction::Cell& high) override;
    void BeforeFeatureCreated(trsFeaturePlacement& record, const pwdFeatureRecord& design) override;
    void OnFeatureCreated(trsFeaturePlacement& record, stElement* feature) override;
private:
    bool IsShowRunning() const;
    void ShowCategoryGroups();
    void ShowKitPanel();
    // The bait animals of every feature of the show go.
    void RemoveBaitAnimals();

    trsShow* m_pShow = nullptr;
    std::int32_t m_Category = 1;
    koWidget* m_pKitPanel = nullptr;
    koWidget* m_pGroups[kCategoryCount] = {};
    // The category switches (the tabs over the groups), by category.
    koWidget* m_pSwitches[kCategoryCount] = {};
    koWidget* m_pTestButton = nullptr;
    koWidget* m_pNameField = nullptr;
};
