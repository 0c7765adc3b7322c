#include "SIMU/Src/SimuPark/spFridge.h"

#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "core/krErrorRegistry.h"
#include "core/krStream.h"

spFridge::spFridge(std::int32_t slots) { Resize(slots); }

bool spFridge::IsFull() const
{
    for (const spFridgeSlot& s : m_Slots)
        if (s.m_Free)
            return false;
    return true;
}

std::int32_t spFridge::StoreEgg(const saGenotype& genotype, const char* name)
{
    for (std::size_t i = 0; i < m_Slots.size(); ++i) {
        spFridgeSlot& s = m_Slots[i];
        if (!s.m_Free)
            continue;
        s.m_Free = 0;
        s.m_Genotype.Copy(genotype);
        if (name)
            s.m_Name.Assign(name);
        else
            s.m_Name.Clear();
        return static_cast<std::int32_t>(i);
    }
    return -1;
}

void spFridge::FreeSlot(std::int32_t index)
{
    if (index < 0 || index >= GetSlotCount()) {
        krREPORT(krERR_WARNING, "spFridge: no slot %d to free (%d slots)", index, GetSlotCount());
        return;
    }
    m_Slots[static_cast<std::size_t>(index)].m_Free = 1;
}

void spFridge::Resize(std::int32_t n)
{
    if (n < 0 || n > kMaxSlots) {
        const std::int32_t kept = n < 0 ? 0 : kMaxSlots;
        krREPORT(krERR_WARNING, "spFridge: %d slots refused, %d used", n, kept);
        n = kept;
    }
    const std::int32_t former = GetSlotCount();
    // Shrinking loses the eggs of the dropped slots: each one is reported so
    // the loss is never silent.
    for (std::int32_t i = n; i < former; ++i) {
        const spFridgeSlot& s = m_Slots[static_cast<std::size_t>(i)];
        if (!s.m_Free)
            krREPORT(krERR_WARNING, "spFridge: egg \"%s\" in slot %d dropped (fridge cut to %d slots)",
                     s.m_Name.GetText(), i, n);
    }
    m_Slots.resize(static_cast<std::size_t>(n));
    for (std::int32_t i = former; i < n; ++i)
        m_Slots[static_cast<std::size_t>(i)].m_Free = 1;
}

const spFridgeSlot* spFridge::GetSlot(std::int32_t index) const
{
    return index >= 0 && index < GetSlotCount() ? &m_Slots[static_cast<std::size_t>(index)] : nullptr;
}

bool spFridge::Save(krStream& stream) const
{
    saStreamWriter out(stream);
    out.Write(GetSlotCount());
    bool ok = true;
    for (const spFridgeSlot& s : m_Slots) {
        out.Write(s.m_Free);
        if (out.IsFailed())
            return false;
        if (s.m_Free)
            continue;
        s.m_Genotype.Save(stream);
        ok = saWriteText(stream, s.m_Name) && ok;
    }
    return ok && !out.IsFailed();
}

bool spFridge::Load(krStream& stream, std::int32_t version)
{
    saStreamReader in(stream);
    std::int32_t n = 0;
    if (!in.Read(n)) {
        krREPORT(krERR_WARNING, "spFridge: saved fridge has no slot count");
        return false;
    }
    if (n < 0 || n > kMaxSlots) {
        krREPORT(krERR_WARNING, "spFridge: saved slot count %d refused", n);
        return false;
    }
    // Read into a fresh row; it replaces the fridge only when whole. Each
    // slot needs at least its free byte, so a count larger than the data
    // stops at the first short read without more than kMaxSlots slots.
    SlotList slots;
    for (std::int32_t i = 0; i < n; ++i) {
        slots.emplace_back();
        spFridgeSlot& s = slots.back();
        std::uint8_t free = 1;
        if (!in.Read(free)) {
            krREPORT(krERR_WARNING, "spFridge: saved fridge ends in slot %d of %d", i, n);
            return false;
        }
        s.m_Free = free ? 1 : 0;
        if (s.m_Free)
            continue;
        // The genotype reads what it can; when it comes up short the stream
        // has no 4 bytes left, so the name count after it fails too.
        s.m_Genotype.Load(stream, version);
        if (!s.m_Name.Read(stream)) {
            krREPORT(krERR_WARNING, "spFridge: egg of saved slot %d cut short", i);
            return false;
        }
    }
    m_Slots.swap(slots);
    return true;
}
