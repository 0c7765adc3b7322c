// The leaves of the scene trees that draw static meshes: a mesh element
// shows one mesh of a list, chosen by index (frames and states of people and
// animals); a component mesh shows one mesh. Both apply the context's
// texture and render-state overrides while they draw, always restoring the
// shared mesh's own lists, and answer the pick pass with a ray test.
#pragma once
#include <cstdint>
#include <vector>

#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "graph/kgImportMesh.h"
#include "graph/kgMaterialCtrl.h"

class kgMesh;
class kgSkeletonResource;

// Draws a mesh with the stack top (times the element's own world matrix when
// given) and the context's overrides; the materials, when given, replace the
// mesh's own per batch.
void gscDrawMeshWithOverrides(gscGraphicContext& context, kgMesh& mesh, const kmMatrix* ownWorld,
                              const kgImportVector<kgMaterialID>* materials = nullptr);
// The pick ray through the context's cursor moved into the space of the
// stack top, tested against the mesh; appends {owner, stack-top position} on
// a hit. The element's own world matrix is not applied.
bool gscPickMesh(gscGraphicContext& context, kgMesh& mesh, gscElement* owner, gscPickHits& hits);

class gscMeshElement : public gscElement {
public:
    gscMeshElement() = default;
    ~gscMeshElement() override = default;

    void AddMesh(const char* fileName, const char* textureFolder);
    void AddMeshPointer(kgMesh* mesh);
    void AddMeshList(const char* fileName, const char* textureFolder, const kgSkeletonResource* skeleton,
                     gscBoneList** bones);
    void SetIndex(std::int32_t index) { m_Index = index; }
    std::int32_t GetIndex() const { return m_Index; }
    std::size_t GetMeshCount() const { return m_Meshes.size(); }
    // The mesh the element draws now, or null.
    kgMesh* GetCurrentMesh() const { return Current(); }

    void Update(float) override {}
    void UpdateVisible(float) override {}
    void Refresh() override {}
    void Draw(gscGraphicContext& context) override;
    void Pick(gscGraphicContext& context, gscPickHits& hits) override;

private:
    kgMesh* Current() const;

    std::int32_t m_Index = -1;
    gscMeshList m_Meshes;
};

class gscComponentMesh : public gscElement {
public:
    gscComponentMesh(const char* fileName, const char* textureFolder);
    explicit gscComponentMesh(kgMesh* mesh) : m_pMesh(mesh) {}
    ~gscComponentMesh() override = default;

    void Update(float) override {}
    void UpdateVisible(float) override {}
    void Refresh() override {}
    void Draw(gscGraphicContext& context) override;
    void Pick(gscGraphicContext& context, gscPickHits& hits) override;
    // Draws with these materials in place of the mesh's own (null: its own).
    void DrawWithMaterials(gscGraphicContext& context, const kgImportVector<kgMaterialID>* materials);

    kgMesh* GetMesh() const { return m_pMesh; }

private:
    kgMesh* m_pMesh = nullptr;
};
