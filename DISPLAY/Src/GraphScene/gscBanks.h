// The scene banks: the park display's shared graphics resources, each file
// loaded once however many elements use it. Meshes and textures by file
// name, render-state sets and materials by small integer keys. Each bank
// exists once while a park runs, reachable through its global pointer (null
// otherwise).
#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgMaterialCtrl.h"
#include "graph/kgTextureCtrl.h"

class kgMesh;
class kgSkeletonResource;

// Case-insensitive hash and equality of file names. Both also take a plain
// text, so a map can be searched by name without building a key string.
struct gscNameHash {
    using is_transparent = void;
    std::size_t operator()(const krString& name) const { return (*this)(name.GetText()); }
    std::size_t operator()(const char* name) const;
};
struct gscNameEqual {
    using is_transparent = void;
    bool operator()(const krString& a, const krString& b) const { return krString::EqualNoCase(a, b); }
    bool operator()(const krString& a, const char* b) const { return krString::StrCmpI(a.GetText(), b) == 0; }
    bool operator()(const char* a, const krString& b) const { return krString::StrCmpI(a, b.GetText()) == 0; }
};
template <class T>
using gscNameMap =
    std::unordered_map<krString, T, gscNameHash, gscNameEqual, krMemSTLAllocator<std::pair<const krString, T>>>;

using gscMeshList = std::vector<kgMesh*, krMemSTLAllocator<kgMesh*>>;
using gscBoneList = std::vector<std::int32_t, krMemSTLAllocator<std::int32_t>>;

class gscMeshBank {
public:
    gscMeshBank();
    ~gscMeshBank();
    gscMeshBank(const gscMeshBank&) = delete;
    gscMeshBank& operator=(const gscMeshBank&) = delete;

    // The mesh stored under the name, else the first mesh of the file built
    // with textures from the folder, coloured opaque white and stored (even
    // when the file could not be read: the mesh is then empty).
    kgMesh* GetMesh(const char* fileName, const char* textureFolder);
    // One mesh per mesh of the skin file, in file order; with a skeleton at
    // the first load also the bone index of each mesh's name (-1 when the
    // skeleton has no such bone), given through bones when asked for.
    gscMeshList* GetMeshList(const char* fileName, const char* textureFolder, const kgSkeletonResource* skeleton,
                             gscBoneList** bones);
    std::size_t GetMeshCount() const { return m_Meshes.size(); }

private:
    gscNameMap<kgMesh*> m_Meshes;
    gscNameMap<gscMeshList*> m_MeshLists;
    gscNameMap<gscBoneList*> m_BoneLists;
};

class gscTextureBank {
public:
    gscTextureBank();
    ~gscTextureBank();
    gscTextureBank(const gscTextureBank&) = delete;
    gscTextureBank& operator=(const gscTextureBank&) = delete;

    // A new handle on the texture stored under the name; a name not stored
    // yet is loaded (a missing file gives the engine's replacement image,
    // reported by the engine) and stored.
    kgTextureID GetTexture(const char* fileName);
    std::size_t GetCount() const { return m_Textures.size(); }

private:
    gscNameMap<kgTextureID> m_Textures;
};

class gscRSIDBank {
public:
    gscRSIDBank() = default;
    ~gscRSIDBank();
    gscRSIDBank(const gscRSIDBank&) = delete;
    gscRSIDBank& operator=(const gscRSIDBank&) = delete;

    // Reads the render-state file under the key; a key already loaded is
    // left as it is.
    void Load(std::int32_t key, const char* fileName);
    // The set under the key; null for a key never loaded.
    kgRenderStateID* Get(std::int32_t key);
    // Renders at once the calls recorded so far in the key's set.
    void Flush(std::int32_t key);
    std::size_t GetCount() const { return m_States.size(); }

private:
    std::map<std::int32_t, kgRenderStateID*, std::less<std::int32_t>,
             krMemSTLAllocator<std::pair<const std::int32_t, kgRenderStateID*>>>
        m_States;
};

class gscMaterialBank {
public:
    gscMaterialBank() = default;
    ~gscMaterialBank();
    gscMaterialBank(const gscMaterialBank&) = delete;
    gscMaterialBank& operator=(const gscMaterialBank&) = delete;

    // The material under the key; an empty handle is stored and returned for
    // a key never set.
    kgMaterialID& Get(std::int32_t key);
    void Set(std::int32_t key, const kgMaterialID& material);

private:
    std::map<std::int32_t, kgMaterialID, std::less<std::int32_t>,
             krMemSTLAllocator<std::pair<const std::int32_t, kgMaterialID>>>
        m_Materials;
};

extern gscMeshBank* g_pMeshBank;
extern gscTextureBank* g_pTextureBank;
extern gscRSIDBank* g_pRSIDBank;
extern gscMaterialBank* g_pMaterialBank;

// The texture bank's lifetime (the park scene starts and stops it).
void gscStartTextureBank();
void gscStopTextureBank();
