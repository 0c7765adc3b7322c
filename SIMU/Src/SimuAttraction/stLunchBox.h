// A fence's lunch box: a food source a farmer fills through the lunch door.
// Ten delivery slots, slot h for the h-th hour of the park's day, each with
// an off byte (1 = no delivery wanted), a served byte and the level to fill
// to.
#pragma once
#include "SIMU/Src/SimuActor/saFoodSource.h"
#include "SIMU/Src/SimuAttraction/stElement.h"

struct pwdFoodSourceData;

struct stLunchSlot {
    std::uint8_t m_Off = 1;
    std::uint8_t m_Served = 0;
    std::int32_t m_Level = saFOOD_LEVEL_EMPTY;
};

class stLunchBox : public stElement {
public:
    static constexpr std::int32_t kSlotCount = 10;
    // The key a save gives for "no food record".
    static constexpr std::int32_t kNoRecordKey = 12;

    stLunchBox(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
               krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id);

    // The base reset; every slot off, not served, empty; no chosen record;
    // not due; the food emptied.
    void Reset() override;
    bool Load(krStream& stream, std::int32_t version) override;
    bool Save(krStream& stream) const override;

    // Slots are numbered 1 to 10; another number is reported and ignored.
    void SetSlotFood(std::int32_t slot, std::int32_t level);
    void ClearSlot(std::int32_t slot);
    // The farmer's delivery: served; the food is bound to the chosen record
    // and filled (and paid) to the slot's level.
    void Deliver(std::int32_t slot);
    // Due when some slot wants a delivery not yet served today.
    void UpdateDueFlag();
    // A new day: nothing served yet.
    void ClearServed();

    saFoodSource m_Food;
    std::uint8_t m_DeliveryDue = 0;
    stLunchSlot m_Slots[kSlotCount];
    const pwdFoodSourceData* m_pChosenRecord = nullptr;

private:
    stLunchSlot* Slot(std::int32_t slot);
};

// The record of the design database's food source list with the key (the
// last one when several have it), or null.
const pwdFoodSourceData* stFindFoodRecord(std::int32_t key);
