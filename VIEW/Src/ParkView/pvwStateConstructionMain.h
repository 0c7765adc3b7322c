// The park's CONSTRUCTION_MAIN state: the construction panel with its three
// entries, a show built from a kit, an enclosure and a predefined show. It
// only opens the panel and sends the player on; a click in the 3-D view
// still selects what is under it.
#pragma once
#include <cstdint>

#include "VIEW/Src/ParkView/pvwParkState.h"

class koWidget;

class pvwStateConstructionMain : public pvwParkState {
public:
    // The park holds at most this many shows.
    static constexpr std::int32_t kMaxShows = 10;

    explicit pvwStateConstructionMain(pvwParkContext* context);
    ~pvwStateConstructionMain() override;

    void Enter() override;
    void Exit() override;
    void Update(float time) override;

    void OnOpenKit();
    void OnOpenFence();
    void OnOpenPredefinedShow();

    static void OnButtonUp(koWidget* widget, int button, koWidgetInput* input);

private:
    // Whether another show may be built; else the warning.
    bool RoomForShow();

    koWidget* m_pPanel = nullptr;
};
