// The information panels of the park screen (options and save, mission,
// statistics, budget, lists ...): which one is open. The panels themselves
// come with the park screen's information panels; until then the controller
// records the panel asked for.
#pragma once
#include <cstdint>

// The mission panel's number.
constexpr std::int32_t ivwPANEL_MISSION = 6;
constexpr std::int32_t ivwPANEL_NONE = -1;

class ivwInfoPanelController {
public:
    void ShowPanel(std::int32_t panel) { m_Shown = panel; }
    void HidePanel() { m_Shown = ivwPANEL_NONE; }
    std::int32_t GetShownPanel() const { return m_Shown; }

private:
    std::int32_t m_Shown = ivwPANEL_NONE;
};
