// The credits page (opened only by the application).
#pragma once
#include <cstdint>

#include "VIEW/Src/MenuView/mvwMenuState.h"

class mvwStateCredits : public mvwMenuState {
public:
    explicit mvwStateCredits(mvwMenuContext* context);
    ~mvwStateCredits() override;

    void Enter() override;
    void Exit() override;
    static void OnButtonUp(koWidget* widget, int button, koWidgetInput* input);

private:
    koWidget* m_pOk = nullptr;
};
