// Turns a park dinosaur's 32-bit id into a small slot number, unique among
// the dinosaurs alive at the same time; the slot is the owner index the
// dinosaur writes into the occupation grid's cells (11 bits).
#pragma once
#include <cstdint>
#include <functional>
#include <map>

#include "core/krMemSTL.h"

class saDinoIDConverter {
public:
    // Slots fit the occupation cell's 11-bit owner index: the table never
    // grows past this many slots. Owner 0x7FF is kept for building cells, so
    // no dinosaur takes it.
    static constexpr std::int32_t kSlotLimit = 0x7FF;

    // Allocates the converter with the given number of slots, all free, and
    // stores it in g_pDinoIDConverter (null when the allocation fails).
    static void Create(std::int32_t capacity);
    static void Destroy();

    // The lowest free slot, now taken by the id. When every slot is taken
    // the table grows (reported) so that no two dinosaurs share a slot; only
    // at kSlotLimit slots is the id refused: the result is then the
    // capacity (no slot) and nothing is recorded.
    std::uint16_t Acquire(std::uint32_t id);
    // Frees the id's slot; an id holding no slot changes nothing.
    void Release(std::uint32_t id);

    std::int32_t GetCount() const { return m_Count; }
    std::int32_t GetCapacity() const { return m_Capacity; }
    // True when the slot number names a slot (not the "no slot" result).
    static bool IsSlot(std::uint16_t slot) { return slot < kSlotLimit; }

    saDinoIDConverter() = default;
    ~saDinoIDConverter();
    saDinoIDConverter(const saDinoIDConverter&) = delete;
    saDinoIDConverter& operator=(const saDinoIDConverter&) = delete;

private:
    bool Grow();

    using Map = std::map<std::uint32_t, std::uint16_t, std::less<std::uint32_t>,
                         krMemSTLAllocator<std::pair<const std::uint32_t, std::uint16_t>>>;
    std::int32_t m_Count = 0;
    std::int32_t m_Capacity = 0;
    std::uint8_t* m_pSlots = nullptr;
    Map m_Map;
};

extern saDinoIDConverter* g_pDinoIDConverter;
