// The laboratory's egg fridge: a row of egg places, each holding one
// genotype with a name. Breeding, modification and cloning put eggs into it,
// missions put starting eggs into it, and the player hatches or sells them.
#pragma once
#include <cstdint>
#include <vector>

#include "SIMU/Src/SimuActor/saGenotype.h"
#include "core/krMemSTL.h"
#include "core/krString.h"

class krStream;

// One egg place.
struct spFridgeSlot {
    std::uint8_t m_Free = 1; // 1 when the slot holds no egg
    krString m_Name;
    saGenotype m_Genotype;
};

class spFridge {
public:
    // Most places a fridge can have; larger sizes from data or a save are
    // refused.
    static constexpr std::int32_t kMaxSlots = 1024;

    explicit spFridge(std::int32_t slots = 0);

    // True when no slot is free (a fridge with no slots is full).
    bool IsFull() const;
    // The first free slot takes a copy of the genotype and the name; the
    // slot's index, or -1 when every slot is taken (nothing is stored).
    std::int32_t StoreEgg(const saGenotype& genotype, const char* name);
    // The slot becomes free; its genotype and name stay but are unused. An
    // index outside the fridge is reported and ignored.
    void FreeSlot(std::int32_t index);
    // Slots from n on are destroyed (each egg lost so is reported), or new
    // free slots are appended up to n. Slots below the former count keep
    // their contents. n is kept within 0 .. kMaxSlots.
    void Resize(std::int32_t n);

    std::int32_t GetSlotCount() const { return static_cast<std::int32_t>(m_Slots.size()); }
    // Null for an index outside the fridge.
    const spFridgeSlot* GetSlot(std::int32_t index) const;

    // Count, then per slot the free byte and, for an egg, its genotype and
    // its name. False when the stream refused a write.
    bool Save(krStream& stream) const;
    // The saved fridge replaces this one. A form that ends early or carries
    // a count out of range is reported and changes nothing (false).
    bool Load(krStream& stream, std::int32_t version);

private:
    using SlotList = std::vector<spFridgeSlot, krMemSTLAllocator<spFridgeSlot>>;
    SlotList m_Slots;
};
