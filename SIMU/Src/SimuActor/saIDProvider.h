// Registry of the park's persistent objects: hands out ids unique across all
// kinds and finds an object again from its id (save games store ids).
#pragma once
#include <cstdint>
#include <functional>
#include <map>

#include "core/krMemSTL.h"

// Base of every object the registry holds (grid objects, attractions,
// elements, buildings). A look-up of a saved id casts down from it with
// dynamic_cast, so an id naming an object of another kind (a damaged save)
// finds nothing instead of a wrongly typed object.
class saIDObject {
public:
    saIDObject() = default;
    saIDObject(const saIDObject&) = default;
    saIDObject& operator=(const saIDObject&) = default;
    virtual ~saIDObject() = default;
};

class saIDProvider {
public:
    // Largest id the registry accepts or hands out: ids are stored as signed
    // 32-bit values, so an id must stay positive.
    static constexpr std::uint32_t kMaxID = 0x7FFFFFFEu;

    // Allocates the registry and stores it in g_pIDProvider (null when the
    // allocation fails).
    static void Create();
    // Removes every entry, frees the registry and clears the pointer.
    static void Destroy();

    // Registers the object under a new id and returns the id; 0 (reported)
    // when every id is in use.
    std::uint32_t NewID(saIDObject* object);
    // The object registered under the id, or null. Asking never adds an
    // entry.
    saIDObject* Get(std::uint32_t id) const;
    // The object under the id when it is a T, otherwise null.
    template <class T>
    T* Find(std::uint32_t id) const
    {
        return dynamic_cast<T*>(Get(id));
    }
    // Sets the entry of the id to the object and keeps later ids past it.
    // Id 0 and ids above kMaxID (a corrupt save: negative or out of range)
    // are refused with a report and false.
    bool Register(std::uint32_t id, saIDObject* object);
    // The object under the id is gone: Get answers null from now on. The id
    // stays used, so NewID never hands it out again before Clear.
    void Remove(std::uint32_t id);
    // Removes the entry only while it still names this object.
    void Remove(std::uint32_t id, const saIDObject* object);
    // Removes every entry; the next id is 1 again.
    void Clear();

    std::uint32_t GetNextID() const { return m_NextID; }
    std::size_t GetEntryCount() const { return m_Map.size(); }

private:
    // The lowest id in 1..kMaxID without an entry, 0 when there is none.
    std::uint32_t FindUnusedID() const;

    using Map = std::map<std::uint32_t, saIDObject*, std::less<std::uint32_t>,
                         krMemSTLAllocator<std::pair<const std::uint32_t, saIDObject*>>>;
    std::uint32_t m_NextID = 1;
    Map m_Map;
};

extern saIDProvider* g_pIDProvider;

// The object a saved id names when it is a T; null for an id of 0 or below
// (none, or a damaged save), without a registry, or for an object of
// another kind.
template <class T>
T* saFindSaved(std::int32_t id)
{
    return id > 0 && g_pIDProvider ? g_pIDProvider->Find<T>(static_cast<std::uint32_t>(id)) : nullptr;
}
