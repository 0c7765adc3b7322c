// The engine's shared-object pattern. Each kind of graphics object that user
// code shares (viewports, cameras, materials, textures, lights, vertex
// buffers) lives in a table owned by the engine, keyed by an integer id that
// the table hands out in sequence and never reuses. User code holds ID
// handles: small value objects that carry the id and count as one reference.
// An object whose count has fallen to 0 stays in its table until the table's
// purge (once a second in the frame cycle) deletes it.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "core/krGlobals.h"
#include "core/krMem.h"
#include "core/krMemSTL.h"

class kgEngineDx8;

// The engine a table was given when it was made, found through the table's
// accessor; null while there is no table (no engine).
template <class Table, auto Accessor>
kgEngineDx8* kgTableEngine()
{
    Table* table = static_cast<Table*>(Accessor());
    return table ? &table->GetEngine() : nullptr;
}

// The two fields of the pattern every table object carries.
struct kgTableObject {
    std::int32_t m_ID = -1;      // -1 until the object is added to a table
    std::int32_t m_RefCount = 1; // the reference of the handle that creates it
};

class kgObjectTable {
public:
    // Deletes one object of the table's kind (destructor, then its memory
    // back to the memory manager).
    using Deleter = void (*)(kgTableObject* object);

    // kindWord names the kind in the failed-reference message
    // ("Unable to add <kindWord> n° <id>").
    kgObjectTable(const char* kindWord, Deleter deleter);
    virtual ~kgObjectTable();
    kgObjectTable(const kgObjectTable&) = delete;
    kgObjectTable& operator=(const kgObjectTable&) = delete;

    // Stores the object under the next id, writes the id into it and returns
    // it. The object keeps its reference count. -1 for a null object.
    std::int32_t Add(kgTableObject* object);
    // One more reference; -1 is ignored; an unknown id is reported.
    void AddRef(std::int32_t id);
    // One reference less, never below 0; -1 and unknown ids are ignored.
    // Never deletes.
    void Release(std::int32_t id);
    // The object stored under the id; null for -1 or an unknown id.
    kgTableObject* GetObject(std::int32_t id) const;
    // Deletes every object whose count is 0.
    void Purge();
    // Deletes every object whatever its count.
    void DeleteAll();

    int GetCount() const { return static_cast<int>(m_Map.size()); }
    std::uint32_t GetNextID() const { return m_NextID; }

private:
    using Map =
        std::unordered_map<std::uint32_t, kgTableObject*, std::hash<std::uint32_t>, std::equal_to<std::uint32_t>,
                           krMemSTLAllocator<std::pair<const std::uint32_t, kgTableObject*>, krMEM_SLOT_GRAPH>>;
    Map m_Map;
    std::uint32_t m_NextID = 0;
    const char* m_pKindWord;
    Deleter m_pDeleter;
};

// Reference bookkeeping of the handles: a null table (no engine) or the id -1
// touches nothing.
void kgTableAddRef(kgObjectTable* table, std::int32_t id);
void kgTableRelease(kgObjectTable* table, std::int32_t id);

// The handle pattern: an id (-1 for an empty handle) that counts as one
// reference in the table the getter names. Copies add a reference,
// assignment moves the reference, destruction drops it unless the library has
// shut down or the engine is gone. The kind's handle class derives from this
// and adds its own operations.
template <kgObjectTable* (*TableOf)()>
class kgIDHandle {
public:
    kgIDHandle() = default;
    kgIDHandle(const kgIDHandle& other) : m_ID(other.m_ID) { kgTableAddRef(TableOf(), m_ID); }
    kgIDHandle& operator=(const kgIDHandle& other)
    {
        if (this == &other || other.m_ID == m_ID)
            return *this;
        kgTableRelease(TableOf(), m_ID);
        m_ID = other.m_ID;
        kgTableAddRef(TableOf(), m_ID);
        return *this;
    }
    virtual ~kgIDHandle()
    {
        if (!g_bShutdown)
            kgTableRelease(TableOf(), m_ID);
    }

    std::int32_t GetID() const { return m_ID; }
    bool IsEmpty() const { return m_ID == -1; }
    bool operator==(const kgIDHandle& other) const { return m_ID == other.m_ID; }

protected:
    // Drops the current reference and takes the new object (count 1) into the
    // table; the handle becomes empty when there is no object or no table.
    void Adopt(kgTableObject* object, kgObjectTable::Deleter deleter)
    {
        kgObjectTable* table = TableOf();
        kgTableRelease(table, m_ID);
        m_ID = -1;
        if (!object)
            return;
        if (!table) {
            deleter(object);
            return;
        }
        m_ID = table->Add(object);
    }
    // The handle's reference goes and the handle becomes empty.
    void ReleaseID()
    {
        kgTableRelease(TableOf(), m_ID);
        m_ID = -1;
    }
    kgTableObject* GetObject() const
    {
        kgObjectTable* table = TableOf();
        return table ? table->GetObject(m_ID) : nullptr;
    }

    std::int32_t m_ID = -1;
};
