// Seats of a show: a view point whose show must be running for visitors to
// come, and whose appeal is the show statistics' average around a run
// (announced and evacuating) and the show's own appeal otherwise.
#pragma once
#include "SIMU/Src/SimuPark/spViewPoint.h"

class stShow;

class spSeats : public spViewPoint {
public:
    spSeats(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
            krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid, const spVisitorProfileTable* profiles,
            std::int32_t id);
    ~spSeats() override = default;

    // Run states 1 and 6: the statistics' interests; otherwise the view
    // point's refresh.
    void RefreshAppeal() override;
    // The base availability and the show running.
    bool IsAvailable() const override;
    // The view point's binding; the attraction also becomes the show (a
    // fence gives no show).
    void Bind(stAttraction* attraction) override;
    void Unbind() override;

    // Whether the show's run state is 1 to 5.
    bool IsShowRunning() const;

    stShow* m_pShow = nullptr;
};
