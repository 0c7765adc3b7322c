// The model resource that loads a list of import meshes: built for the mesh
// kind it reads static meshes (cache ".mesh"), built for the skin kind skinned
// meshes (cache ".skin"). The list belongs to the caller, who sets it before
// Load.
#pragma once
#include <cstdint>

#include "graph/kgImportMesh.h"
#include "graph/kgModelResource.h"

constexpr std::uint32_t kgMODEL_KIND_MESH = 0x12345678u;
constexpr std::uint32_t kgMODEL_KIND_SKIN = 0x02468ACEu;

class kgVMeshXMdl : public kgModelResource {
public:
    // The mesh or the skin kind; any other id is reported and works as a
    // resource of the "mesh" extension with that id.
    explicit kgVMeshXMdl(std::uint32_t kindId);

    void SetList(kgImportMeshList* list) { m_pList = list; }
    kgImportMeshList* GetList() const { return m_pList; }

    // Empties every mesh of the list; the list keeps its length.
    void Clear() override;
    bool WriteBinary(krStream& stream) override;
    bool ReadBinary(krBinaryReader& reader, const krString& directory) override;
    // A flex scene ("flx", any case) is read and converted into the list
    // (emptied first); any other source goes to the .x readers.
    bool LoadText(const char* sourcePath) override;

    // The .x readers of static and skinned meshes.
    bool LoadXMesh(const char* sourcePath);
    bool LoadXSkin(const char* sourcePath);

private:
    kgImportMeshList* m_pList = nullptr;
};
