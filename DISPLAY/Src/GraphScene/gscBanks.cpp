/*
 * Keeps one stored copy of meshes, textures, render-state sets and materials, so that a repeated
 * request gets the stored object in place of a second load. The name-keyed banks turn the name
 * into a krString key, look it up, and on a miss load, store and return the result. Meshes, their
 * lists and the state sets are raw pointers that the banks delete in their destructors, so callers
 * borrow them and must drop them before the bank goes. Textures and materials are held as handles
 * by value.
 */
#include "DISPLAY/Src/GraphScene/gscBanks.h"

#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgImportMesh.h"
#include "graph/kgMesh.h"
#include "graph/kgSkeletonResource.h"

gscMeshBank* g_pMeshBank = nullptr;
gscTextureBank* g_pTextureBank = nullptr;
gscRSIDBank* g_pRSIDBank = nullptr;
gscMaterialBank* g_pMaterialBank = nullptr;

namespace {
constexpr int kBanksSlot = krMEM_SLOT_GRAPH;
constexpr std::size_t kBuckets = 193;

// A null name becomes the empty text, so calls with null share one entry with calls for an empty
// name.
krString Key(const char* name) { return krString(name ? name : ""); }
} // namespace

// Must agree with gscNameEqual: two names it calls equal need the same hash, or a find would miss
// the stored entry. "Sea.TGA" and "sea.tga" hash alike, for example.
std::size_t gscNameHash::operator()(const char* name) const
{
    // FNV-1a over the lower-cased name: names that compare equal without
    // regard to case land in the same bucket.
    std::uint32_t h = 2166136261u;
    for (const char* p = name ? name : ""; *p; ++p) {
        char c = *p;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        // The cast to an unsigned byte stops characters above 127 from being sign-extended into
        // the upper bits. The product wraps modulo 2^32, as this hash expects.
        h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return h;
}

// ---------------------------------------------------------------------------
// gscMeshBank

gscMeshBank::gscMeshBank() : m_Meshes(kBuckets), m_MeshLists(kBuckets), m_BoneLists(kBuckets) {}

gscMeshBank::~gscMeshBank()
{
    for (auto& entry : m_Meshes)
        if (entry.second)
            krDELETE(entry.second);
    for (auto& entry : m_MeshLists) {
        if (!entry.second)
            continue;
        // The bank owns the meshes as well as the list holding them, so the meshes go first, while
        // the list can still be walked.
        for (kgMesh* mesh : *entry.second)
            if (mesh)
                krDELETE(mesh);
        krDELETE(entry.second);
    }
    for (auto& entry : m_BoneLists)
        if (entry.second)
            krDELETE(entry.second);
}

kgMesh* gscMeshBank::GetMesh(const char* fileName, const char* textureFolder)
{
    const krString key = Key(fileName);
    auto it = m_Meshes.find(key);
    if (it != m_Meshes.end())
        return it->second;
    kgMesh* mesh = krNEW(krMEM_SLOT_GRAPH_MESHES, kgMesh);
    kgImportMeshList meshes;
    if (mesh && fileName && LoadMeshFile(meshes, fileName, 0) && !meshes.empty()) {
        mesh->Build(meshes[0], textureFolder);
        mesh->SetMaterialColor(kgColor(0xFFFFFFFFu));
    }
    // Stored whether or not the file loaded, so a bad name costs one attempt. The key is the file
    // name alone: the texture folder counts only on the call that loads the mesh.
    m_Meshes.emplace(key, mesh);
    return mesh;
}

gscMeshList* gscMeshBank::GetMeshList(const char* fileName, const char* textureFolder,
                                      const kgSkeletonResource* skeleton, gscBoneList** bones)
{
    const krString key = Key(fileName);
    auto it = m_MeshLists.find(key);
    if (it == m_MeshLists.end()) {
        gscMeshList* list = krNEW(kBanksSlot, gscMeshList);
        kgImportMeshList meshes;
        const bool loaded = fileName && LoadSkinFile(meshes, fileName, 0);
        // Bone indices are worked out only while the file is being loaded. If the first call for a
        // name has no skeleton, a later call with one finds the mesh list stored and gets null
        // through bones.
        gscBoneList* boneList = skeleton ? krNEW(kBanksSlot, gscBoneList) : nullptr;
        if (list && loaded) {
            for (const kgImportMesh& source : meshes) {
                kgMesh* mesh = krNEW(krMEM_SLOT_GRAPH_MESHES, kgMesh);
                if (mesh) {
                    mesh->Build(source, textureFolder);
                    mesh->SetMaterialColor(kgColor(0xFFFFFFFFu));
                }
                // Pushed even when the allocation gave null, so that entry i of the mesh list and
                // entry i of the bone list stand for the same mesh of the file.
                list->push_back(mesh);
                if (boneList) {
                    std::uint32_t index = 0;
                    boneList->push_back(skeleton->FindBone(source.m_Name, index) ? std::int32_t(index) : -1);
                }
            }
        }
        it = m_MeshLists.emplace(key, list).first;
        if (boneList) {
            auto b = m_BoneLists.find(key);
            if (b == m_BoneLists.end())
                m_BoneLists.emplace(key, boneList);
            else
                krDELETE(boneList);
        }
    }
    // Looked up separately from the load, so a repeat call without a skeleton still gets the bone
    // list made at the first load.
    if (bones) {
        auto b = m_BoneLists.find(key);
        *bones = b == m_BoneLists.end() ? nullptr : b->second;
    }
    return it->second;
}

// ---------------------------------------------------------------------------
// gscTextureBank

gscTextureBank::gscTextureBank() : m_Textures(kBuckets) {}
gscTextureBank::~gscTextureBank() { m_Textures.clear(); }

kgTextureID gscTextureBank::GetTexture(const char* fileName)
{
    const krString key = Key(fileName);
    auto it = m_Textures.find(key);
    if (it != m_Textures.end())
        return it->second;
    kgTextureID texture;
    texture.SetImage(key.GetText(), 0, 0);
    m_Textures.emplace(key, texture);
    return texture;
}

void gscStartTextureBank()
{
    if (!g_pTextureBank)
        g_pTextureBank = krNEW(kBanksSlot, gscTextureBank);
}

void gscStopTextureBank()
{
    // Clearing the pointer after the delete makes a second stop harmless and lets
    // gscStartTextureBank create a new bank.
    if (g_pTextureBank)
        krDELETE(g_pTextureBank);
    g_pTextureBank = nullptr;
}

// ---------------------------------------------------------------------------
// gscRSIDBank

gscRSIDBank::~gscRSIDBank()
{
    for (auto& entry : m_States)
        if (entry.second)
            krDELETE(entry.second);
}

void gscRSIDBank::Load(std::int32_t key, const char* fileName)
{
    auto it = m_States.find(key);
    if (it != m_States.end() && it->second)
        return;
    kgRenderStateID* state = krNEW(kBanksSlot, kgRenderStateID);
    if (state && fileName)
        state->LoadFile(fileName);
    // Assigned through operator[] because the key may already hold a null pointer, which the check
    // above lets through for another try; emplace would keep that null.
    m_States[key] = state;
}

kgRenderStateID* gscRSIDBank::Get(std::int32_t key)
{
    auto it = m_States.find(key);
    return it == m_States.end() ? nullptr : it->second;
}

void gscRSIDBank::Flush(std::int32_t key)
{
    kgRenderStateID* state = Get(key);
    // The engine the state set was made in.
    kgEngineDx8* engine = kgTableEngine<kgEngineStateCtrl, &kgStateTable>();
    // A key not loaded, an empty set or a missing engine turns the flush into a no-op.
    if (state && !state->IsEmpty() && engine)
        engine->FlushRenderState(*state);
}

// ---------------------------------------------------------------------------
// gscMaterialBank

gscMaterialBank::~gscMaterialBank() { m_Materials.clear(); }

// The reference stays valid while other keys are added, since std::map does not move its elements.
// Writing through it changes the stored material.
kgMaterialID& gscMaterialBank::Get(std::int32_t key) { return m_Materials[key]; }

void gscMaterialBank::Set(std::int32_t key, const kgMaterialID& material) { m_Materials[key] = material; }
