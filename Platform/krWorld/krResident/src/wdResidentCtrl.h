// The resident registry: owns every registered resident, hands out ids,
// keeps a reference count per id, creates residents by class from their
// prototypes, creates the world's root and destroys residents, at once or
// through a queue flushed at fixed points of the game.
#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/krMemSTL.h"
#include "krResident/src/rsResidentID.h"

class rsResident;

struct wdResidentEntry {
    std::int32_t m_ID;
    // Number of handles that hold the id; it never destroys anything.
    std::int32_t m_RefCount;
    // Owned; null after a destroy that deleted it.
    rsResident* m_pResident;
};

class wdResidentCtrl {
public:
    // Registry states: before the first registry, while one exists, after
    // it is gone. Handles consult it.
    static constexpr int kStateNone = 0;
    static constexpr int kStateAlive = 1;
    static constexpr int kStateGone = 2;

    // Makes the shared empty child list and sets g_pResidentCtrl.
    wdResidentCtrl();
    // Releases the live handles, deletes every resident still held (without
    // Unregister), then the registry is gone.
    virtual ~wdResidentCtrl();
    wdResidentCtrl(const wdResidentCtrl&) = delete;
    wdResidentCtrl& operator=(const wdResidentCtrl&) = delete;

    // Creates the root of the world: a 3-D tree resident under id 0, named
    // "World". Called once, right after construction.
    void CreateWorld();
    // Creates a resident of the class from its prototype, registers it under
    // the next id with its default name and calls its SetID; the new id, or
    // -1 (reported) when the class has no prototype.
    std::int32_t Create(std::int32_t classID);
    // Enters an existing resident under the next id; the caller names it and
    // calls its SetID.
    std::int32_t Register(rsResident* resident);
    // The resident of an id, or null.
    rsResident* Get(std::int32_t id) const;
    // Reference counting; nothing for id 0 or an id without entry.
    void AddRef(std::int32_t id);
    void Release(std::int32_t id);
    // Queues an id for the next flush.
    void DestroyLater(std::int32_t id);
    // Unregisters and destroys every queued resident, ids queued meanwhile
    // included.
    void FlushDestroyed();
    // Removes a registration and, when asked, deletes the resident.
    void Destroy(std::int32_t id, bool deleteResident);

    // The reference count of an id, -1 when it has no entry.
    std::int32_t GetRefCount(std::int32_t id) const;
    // The handles of the registered residents, in registration order.
    const rsResidentIDList& GetLiveList() const { return m_Live; }

    static int GetState() { return s_State; }
    static bool IsAlive();
    // The id the next resident will get. Ids are never reused in a run.
    static std::int32_t GetNextID() { return s_NextID; }
    // Starts the numbering of a fresh run, for tests that build worlds of
    // their own; refused (false) while a registry exists.
    static bool RestartIDs();
    // The empty list that residents without children answer (an empty list
    // of its own when no registry exists).
    static const rsResidentIDList& GetEmptyChildList();

private:
    struct IDHash {
        std::size_t operator()(std::int32_t id) const { return static_cast<std::uint32_t>(id); }
    };
    using EntryMap = std::unordered_map<std::int32_t, wdResidentEntry, IDHash, std::equal_to<std::int32_t>,
                                        krMemSTLAllocator<std::pair<const std::int32_t, wdResidentEntry>>>;
    using IDQueue = std::vector<std::int32_t, krMemSTLAllocator<std::int32_t>>;

    void Enter(rsResident* resident, std::int32_t id);
    wdResidentEntry* Find(std::int32_t id);

    EntryMap m_Entries;
    rsResidentIDList m_Live;
    IDQueue m_DestroyQueue;
    rsResidentIDList* m_pEmptyChildren = nullptr;

    static int s_State;
    static std::int32_t s_NextID;
};

extern wdResidentCtrl* g_pResidentCtrl;
