#include "graph/kgEngineStateCtrl.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "Port/d3d8/D3D8.h"
#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "core/krGlobals.h"
#include "core/krInstruction.h"
#include "core/krMem.h"
#include "graph/kgEngineDrawCallCtrl.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgObjectTable.h"
#include "graph/kgVertexCtrl.h"

namespace {

kgEngineDx8* StateEngine() { return kgTableEngine<kgEngineStateCtrl, &kgStateTable>(); }

} // namespace

namespace {

// The sets each table read from a file, by path. The table never deletes a
// set whose last handle is gone (it stays until the table goes), so a
// handle loading the same file again takes such a set back instead of
// adding one more: a park opened again and again would otherwise grow the
// table by its whole set of state files each time.
struct LoadedSet {
    const kgEngineStateCtrl* m_pTable;
    std::string m_Path;
    std::int32_t m_ID;
};

// Never destroyed: the engine may outlive the program's static objects (it
// goes with the globals' destroy list at exit), and its table still looks here.
std::vector<LoadedSet>& LoadedSets()
{
    static std::vector<LoadedSet>* s_pSets = new std::vector<LoadedSet>;
    return *s_pSets;
}

} // namespace

// ---------------------------------------------------------------- handle

kgRenderStateID::kgRenderStateID(const kgRenderStateID& other) : m_ID(other.m_ID)
{
    if (kgEngineStateCtrl* table = kgStateTable())
        table->AddRef(m_ID);
}

kgRenderStateID& kgRenderStateID::operator=(const kgRenderStateID& other)
{
    if (this == &other || other.m_ID == m_ID)
        return *this;
    kgEngineStateCtrl* table = kgStateTable();
    if (table)
        table->Release(m_ID);
    m_ID = other.m_ID;
    if (table)
        table->AddRef(m_ID);
    return *this;
}

kgRenderStateID::~kgRenderStateID()
{
    if (!g_bShutdown)
        if (kgEngineStateCtrl* table = kgStateTable())
            table->Release(m_ID);
}

void kgRenderStateID::Release()
{
    if (!g_bShutdown)
        if (kgEngineStateCtrl* table = kgStateTable())
            table->Release(m_ID);
    m_ID = -1;
}

void kgRenderStateID::LoadFile(const char* path)
{
    Release();
    kgEngineStateCtrl* table = kgStateTable();
    if (!table)
        return;
    const std::string key = path ? path : "";
    for (const LoadedSet& loaded : LoadedSets()) {
        if (loaded.m_pTable != table || loaded.m_Path != key)
            continue;
        kgEngineState* released = table->Get(loaded.m_ID);
        if (released && released->m_RefCount == 0) {
            released->m_RefCount = 1;
            m_ID = loaded.m_ID;
            return;
        }
    }
    kgEngineState* set = krNEW(krMEM_SLOT_GRAPH, kgEngineState);
    if (!set)
        return;
    set->LoadFile(path);
    m_ID = table->Add(set);
    LoadedSets().push_back(LoadedSet{table, key, m_ID});
}

void kgRenderStateID::SetName(const char* name) const
{
    if (kgEngineStateCtrl* table = kgStateTable())
        table->SetName(*this, name);
}

void kgRenderStateID::Use() const
{
    if (kgEngineStateCtrl* table = kgStateTable())
        table->SetCurrent(*this);
}

void kgRenderStateID::SetGlobal(bool global) const
{
    if (kgEngineStateCtrl* table = kgStateTable())
        table->SetGlobal(*this, global);
}

kgEngineState* kgRenderStateID::GetState() const
{
    kgEngineStateCtrl* table = kgStateTable();
    return table ? table->Get(m_ID) : nullptr;
}

// ---------------------------------------------------------------- text commands

namespace {

// The set the keyword commands write into. Nothing ever selects one, so the
// commands are accepted and change nothing.
std::int32_t s_SelectedSet = -1;

void StateSelect(const krStringList&) {}

void StateCommand(const krStringList& words)
{
    kgEngineStateCtrl* table = kgStateTable();
    if (kgEngineState* set = table ? table->Get(s_SelectedSet) : nullptr)
        set->ReadLine(words);
}

const krInstructionEntry kStateCommands[] = {
    {"kgStateSelect", &StateSelect, 1, 1, ""},         {"kgStateFillMode", &StateCommand, 1, 1, ""},
    {"kgStateCullMode", &StateCommand, 1, 1, ""},      {"kgStateShadeMode", &StateCommand, 1, 1, ""},
    {"kgStateClip", &StateCommand, 1, 1, ""},          {"kgStateZbuffer", &StateCommand, 1, 1, ""},
    {"kgStateZbufferWrite", &StateCommand, 1, 1, ""},  {"kgStateZBufferFunc", &StateCommand, 1, 1, ""},
    {"kgStateZBufferBias", &StateCommand, 1, 1, ""},   {"kgStateAlphaBlend", &StateCommand, 1, 1, ""},
    {"kgStateAlphaTest", &StateCommand, 1, 1, ""},     {"kgStateAlphaTestRef", &StateCommand, 1, 1, ""},
    {"kgStateAlphaTestFunc", &StateCommand, 1, 1, ""}, {"kgStateFog", &StateCommand, 1, 1, ""},
    {"kgStateFogDistStart", &StateCommand, 1, 1, ""},  {"kgStateFogDistEnd", &StateCommand, 1, 1, ""},
    {"kgStateFogDistColor", &StateCommand, 1, 1, ""},  {"kgStateLight", &StateCommand, 1, 1, ""},
    {"kgStateColorVertex", &StateCommand, 1, 1, ""},   {"kgStateNormalizeNormals", &StateCommand, 1, 1, ""},
    {"kgStateSpecular", &StateCommand, 1, 1, ""},      {"krEndOfList", nullptr, 0, 0, ""},
};

} // namespace

// ---------------------------------------------------------------- table

kgEngineStateCtrl::kgEngineStateCtrl(kgEngineDx8& engine) : m_Engine(engine) {}

kgEngineStateCtrl::~kgEngineStateCtrl()
{
    // The handles the table holds point into the table itself: forget them
    // before the sets go.
    m_Global.clear();
    m_Censor.m_ID = -1;
    for (kgRenderStateID& named : m_Named)
        named.m_ID = -1;
    m_pCensor = nullptr;
    DeleteAll();
}

void kgEngineStateCtrl::RegisterCommands()
{
    if (g_pInstruction)
        g_pInstruction->RegisterTable(kStateCommands);
}

std::int32_t kgEngineStateCtrl::Add(kgEngineState* set)
{
    if (!set)
        return -1;
    const std::int32_t id = m_NextID++;
    set->m_ID = id;
    m_Map[id] = set;
    return id;
}

void kgEngineStateCtrl::AddRef(std::int32_t id)
{
    if (id == -1)
        return;
    kgEngineState* set = Get(id);
    if (!set) {
        krREPORT(krERR_FAILED, "Unable to add EngineState n\xC2\xB0 %d", id);
        return;
    }
    ++set->m_RefCount;
}

void kgEngineStateCtrl::Release(std::int32_t id)
{
    kgEngineState* set = Get(id);
    if (set && set->m_RefCount > 0)
        --set->m_RefCount;
}

void kgEngineStateCtrl::DeleteAll()
{
    std::vector<LoadedSet>& loaded = LoadedSets();
    for (std::size_t i = loaded.size(); i-- > 0;)
        if (loaded[i].m_pTable == this)
            loaded.erase(loaded.begin() + static_cast<std::ptrdiff_t>(i));
    while (!m_Map.empty()) {
        auto it = m_Map.begin();
        kgEngineState* set = it->second;
        m_Map.erase(it);
        if (set == m_pCensor)
            m_pCensor = nullptr;
        krDELETE(set);
    }
    m_CurrentID = -1;
}

kgEngineState* kgEngineStateCtrl::Get(std::int32_t id) const
{
    if (id == -1)
        return nullptr;
    auto it = m_Map.find(id);
    return it == m_Map.end() ? nullptr : it->second;
}

void kgEngineStateCtrl::SetGlobal(const kgRenderStateID& handle, bool global)
{
    if (global) {
        m_Global.push_back(handle);
        return;
    }
    for (auto it = m_Global.begin(); it != m_Global.end(); ++it) {
        if (*it == handle) {
            m_Global.erase(it);
            return;
        }
    }
}

void kgEngineStateCtrl::SetName(const kgRenderStateID& handle, const char* name)
{
    if (kgEngineState* set = GetState(handle))
        set->m_Name.Assign(name ? name : "");
}

bool kgEngineStateCtrl::LoadDefaultStates(const krString& folder)
{
    std::string dir = folder.GetText();
    if (dir.empty() || (dir.back() != '/' && dir.back() != '\\'))
        dir += '/';
    bool allRead = true;
    auto load = [&](kgRenderStateID& handle, const char* file) {
        const std::string path = dir + file;
        if (!krFileFunc::Exists(krString(path.c_str()), true))
            allRead = false;
        handle.LoadFile(path.c_str());
    };
    load(m_Censor, "Censor.ini");
    m_pCensor = GetState(m_Censor);
    struct Row {
        kgNamedState m_Which;
        const char* m_pFile;
    };
    static const Row kLoaded[] = {
        {kgSTATE_SET_SKYBOX, "Skybox.ini"},
        {kgSTATE_SET_TEXTURE, "Texture.ini"},
        {kgSTATE_SET_TEXTURE_LIGHTED, "TextureLighted.ini"},
        {kgSTATE_SET_TEXTURE_ALPHA, "TextureAlpha.ini"},
        {kgSTATE_SET_TEXTURE_ALPHA_LIGHTED, "TextureAlphaLighted.ini"},
        {kgSTATE_SET_SHAPE, "Shape.ini"},
        {kgSTATE_SET_SHAPE_ALPHA, "ShapeAlpha.ini"},
        {kgSTATE_SET_SHAPE_COLOR_2D, "ShapeColor2D.ini"},
        {kgSTATE_SET_SHAPE_COLOR_ALPHA_2D, "ShapeColorAlpha2D.ini"},
        {kgSTATE_SET_SHAPE_TEXTURE_2D, "ShapeTexture2D.ini"},
        {kgSTATE_SET_SHAPE_TEXTURE_ALPHA_2D, "ShapeTextureAlpha2D.ini"},
        {kgSTATE_SET_FONT, "Font.ini"},
    };
    for (const Row& row : kLoaded)
        load(m_Named[row.m_Which], row.m_pFile);
    struct TwoSided {
        kgNamedState m_Which;
        const char* m_pFile;
        const char* m_pName;
    };
    static const TwoSided kTwoSided[] = {
        {kgSTATE_SET_TEXTURE_ALPHA_TWO_SIDED, "TextureAlpha.ini", "TextureAlphaTwoSided"},
        {kgSTATE_SET_TEXTURE_TWO_SIDED, "Texture.ini", "TextureTwoSided"},
        {kgSTATE_SET_TEXTURE_ALPHA_LIGHTED_TWO_SIDED, "TextureAlphaLighted.ini", "TextureAlphaLightedTwoSided"},
        {kgSTATE_SET_TEXTURE_LIGHTED_TWO_SIDED, "TextureLighted.ini", "TextureLightedTwoSided"},
    };
    for (const TwoSided& row : kTwoSided) {
        load(m_Named[row.m_Which], row.m_pFile);
        m_Named[row.m_Which].SetName(row.m_pName);
        if (kgEngineState* set = GetState(m_Named[row.m_Which]))
            set->m_CullMode = kgSTATE_CULL_BOTH;
    }
    static const kgNamedState kGlobal[] = {kgSTATE_SET_TEXTURE,
                                           kgSTATE_SET_TEXTURE_TWO_SIDED,
                                           kgSTATE_SET_TEXTURE_ALPHA,
                                           kgSTATE_SET_TEXTURE_ALPHA_TWO_SIDED,
                                           kgSTATE_SET_TEXTURE_LIGHTED,
                                           kgSTATE_SET_TEXTURE_LIGHTED_TWO_SIDED,
                                           kgSTATE_SET_TEXTURE_ALPHA_LIGHTED,
                                           kgSTATE_SET_TEXTURE_ALPHA_LIGHTED_TWO_SIDED,
                                           kgSTATE_SET_SHAPE,
                                           kgSTATE_SET_SHAPE_ALPHA};
    for (kgNamedState which : kGlobal)
        SetGlobal(m_Named[which], true);
    return allRead;
}

void kgEngineStateCtrl::ClearDrawLists()
{
    for (auto& entry : m_Map)
        entry.second->m_DrawCount = 0;
}

void kgEngineStateCtrl::FlushState(const kgRenderStateID& handle)
{
    if (m_Engine.IsImmediateDraw())
        return;
    if (kgEngineState* set = GetState(handle)) {
        set->Flush();
        set->m_DrawCount = 0;
    }
}

void kgEngineStateCtrl::FlushOthers()
{
    if (m_Engine.IsImmediateDraw())
        return;
    for (auto& entry : m_Map) {
        kgEngineState* set = entry.second;
        if (set->m_ID == -1 || set == m_pCensor)
            continue;
        set->Flush();
        set->m_DrawCount = 0;
    }
}

// ---------------------------------------------------------------- the set's flush

void kgEngineState::Apply()
{
    kgEngineStateCtrl* table = kgStateTable();
    Apply(StateEngine() ? StateEngine()->GetDevice() : nullptr, table ? table->GetCensor() : nullptr);
}

namespace {

// The value a state takes when the set is flushed: the censor's when it sets
// one, the set's own otherwise.
std::int32_t Effective(const kgEngineState& set, const kgEngineState* censor, std::int32_t kgEngineState::*field)
{
    return censor && censor->*field != kgSTATE_FREE ? censor->*field : set.*field;
}

} // namespace

bool kgEngineState::IsOrderFree(const kgEngineState* censor) const
{
    // Only a comparison that keeps the nearer of two surfaces hides the
    // order; Always, Equal and NotEqual let a later call cover an earlier one
    // wherever they meet.
    const std::int32_t compare = Effective(*this, censor, &kgEngineState::m_ZFunc);
    return Effective(*this, censor, &kgEngineState::m_AlphaBlend) == kgSTATE_NO &&
           Effective(*this, censor, &kgEngineState::m_ZBuffer) == kgSTATE_YES &&
           Effective(*this, censor, &kgEngineState::m_ZWrite) == kgSTATE_YES && compare >= kgSTATE_CMP_LESS &&
           compare <= kgSTATE_CMP_GREATEREQUAL;
}

bool kgEngineState::DrawsOnScreen(kgEngineDrawCallCtrl& calls) const
{
    for (std::int32_t i = 0; i < m_DrawCount; ++i) {
        const kgEngineDrawCall* call = calls.GetCall(static_cast<std::uint32_t>(m_pDrawList[i]));
        if (!call)
            continue;
        const kgVB* vb = call->GetVIB().IsEmpty() ? call->GetVB().GetVB() : call->GetVIB().GetVB();
        if (vb && (vb->m_FVF & port::D3DFVF_POSITION_MASK) == port::D3DFVF_XYZRHW)
            return true;
    }
    return false;
}

void kgEngineState::SortByTextureAndGeometry(kgEngineDrawCallCtrl& calls)
{
    // Calls of the same textures, material and buffers side by side: the
    // device then binds each texture and buffer, and sets each material, once. Ties keep the order of recording,
    // and the sort works in place (no allocation while drawing).
    auto less = [&calls](std::int32_t a, std::int32_t b) {
        const kgEngineDrawCall* x = calls.GetCall(static_cast<std::uint32_t>(a));
        const kgEngineDrawCall* y = calls.GetCall(static_cast<std::uint32_t>(b));
        if (!x || !y)
            return a < b;
        const std::int32_t kx[5] = {x->GetTexture(0).GetID(), x->GetTexture(1).GetID(), x->GetMaterial().GetID(),
                                    x->GetVIB().GetID(), x->GetVB().GetID()};
        const std::int32_t ky[5] = {y->GetTexture(0).GetID(), y->GetTexture(1).GetID(), y->GetMaterial().GetID(),
                                    y->GetVIB().GetID(), y->GetVB().GetID()};
        for (int i = 0; i < 5; ++i)
            if (kx[i] != ky[i])
                return kx[i] < ky[i];
        return a < b;
    };
    std::sort(m_pDrawList, m_pDrawList + m_DrawCount, less);
}

void kgEngineState::Flush()
{
    if (m_DrawCount == 0)
        return;
    kgEngineStateCtrl* table = kgStateTable();
    if (table) {
        kgRenderStateID self;
        self.m_ID = m_ID;
        table->SetCurrent(self);
        self.m_ID = -1;
    }
    Apply();
    // a stage the set does not use never keeps the texture of an earlier call
    port::IDirect3DDevice8* device = StateEngine() ? StateEngine()->GetDevice() : nullptr;
    for (int stage = m_StagesInUse; stage < 2 && device; ++stage)
        device->SetTexture(port::DWORD(stage), nullptr);
    // Each call after the first sends only what differs from the one before.
    kgEngineDrawCallCtrl* calls = StateEngine() ? StateEngine()->GetDrawCallCtrl() : nullptr;
    if (!calls)
        return;
    // Screen-space calls stand at the depth their caller gives them, and
    // siblings share one: at equal depth the later call covers the earlier
    // (a widget's hovered child, the second of two overlapping pictures), so
    // their order is the picture. 3-D geometry meets at one depth only where
    // surfaces coincide.
    if (IsOrderFree(table ? table->GetCensor() : nullptr) && !DrawsOnScreen(*calls))
        SortByTextureAndGeometry(*calls);
    // Runs of calls that differ only in world matrix and geometry (after the
    // sort, a crowd's meshes of one skin, a fence's wall sections) go to the
    // device as one draw.
    for (std::int32_t i = 0; i < m_DrawCount;) {
        const std::int32_t previous = i == 0 ? -1 : m_pDrawList[i - 1];
        const std::int32_t merged = calls->RenderMerged(m_pDrawList + i, m_DrawCount - i, previous, m_StagesInUse);
        if (merged > 0) {
            i += merged;
            continue;
        }
        calls->Render(m_pDrawList[i], previous, m_StagesInUse);
        ++i;
    }
}
