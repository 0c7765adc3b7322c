// A quantity of food held by a feeding place of a show or fence: filled to
// one of three levels and paid through the park's finances, eaten in
// portions. Levels: 0 at least two thirds full, 1 at least one third,
// 2 above empty, 3 empty.
#pragma once
#include <cstdint>

class krStream;
class spFinanceInterface;
struct pwdFoodSourceData;

constexpr std::int32_t saFOOD_LEVEL_FULL = 0;
constexpr std::int32_t saFOOD_LEVEL_EMPTY = 3;

// The fill level of a quantity against a maximum: thresholds at
// maximum x 0.66666 and maximum x 0.33333 (the quantities a refill to levels
// 1 and 2 gives, so a refilled source reports the level it was filled to).
std::int32_t saFoodLevelOf(float quantity, float maximum);
// The quantity a refill to level 0, 1 or 2 gives.
float saFoodQuantityOfLevel(std::int32_t level, float maximum);

class saFoodSource {
public:
    // ownerChanged: a byte of the owning element set at every change (may be
    // null).
    explicit saFoodSource(std::uint8_t* ownerChanged);

    // Quantity 0, no record, level 3, changed and events cleared.
    void Clear();
    // Takes the record: empty, level 3; changed, owner changed and record
    // assigned set.
    void AssignRecord(const pwdFoodSourceData* record);
    // Restores both as they are (an element restoring its food).
    void SetLevelAndQuantity(std::int32_t level, float quantity);
    // The finances refills are paid with (none: nothing is paid).
    void SetFinance(spFinanceInterface* finance) { m_pFinance = finance; }

    // Refills to level 0, 1 or 2 and pays trunc(price x quantity / maximum)
    // through the finances given. Another level, or no record, is reported
    // ("Invalid food quantity") and refused: nothing changes, nothing is paid.
    bool SetLevel(std::int32_t level);
    // Eats up to amount; returns the food value of what was eaten.
    float Consume(float amount);
    // Clears the changed flag and the events when set; returns false.
    bool ClearChanged();

    // Nothing below version 3; then quantity and level. A block that ends
    // early is reported and refused (false); bad values are reported and
    // replaced (quantity 0, level from the quantity).
    bool Load(krStream& stream, std::int32_t version);
    bool Save(krStream& stream) const;

    std::uint8_t m_Changed = 0;
    std::uint8_t* m_pOwnerChanged = nullptr;
    float m_Quantity = 0.0f;
    const pwdFoodSourceData* m_pRecord = nullptr;
    std::int32_t m_Level = saFOOD_LEVEL_EMPTY;
    std::uint8_t m_RecordAssigned = 0;
    std::uint8_t m_LevelSet = 0;
    std::uint8_t m_Consumed = 0;
    std::uint8_t m_OtherEvent = 0;

private:
    void MarkChanged();

    spFinanceInterface* m_pFinance = nullptr;
};
