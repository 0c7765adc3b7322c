// The state-set table: every render-state set by id, the current set that
// receives the following draw calls, the named default sets loaded at
// start-up, the list of global sets and the Censor set whose non-Free fields
// override every other set. Sets are reference counted through
// kgRenderStateID handles but never purged: a set stays in the table until
// the table is deleted.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"
#include "graph/kgEngineState.h"

class kgEngineDx8;

class kgEngineStateCtrl;

// The engine's state-set table; null while there is no engine.
kgEngineStateCtrl* kgStateTable();

class kgRenderStateID {
public:
    kgRenderStateID() = default;
    kgRenderStateID(const kgRenderStateID& other);
    kgRenderStateID& operator=(const kgRenderStateID& other);
    virtual ~kgRenderStateID();

    // Drops the current set and loads a new one from the file (its name is
    // the file's base name) into the table.
    void LoadFile(const char* path);
    void SetName(const char* name) const;
    // Makes this set the current one.
    void Use() const;
    void SetGlobal(bool global) const;
    void Release();
    bool operator==(const kgRenderStateID& other) const { return m_ID == other.m_ID; }

    std::int32_t GetID() const { return m_ID; }
    bool IsEmpty() const { return m_ID == -1; }
    // The set, or null for an empty handle.
    kgEngineState* GetState() const;

    std::int32_t m_ID = -1;
};

// The named sets, in the order of the table's handles.
enum kgNamedState : int {
    kgSTATE_SET_FONT,
    kgSTATE_SET_TEXTURE,
    kgSTATE_SET_TEXTURE_TWO_SIDED,
    kgSTATE_SET_TEXTURE_ALPHA,
    kgSTATE_SET_TEXTURE_ALPHA_TWO_SIDED,
    kgSTATE_SET_TEXTURE_LIGHTED,
    kgSTATE_SET_TEXTURE_LIGHTED_TWO_SIDED,
    kgSTATE_SET_TEXTURE_ALPHA_LIGHTED,
    kgSTATE_SET_TEXTURE_ALPHA_LIGHTED_TWO_SIDED,
    kgSTATE_SET_SHAPE,
    kgSTATE_SET_SHAPE_ALPHA,
    kgSTATE_SET_SHAPE_COLOR_2D,
    kgSTATE_SET_SHAPE_COLOR_ALPHA_2D,
    kgSTATE_SET_SHAPE_TEXTURE_2D,
    kgSTATE_SET_SHAPE_TEXTURE_ALPHA_2D,
    kgSTATE_SET_SKYBOX,
    kgSTATE_SET_COUNT
};

class kgEngineStateCtrl {
public:
    explicit kgEngineStateCtrl(kgEngineDx8& engine);
    // The engine that made the table.
    kgEngineDx8& GetEngine() const { return m_Engine; }
    virtual ~kgEngineStateCtrl();
    kgEngineStateCtrl(const kgEngineStateCtrl&) = delete;
    kgEngineStateCtrl& operator=(const kgEngineStateCtrl&) = delete;

    // Registers the render-state text commands with the interpreter.
    void RegisterCommands();

    std::int32_t Add(kgEngineState* set);
    void AddRef(std::int32_t id);
    void Release(std::int32_t id);
    void DeleteAll();
    kgEngineState* Get(std::int32_t id) const;
    kgEngineState* GetState(const kgRenderStateID& handle) const { return Get(handle.m_ID); }
    // Null while no set has been made current.
    kgEngineState* GetCurrentState() const { return Get(m_CurrentID); }
    std::int32_t GetCurrentID() const { return m_CurrentID; }
    void SetCurrent(const kgRenderStateID& handle) { m_CurrentID = handle.m_ID; }
    void SetGlobal(const kgRenderStateID& handle, bool global);
    void GetGlobalStates(std::vector<kgRenderStateID>& list) const { list = m_Global; }
    void SetName(const kgRenderStateID& handle, const char* name);
    // Loads the named sets from the folder; true when every state file was
    // read (a missing file still gives its set, with the defaults).
    bool LoadDefaultStates(const krString& folder);
    void ClearDrawLists();
    // Renders the set's recorded draw calls at once and empties its list;
    // nothing in immediate mode.
    void FlushState(const kgRenderStateID& handle);
    // The same for every set but the Censor set and sets without an id, in id
    // order; nothing in immediate mode.
    void FlushOthers();

    kgEngineState* GetCensor() const { return m_pCensor; }
    const kgRenderStateID& GetCensorID() const { return m_Censor; }
    const kgRenderStateID& GetNamed(kgNamedState which) const { return m_Named[which]; }
    int GetCount() const { return int(m_Map.size()); }

private:
    using Map = std::map<std::int32_t, kgEngineState*, std::less<std::int32_t>,
                         krMemSTLAllocator<std::pair<const std::int32_t, kgEngineState*>, krMEM_SLOT_GRAPH>>;
    Map m_Map;
    std::int32_t m_NextID = 0;
    std::int32_t m_CurrentID = -1;
    std::vector<kgRenderStateID> m_Global;
    kgRenderStateID m_Censor;
    kgEngineState* m_pCensor = nullptr;
    kgRenderStateID m_Named[kgSTATE_SET_COUNT];
    kgEngineDx8& m_Engine;
};
