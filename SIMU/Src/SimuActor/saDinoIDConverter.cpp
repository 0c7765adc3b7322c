/*
 * Hands out small slot numbers to 32-bit ids. m_pSlots holds one taken flag per slot and m_Map the
 * slot of each id; Acquire and Release change both together with m_Count. Create must run first,
 * and Destroy frees the converter that g_pDinoIDConverter names.
 */
#include "SIMU/Src/SimuActor/saDinoIDConverter.h"

#include <cstring>

#include "core/krErrorRegistry.h"
#include "core/krMem.h"

saDinoIDConverter* g_pDinoIDConverter = nullptr;

void saDinoIDConverter::Create(std::int32_t capacity)
{
    saDinoIDConverter* converter = krNEW(krMEM_SLOT_DEFAULT, saDinoIDConverter);
    if (converter) {
        if (capacity < 0)
            capacity = 0;
        if (capacity > kSlotLimit)
            capacity = kSlotLimit;
        if (capacity > 0) {
            converter->m_pSlots = krNEW_ARRAY(krMEM_SLOT_DEFAULT, std::uint8_t, static_cast<std::size_t>(capacity));
            if (!converter->m_pSlots) {
                krDELETE(converter);
                converter = nullptr;
            } else {
                converter->m_Capacity = capacity;
            }
        }
    }
    g_pDinoIDConverter = converter;
}

void saDinoIDConverter::Destroy()
{
    if (!g_pDinoIDConverter)
        return;
    krDELETE(g_pDinoIDConverter);
    g_pDinoIDConverter = nullptr;
}

saDinoIDConverter::~saDinoIDConverter()
{
    krDELETE_ARRAY(m_pSlots);
    m_Map.clear();
}

bool saDinoIDConverter::Grow()
{
    if (m_Capacity >= kSlotLimit)
        return false;
    // From an empty table the sizes run 64, 128 and on to 1024, then 2047 instead of 2048.
    std::int32_t capacity = m_Capacity > 0 ? m_Capacity * 2 : 64;
    if (capacity > kSlotLimit)
        capacity = kSlotLimit;
    std::uint8_t* slots = krNEW_ARRAY(krMEM_SLOT_DEFAULT, std::uint8_t, static_cast<std::size_t>(capacity));
    if (!slots)
        return false;
    // Taken slots keep their numbers, because those numbers are already in use as owner indices in
    // grid cells.
    if (m_pSlots)
        std::memcpy(slots, m_pSlots, static_cast<std::size_t>(m_Capacity));
    krDELETE_ARRAY(m_pSlots);
    m_pSlots = slots;
    krREPORT(krERR_WARNING, "saDinoIDConverter: more than %d dinosaurs, %d slots now", m_Capacity, capacity);
    m_Capacity = capacity;
    return true;
}

std::uint16_t saDinoIDConverter::Acquire(std::uint32_t id)
{
    std::int32_t slot = 0;
    while (slot < m_Capacity && m_pSlots[slot] != 0)
        ++slot;
    // slot equals the old capacity here, so after a successful Grow it names the first new slot.
    if (slot == m_Capacity && !Grow()) {
        krREPORT(krERR_WARNING, "saDinoIDConverter: no slot for dinosaur %u", id);
        return static_cast<std::uint16_t>(m_Capacity);
    }
    // An id that already holds a slot keeps only the new one.
    const auto it = m_Map.find(id);
    // The free slot was found before the old one is given up, so an id holding slot 0 moves to
    // another slot and 0 becomes free.
    if (it != m_Map.end()) {
        m_pSlots[it->second] = 0;
        --m_Count;
    }
    m_pSlots[slot] = 1;
    m_Map[id] = static_cast<std::uint16_t>(slot);
    ++m_Count;
    return static_cast<std::uint16_t>(slot);
}

void saDinoIDConverter::Release(std::uint32_t id)
{
    const auto it = m_Map.find(id);
    if (it == m_Map.end())
        return;
    m_pSlots[it->second] = 0;
    m_Map.erase(it);
    --m_Count;
}
