// The campaign list page: the unlocked campaigns can be chosen, the others are
// greyed.
#pragma once
#include <cstdint>

#include "VIEW/Src/MenuView/mvwMenuState.h"

class mvwStateCampaignSelect : public mvwMenuState {
public:
    explicit mvwStateCampaignSelect(mvwMenuContext* context);
    ~mvwStateCampaignSelect() override;

    void Enter() override;
    void Exit() override;
    void Update(float time) override;
    int GetSelection() const { return m_Selected; }
    void SelectLine(int line);
    void Start();

    static void OnButtonUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnListEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);

private:
    // Enables the lines of the unlocked campaigns (white), greys the others.
    void GreyLines();

    koWidgetListBox* m_pList = nullptr;
    koWidget* m_pStart = nullptr;
    koWidget* m_pCancel = nullptr;
    int m_Selected = -1;
    std::int32_t m_EnabledCount = -1;
};
