// The main menu page: leads to the other pages, asks for the credits video and
// for the end of the program.
#pragma once
#include <cstdint>

#include "VIEW/Src/MenuView/mvwMenuState.h"

class mvwStateMainMenu : public mvwMenuState {
public:
    explicit mvwStateMainMenu(mvwMenuContext* context);
    ~mvwStateMainMenu() override;

    void Enter() override;
    void Exit() override;
    // The game's version text shown on the page.
    static constexpr const char16_t* kVersionText = u"1.00";

    static void OnButtonUp(koWidget* widget, int button, koWidgetInput* input);

private:
    koWidget* m_pButtons[7] = {};
    koWidget* m_pVersion = nullptr;
};
