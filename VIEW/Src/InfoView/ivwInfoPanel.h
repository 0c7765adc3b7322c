// The base of the numbered information panels of the park screen. The info
// panel controller owns them, opens at most one at a time and, every frame,
// lets the open one refresh itself.
#pragma once
#include <cstdint>

// The panel numbers: which information panel is open (8 when none).
constexpr std::int32_t ivwPANEL_DINOSAUR_LIST = 0;
constexpr std::int32_t ivwPANEL_SHOW_LIST = 1;
constexpr std::int32_t ivwPANEL_ENCLOSURE_LIST = 2;
constexpr std::int32_t ivwPANEL_SHOW_STATISTICS = 3;
constexpr std::int32_t ivwPANEL_BUDGET = 4;
constexpr std::int32_t ivwPANEL_VISITOR_STATISTICS = 5;
constexpr std::int32_t ivwPANEL_MISSION = 6;
constexpr std::int32_t ivwPANEL_OPTIONS = 7;
constexpr std::int32_t ivwPANEL_NONE = 8;
constexpr std::int32_t ivwPANEL_COUNT = 8;

class ivwInfoPanel {
public:
    virtual ~ivwInfoPanel() = default;
    // Shows (and refreshes) or hides the panel; what it answers is what
    // the controller's ShowPanel answers.
    virtual bool Show(bool visible) = 0;
    // Every frame while the panel is the open one; most panels refresh only
    // when they open or when their own buttons are used.
    virtual void Update() {}
    // Called on the panel about to open with the one that is closing for
    // it, before that one closes (a panel may carry the other's selection
    // over). from is null when the closing number has no panel.
    virtual void TakeOver(std::int32_t /*fromPanel*/, ivwInfoPanel* /*from*/) {}
};
