// An effect an item asks for that reaches other dinosaurs than the one
// acting: kept in the behaviour manager's queue until its next tick.
#pragma once
#include <cstdint>

class apPlannerDinosaur;
class asAttractionBehavior;
class asItemBehavior;

enum apItemEventKind : std::int32_t {
    apEVENT_CONTESTANTS_REACT = 1,
    apEVENT_NEARBY_REACT = 2,
    apEVENT_TELEPORT = 3,
    apEVENT_ITEM_WITHDRAWN = 4
};

struct apItemEvent {
    std::int32_t m_Kind = 0;
    apPlannerDinosaur* m_pDinosaur = nullptr;
    asItemBehavior* m_pItem = nullptr;
    // The attraction behaviour holding the item (found when posted).
    asAttractionBehavior* m_pBehavior = nullptr;
};
