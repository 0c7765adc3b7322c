// The description of the campaign chosen on the campaign list.
#pragma once
#include <cstdint>

#include "VIEW/Src/MenuView/mvwMenuState.h"

class mvwStateCampaignInfo : public mvwMenuState {
public:
    explicit mvwStateCampaignInfo(mvwMenuContext* context);
    ~mvwStateCampaignInfo() override;

    void Enter() override;
    void Exit() override;
    static void OnButtonUp(koWidget* widget, int button, koWidgetInput* input);
    // Replaces every backslash followed by 'n' with a blank and a carriage
    // return, in place.
    static void ConvertLineBreaks(krStringW& text);

private:
    koWidget* m_pTitle = nullptr;
    koWidgetListBox* m_pDescription = nullptr;
    koWidget* m_pStart = nullptr;
    koWidget* m_pCancel = nullptr;
    koWidget* m_pPicture = nullptr;
    krString m_PictureName;
};
