/*
 * Runs the meal slots of a lunch box and the food it holds. A slot is on or off, remembers whether
 * it was served and carries a level. UpdateDueFlag raises m_DeliveryDue when a slot is on and
 * unserved, Deliver fills m_Food from the chosen record at the slot's level, and ClearServed makes
 * the slots wait again. Callers number slots from 1, and Slot turns that into an array index. Save
 * and Load share one order: element, chosen key, slots, food, food key.
 */
#include "SIMU/Src/SimuAttraction/stLunchBox.h"

#include <cmath>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"

// If several records share a key, the last one in the list wins, since the search does not stop at
// a match. Null when the list is missing or nothing matches.
const pwdFoodSourceData* stFindFoodRecord(std::int32_t key)
{
    if (!g_pFoodSourceList)
        return nullptr;
    const pwdFoodSourceData* found = nullptr;
    for (const pwdFoodSourceRecord* record : *g_pFoodSourceList)
        if (record && record->m_Data.m_Key == key)
            found = &record->m_Data;
    return found;
}

stLunchBox::stLunchBox(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
                       krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id)
    : stElement(0, x1, y1, rotation, feature, occupationGrid, notifyFlag, id), m_Food(&m_Changed)
{
}

stLunchSlot* stLunchBox::Slot(std::int32_t slot)
{
    if (slot < 1 || slot > kSlotCount) {
        krREPORT(krERR_WARNING, "Lunch box %d: no slot %d", m_Id, slot);
        return nullptr;
    }
    return &m_Slots[slot - 1];
}

void stLunchBox::Reset()
{
    stElement::Reset();
    for (stLunchSlot& slot : m_Slots)
        slot = stLunchSlot();
    m_pChosenRecord = nullptr;
    m_DeliveryDue = 0;
    m_Food.Clear();
}

// The slot starts out as served, so UpdateDueFlag does not count it until ClearServed has run.
void stLunchBox::SetSlotFood(std::int32_t slot, std::int32_t level)
{
    if (stLunchSlot* s = Slot(slot)) {
        s->m_Off = 0;
        s->m_Served = 1;
        s->m_Level = level;
    }
}

void stLunchBox::ClearSlot(std::int32_t slot)
{
    if (stLunchSlot* s = Slot(slot))
        s->m_Off = 1;
}

// Marking the slot served stops UpdateDueFlag from counting it again; m_DeliveryDue itself is not
// lowered here but at that method's next run.
void stLunchBox::Deliver(std::int32_t slot)
{
    stLunchSlot* s = Slot(slot);
    if (!s)
        return;
    s->m_Served = 1;
    m_Food.AssignRecord(m_pChosenRecord);
    m_Food.SetLevel(s->m_Level);
}

void stLunchBox::UpdateDueFlag()
{
    m_DeliveryDue = 0;
    for (const stLunchSlot& slot : m_Slots)
        if (slot.m_Off == 0 && slot.m_Served == 0)
            m_DeliveryDue = 1;
}

void stLunchBox::ClearServed()
{
    for (stLunchSlot& slot : m_Slots)
        slot.m_Served = 0;
}

// Reads into locals first and changes the slots, chosen record and food only once all reads have
// succeeded; the element part is already loaded by then.
bool stLunchBox::Load(krStream& stream, std::int32_t version)
{
    if (!stElement::Load(stream, version))
        return false;
    saStreamReader in(stream);
    std::int32_t chosenKey = kNoRecordKey;
    stLunchSlot slots[kSlotCount];
    bool hasSlots = false;
    if (version >= spSAVE_LUNCH_CHOICE) {
        in.Read(chosenKey);
        for (stLunchSlot& slot : slots) {
            // Save writes two zero bytes here; they have to be read for the level to line up.
            std::uint8_t padding[2];
            in.Read(slot.m_Off);
            in.Read(slot.m_Served);
            in.ReadArray(padding, 2);
            in.Read(slot.m_Level);
        }
        hasSlots = true;
    } else if (version >= spSAVE_ANIMALS) {
        // An older slot form nothing reads any more.
        std::uint8_t old[16];
        in.ReadArray(old, 16);
        // When the first old byte is 0 a further number follows. It must be consumed too, or the
        // food would be read from the wrong place.
        if (version >= spSAVE_PERSONS && old[0] == 0) {
            std::int32_t skipped = 0;
            in.Read(skipped);
        }
    }
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "Lunch box %d: its saved slots end early", m_Id);
        return false;
    }
    // The food's own form, read into a scratch source first so that a short
    // form leaves this one as it was.
    saFoodSource food(nullptr);
    if (!food.Load(stream, version)) {
        krREPORT(krERR_WARNING, "Lunch box %d: its saved food ends early", m_Id);
        return false;
    }
    std::int32_t foodKey = kNoRecordKey;
    if (version >= spSAVE_PERSONS && !in.Read(foodKey)) {
        krREPORT(krERR_WARNING, "Lunch box %d: its saved food record ends early", m_Id);
        return false;
    }

    if (hasSlots) {
        for (int i = 0; i < kSlotCount; ++i) {
            stLunchSlot& slot = slots[i];
            slot.m_Off = slot.m_Off ? 1 : 0;
            slot.m_Served = slot.m_Served ? 1 : 0;
            if (slot.m_Level < 0 || slot.m_Level > saFOOD_LEVEL_EMPTY) {
                krREPORT(krERR_WARNING, "Lunch box %d: invalid level %d in slot %d; the slot is off", m_Id,
                         slot.m_Level, i + 1);
                slot = stLunchSlot();
            }
            m_Slots[i] = slot;
        }
        m_pChosenRecord = nullptr;
        if (chosenKey != kNoRecordKey) {
            m_pChosenRecord = stFindFoodRecord(chosenKey);
            if (!m_pChosenRecord)
                krREPORT(krERR_WARNING, "Lunch box %d: no food source with key %d", m_Id, chosenKey);
        }
    }
    // For versions before this one the food form is read but not applied, and m_Food stays as it
    // was.
    if (version >= spSAVE_ANIMALS) {
        const pwdFoodSourceData* record = nullptr;
        if (foodKey != kNoRecordKey) {
            record = stFindFoodRecord(foodKey);
            if (!record)
                krREPORT(krERR_WARNING, "Lunch box %d: no food source with key %d", m_Id, foodKey);
        }
        m_Food.AssignRecord(record);
        m_Food.SetLevelAndQuantity(food.m_Level, food.m_Quantity);
    }
    return true;
}

bool stLunchBox::Save(krStream& stream) const
{
    bool ok = stElement::Save(stream);
    saStreamWriter out(stream);
    out.Write(m_pChosenRecord ? m_pChosenRecord->m_Key : kNoRecordKey);
    for (const stLunchSlot& slot : m_Slots) {
        out.Write(slot.m_Off);
        out.Write(slot.m_Served);
        out.Write(std::uint8_t{0});
        out.Write(std::uint8_t{0});
        out.Write(slot.m_Level);
    }
    ok = !out.IsFailed() && ok;
    // ok stands last so that the food is still written after an earlier failure; with the operands
    // swapped the call would be skipped.
    ok = m_Food.Save(stream) && ok;
    saStreamWriter tail(stream);
    tail.Write(m_Food.m_pRecord ? m_Food.m_pRecord->m_Key : kNoRecordKey);
    return ok && !tail.IsFailed();
}
