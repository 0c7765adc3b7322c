// A list of action designs an item offers (a feature's actions, the ground
// actions or the actions one dinosaur offers another), with the item's two
// perception ranges.
#pragma once
#include <cstdint>

struct apActionDesign;

struct asActionSource {
    std::int32_t m_Range1 = 0;
    std::int32_t m_Range2 = 0;
    const apActionDesign* m_pDesigns = nullptr;
    std::int32_t m_Count = 0;
};
