// The loading screen: raises the start request; the park starts after this
// frame.
#pragma once
#include <cstdint>

#include "VIEW/Src/MenuView/mvwMenuState.h"

class mvwStateLoading : public mvwMenuState {
public:
    explicit mvwStateLoading(mvwMenuContext* context);
    ~mvwStateLoading() override;

    void Enter() override;
    void Exit() override;
};
