// LUNCHBOX_SELECTED: a lunch box of an enclosure picked. The food
// distribution panel shows which food source the lunch box serves (one
// button per food-source design that names one, disabled while the design
// is not available) and its ten delivery times; the player picks the food
// and switches each delivery on and off. Hovering a food button shows its
// price. A click on another lunch box keeps the panel up with that box's
// settings.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "VIEW/Src/ParkView/pvwStateNeutral.h"
#include "overlay_widget/koWidgetCallbacks.h"

class stElement;
class stLunchBox;
class pwdFoodSourceRecord;

// The simulation element of the feature the park context holds selected
// (its attraction and placement index); null when there is none.
stElement* pvwSelectedFeatureElement(const pvwParkContext* context);
// The widget name of a food-source design's button; empty for none.
const krString& pvwFoodButtonName(const pwdFoodSourceRecord& record);

class pvwStateLunchBoxSelected : public pvwStateFeatureSelected {
public:
    // The food key of a lunch box without food source.
    static constexpr std::int32_t kNoFood = 12;
    static constexpr std::int32_t kTimeButtons = 10;

    explicit pvwStateLunchBoxSelected(pvwParkContext* context);
    ~pvwStateLunchBoxSelected() override;
    void Enter() override;
    void Exit() override;
    void Update(float time) override;

    void RefreshPanel();
    void RefreshFoodButtons();
    // A food button pressed: the lunch box serves that design's food.
    void ChooseFood(std::int32_t key);
    // A time button: the slot's delivery is switched on or off.
    void ToggleSlot(std::int32_t slot);
    // The price slot shows the design's price (hover on) or nothing.
    void ShowPrice(std::int32_t key, bool on);

    stLunchBox* GetLunchBox() const { return m_pLunchBox; }
    std::int32_t GetFoodKey() const { return m_FoodKey; }
    koWidget* GetTimeButton(std::int32_t slot) const;
    koWidget* GetPanel() const { return m_pPanel; }

    static void OnFoodEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);
    static void OnFoodHover(koWidget* widget, bool on);
    static void OnTimeEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);

private:
    struct Record {
        pvwStateLunchBoxSelected* m_pState = nullptr;
        std::int32_t m_Key = 0;
    };

    pwdFoodSourceRecord* FindFood(std::int32_t key) const;

    std::int32_t m_FoodKey = kNoFood;
    koWidget* m_pPanel = nullptr;
    stLunchBox* m_pLunchBox = nullptr;
    std::vector<Record*> m_FoodRecords;
    Record m_TimeRecords[kTimeButtons + 1];
    std::map<std::int32_t, koWidget*> m_TimeButtons;
    koWidget* m_pPriceSlot = nullptr;
    koWidget* m_pTypeGroup = nullptr;
};
