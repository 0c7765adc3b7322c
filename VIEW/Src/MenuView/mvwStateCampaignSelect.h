// The campaign list page: the unlocked campaigns can be chosen, the others are
// greyed.
#pragma once
#include <cstdint>

#include "VIEW/Src/MenuView/mvwCampaignListState.h"

class mvwStateCampaignSelect : public mvwCampaignListState {
public:
    explicit mvwStateCampaignSelect(mvwMenuContext* context);
    ~mvwStateCampaignSelect() override;

    void Enter() override;
    void Exit() override;
    void Update(float time) override;
    void SelectLine(int line);
    void Start();

    static void OnButtonUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnListEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);

private:
    // Enables the lines of the unlocked campaigns (white), greys the others.
    void GreyLines();

    std::int32_t m_EnabledCount = -1;
};
