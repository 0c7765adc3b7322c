#include "graph/kgObjectTable.h"

#include "core/krErrorRegistry.h"

kgObjectTable::kgObjectTable(const char* kindWord, Deleter deleter) : m_pKindWord(kindWord), m_pDeleter(deleter)
{
    m_Map.reserve(100);
}

kgObjectTable::~kgObjectTable() { DeleteAll(); }

std::int32_t kgObjectTable::Add(kgTableObject* object)
{
    if (!object)
        return -1;
    std::uint32_t id = m_NextID++;
    // -1 is never handed out: the counter would need 2^32 objects to reach it.
    if (id == 0xFFFFFFFFu)
        id = m_NextID++;
    object->m_ID = static_cast<std::int32_t>(id);
    m_Map[id] = object;
    return object->m_ID;
}

void kgObjectTable::AddRef(std::int32_t id)
{
    if (id == -1)
        return;
    auto it = m_Map.find(static_cast<std::uint32_t>(id));
    if (it == m_Map.end()) {
        krREPORT(krERR_FAILED, "Unable to add %s n\xC2\xB0 %d", m_pKindWord, id);
        return;
    }
    ++it->second->m_RefCount;
}

void kgObjectTable::Release(std::int32_t id)
{
    if (id == -1)
        return;
    auto it = m_Map.find(static_cast<std::uint32_t>(id));
    if (it != m_Map.end() && it->second->m_RefCount > 0)
        --it->second->m_RefCount;
}

kgTableObject* kgObjectTable::GetObject(std::int32_t id) const
{
    if (id == -1)
        return nullptr;
    auto it = m_Map.find(static_cast<std::uint32_t>(id));
    return it == m_Map.end() ? nullptr : it->second;
}

void kgObjectTable::Purge()
{
    // Deleting an object can drop the last reference of another object of the
    // same table (an object holding handles), so passes repeat until one
    // deletes nothing. A deletion only lowers counts (Release never removes an
    // entry), so the walk can go on past it.
    bool deleted = true;
    while (deleted) {
        deleted = false;
        for (auto it = m_Map.begin(); it != m_Map.end();) {
            if (it->second->m_RefCount != 0) {
                ++it;
                continue;
            }
            kgTableObject* object = it->second;
            it = m_Map.erase(it);
            m_pDeleter(object);
            deleted = true;
        }
    }
}

void kgObjectTable::DeleteAll()
{
    // Objects may release handles of this table while they are deleted; take
    // each out of the map before deleting it.
    while (!m_Map.empty()) {
        auto it = m_Map.begin();
        kgTableObject* object = it->second;
        m_Map.erase(it);
        m_pDeleter(object);
    }
}

void kgTableAddRef(kgObjectTable* table, std::int32_t id)
{
    if (table && id != -1)
        table->AddRef(id);
}

void kgTableRelease(kgObjectTable* table, std::int32_t id)
{
    if (table && id != -1)
        table->Release(id);
}
