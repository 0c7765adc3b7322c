// The cinematics page: plays the ending video of a campaign once the next
// campaign is unlocked.
#pragma once
#include <cstdint>

#include "VIEW/Src/MenuView/mvwCampaignListState.h"

class mvwStateCinematics : public mvwCampaignListState {
public:
    explicit mvwStateCinematics(mvwMenuContext* context);
    ~mvwStateCinematics() override;

    void Enter() override;
    void Exit() override;
    void Update(float time) override;
    void SelectLine(int line);

    static void OnButtonUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnListEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);

private:
    void GreyLines();

    std::int32_t m_EnabledCount = 0;
};
