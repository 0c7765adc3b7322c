// One action an attraction offers on one of its items.
#pragma once
#include <cstdint>

struct apActionDesign;
class asItemBehavior;

struct asActionSlot {
    std::uint8_t m_Enabled = 1;
    const apActionDesign* m_pDesign = nullptr;
    asItemBehavior* m_pItem = nullptr;
};
