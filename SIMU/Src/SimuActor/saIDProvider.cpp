/*
 * Maps ids to objects it does not own, through one global registry that Create must set up first.
 * NewID normally counts upwards, and Register pushes that counter past restored ids so the two
 * never collide. Remove only nulls an entry, which keeps the id reserved until Clear.
 */
#include "SIMU/Src/SimuActor/saIDProvider.h"

#include "core/krErrorRegistry.h"
#include "core/krMem.h"

saIDProvider* g_pIDProvider = nullptr;

void saIDProvider::Create() { g_pIDProvider = krNEW(krMEM_SLOT_DEFAULT, saIDProvider); }

void saIDProvider::Destroy()
{
    if (!g_pIDProvider)
        return;
    g_pIDProvider->m_Map.clear();
    krDELETE(g_pIDProvider);
    g_pIDProvider = nullptr;
}

std::uint32_t saIDProvider::NewID(saIDObject* object)
{
    std::uint32_t id = m_NextID;
    if (id == 0 || id > kMaxID) {
        // The counter ran past the last id (a save registered ids near the
        // top): take the lowest id never used since the last Clear.
        id = FindUnusedID();
        if (id == 0) {
            krREPORT(krERR_WARNING, "saIDProvider: no free id left");
            return 0;
        }
        m_Map[id] = object;
        return id;
    }
    m_Map[id] = object;
    m_NextID = id + 1;
    return id;
}

saIDObject* saIDProvider::Get(std::uint32_t id) const
{
    const auto it = m_Map.find(id);
    return it == m_Map.end() ? nullptr : it->second;
}

bool saIDProvider::Register(std::uint32_t id, saIDObject* object)
{
    if (id == 0 || id > kMaxID) {
        krREPORT(krERR_WARNING, "saIDProvider: id %u refused (corrupt save?)", id);
        return false;
    }
    m_Map[id] = object;
    // Registering kMaxID moves the counter to kMaxID + 1, which NewID takes as the sign to search
    // for a gap instead.
    if (m_NextID <= id)
        m_NextID = id + 1;
    return true;
}

void saIDProvider::Remove(std::uint32_t id)
{
    const auto it = m_Map.find(id);
    if (it != m_Map.end())
        it->second = nullptr;
}

void saIDProvider::Remove(std::uint32_t id, const saIDObject* object)
{
    // If another object has since been registered under the same id, the old object's destructor
    // must not wipe that newer entry.
    const auto it = m_Map.find(id);
    if (it != m_Map.end() && it->second == object)
        it->second = nullptr;
}

void saIDProvider::Clear()
{
    m_Map.clear();
    m_NextID = 1;
}

std::uint32_t saIDProvider::FindUnusedID() const
{
    std::uint32_t candidate = 1;
    // The map is sorted by id, so the first gap ends the search: entries 1, 2 and 4 give 3. Nulled
    // entries still count as used.
    for (const auto& entry : m_Map) {
        if (entry.first > candidate)
            break;
        if (entry.first == candidate) {
            if (candidate == kMaxID)
                return 0;
            ++candidate;
        }
    }
    return candidate <= kMaxID ? candidate : 0;
}
