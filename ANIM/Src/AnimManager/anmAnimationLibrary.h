// The dinosaurs' shared resources, loaded once from the model caches: one
// allele model per name of the translation file (skeleton and a skinned mesh
// at three levels of detail) and, per body family, its 51 animation slots
// resampled against one reference skeleton.
#pragma once
#include <cstdint>
#include <vector>

#include "ANIM/Src/AnimManager/anmGenotypeTranslator.h"
#include "core/krMemSTL.h"
#include "core/krString.h"
#include "graph/kgImportMesh.h"
#include "graph/kgSkeletonResource.h"

class anmAnimationLibrary;
class kgQuatAnim;

class anmModelData {
public:
    // Loads "<root>Graphics/Actors/Dinos/<name>/<name>.skel" and the three
    // levels "_lod1" to "_lod3" (.skin for the skinning, .mesh for the
    // shape), cache files only. Missing files are reported by the loaders;
    // the model then stays empty.
    anmModelData(const anmAnimationLibrary& library, const char* name, const void* key);
    ~anmModelData() = default;
    anmModelData(const anmModelData&) = delete;
    anmModelData& operator=(const anmModelData&) = delete;

    // Level loading on its own (the skin and mesh cache names): the last
    // mesh of the skin file with skin bones, with the positions, texture
    // coordinates, normals and colours of the first mesh of the mesh file,
    // and bind offsets recomputed from the skeleton. False (reported) when
    // nothing usable was read or the two files disagree on the vertex count.
    static bool LoadLevel(kgImportMesh& level, const kgSkeletonResource& skeleton, const char* skinFile,
                          const char* meshFile);

    // Whether the skeleton and every level were read.
    bool IsComplete() const { return m_bComplete; }

    krString m_Name;
    const void* m_pKey = nullptr;
    kgSkeletonResource m_Skeleton;
    kgImportMesh m_Meshes[anmLEVEL_COUNT];

private:
    bool m_bComplete = false;
};

class anmFamilyAnimationData {
public:
    // Loads "<root>Graphics/Actors/Dinos/Animations/<family>/<family>_<A>.anim"
    // for every animation name A (slot = its position), resampled at 30 Hz
    // with the root "Bip01" against the reference skeleton. Names beyond the
    // 51 slots are reported and ignored.
    anmFamilyAnimationData(const kgSkeletonResource& reference, const anmAnimationLibrary& library,
                           const char* familyName, const krStringList& animationNames);
    ~anmFamilyAnimationData();
    anmFamilyAnimationData(const anmFamilyAnimationData&) = delete;
    anmFamilyAnimationData& operator=(const anmFamilyAnimationData&) = delete;

    kgQuatAnim* const* GetAnimations() const { return m_Animations; }
    kgQuatAnim* GetAnimation(std::int32_t slot) const
    {
        return slot >= 0 && slot < anmANIMATION_SLOTS ? m_Animations[slot] : nullptr;
    }
    std::int32_t GetLoadedCount() const;
    const krString& GetName() const { return m_Name; }

private:
    krString m_Name;
    kgQuatAnim* m_Animations[anmANIMATION_SLOTS] = {};
};

class anmAnimationLibrary {
public:
    explicit anmAnimationLibrary(const char* dataRoot);
    ~anmAnimationLibrary();
    anmAnimationLibrary(const anmAnimationLibrary&) = delete;
    anmAnimationLibrary& operator=(const anmAnimationLibrary&) = delete;

    void LoadModels(const krStringList& names);
    void LoadFamilies(const kgSkeletonResource& reference, const krStringList& familyNames,
                      const krStringList& animationNames);
    // The first model whose name equals the given one ignoring case (and
    // whose key is the given one); null when none.
    anmModelData* FindModel(const char* name, const void* key = nullptr) const;
    // Null for an index outside the list.
    anmFamilyAnimationData* GetFamily(std::int32_t index) const;
    std::int32_t GetFamilyCount() const { return std::int32_t(m_Families.size()); }
    std::int32_t GetModelCount() const { return std::int32_t(m_Models.size()); }
    anmModelData* GetModel(std::int32_t index) const { return m_Models[std::size_t(index)]; }

    const krString& GetDataRoot() const { return m_DataRoot; }
    const krString& GetTextureFolder() const { return m_TextureFolder; }

private:
    krString m_DataRoot;
    krString m_TextureFolder;
    std::vector<anmFamilyAnimationData*, krMemSTLAllocator<anmFamilyAnimationData*>> m_Families;
    std::vector<anmModelData*, krMemSTLAllocator<anmModelData*>> m_Models;
};
