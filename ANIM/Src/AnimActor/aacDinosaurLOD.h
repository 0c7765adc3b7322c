// One detail level of a dinosaur: the skinned mesh morphed from the allele
// models of its limb groups, posed by the animator's shared pose, textured by
// a texture selector (skin pattern on stage 0, health-state overlay on stage
// 1), with the need billboard and, at level 0, the adornments hung on the
// skeleton's dummy bones.
#pragma once
#include <cstdint>
#include <vector>

#include "ANIM/Src/AnimManager/anmGenotypeTranslator.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "core/krMemSTL.h"
#include "graph/kgMaterialCtrl.h"
#include "graph/kgMesh.h"
#include "graph/kgTextureCtrl.h"
#include "math/kmMatrix.h"

class gacDinosaurBillboard;
class gacDinosaurSkin;
class gscComponentMesh;
class gscDinosaurElement;
class kgRenderTextureID;
class kgSkeletonPose;
class kgSkeletonResource;
class saDinosaur;

using aacMatrixList = kgImportVector<kmMatrix>;

// The skinned mesh of a level, with its per-batch texture and state lists
// open to the selector.
class aacSkinMesh : public kgSkinMesh {
public:
    // The stage's texture list cut or grown to one entry, which becomes the
    // texture.
    void SetStageTexture(std::uint32_t stage, const kgTextureID& texture);
    void SetAllRenderStates(const kgRenderStateID& state);
    std::size_t GetStageTextureCount(std::uint32_t stage) const
    {
        return stage == 0 ? m_Textures0.size() : m_Textures1.size();
    }
};

class aacDinosaurTexSelector {
public:
    static constexpr const char* kEmptyTexture = "DATA\\graphics\\TEXTURES\\actors\\elements_sup\\bonus\\empty.tga";

    aacDinosaurTexSelector(const gacDinosaurSkin* skin, aacSkinMesh* mesh, saDinosaur* dinosaur);
    ~aacDinosaurTexSelector() = default;

    void Update();
    void Refresh();
    void ApplyTextureMatrix() const;
    void SetTexture(std::uint32_t stage, const kgTextureID& texture);
    void SetSpecial(bool special);

    std::int32_t GetState() const { return m_State; }
    bool IsSpecial() const { return m_bSpecial; }
    const kgTextureID& GetStateTexture(std::int32_t j) const { return m_StateTextures[j]; }

    // The stage-1 texture matrix of a special texture: (u, v) to
    // (0.5 u + 0.5, 0.5 v + 0.5).
    static kmMatrix SpecialTextureMatrix();

private:
    void ShowHealthState();

    std::int32_t m_State = 0;
    kgTextureID m_Pattern;
    aacSkinMesh* m_pMesh;
    bool m_bSpecial = false;
    saDinosaur* m_pDinosaur;
    kgTextureID m_StateTextures[3];
};

class aacAdornement {
public:
    aacAdornement(kgMesh* mesh, const kmMatrix& local, std::uint32_t tint);
    ~aacAdornement();
    aacAdornement(const aacAdornement&) = delete;
    aacAdornement& operator=(const aacAdornement&) = delete;

    void SetBone(const kmMatrix* boneMatrix) { m_pBoneMatrix = boneMatrix; }
    void Transform(gscGraphicContext& context);
    void Draw(gscGraphicContext& context);

    bool IsTinted() const { return !m_Substitutes.empty(); }
    const kgImportVector<kgMaterialID>& GetSubstitutes() const { return m_Substitutes; }
    gscComponentMesh* GetElement() const { return m_pElement; }

    // Whether a mesh's materials carry the tint marker (a specular of opaque
    // pure red on any one of them).
    static bool IsTintable(const kgMesh& mesh);

private:
    const kmMatrix* m_pBoneMatrix = nullptr;
    kgImportVector<kgMaterialID> m_Substitutes;
    gscComponentMesh* m_pElement = nullptr;
};

class aacDinosaurLOD : public gscElement {
public:
    aacDinosaurLOD(const anmAnimatorSetup& setup, const kgSkeletonResource& skeleton, kgSkeletonPose* pose,
                   gscDinosaurElement* element, const aacMatrixList* blended, const gacDinosaurSkin* skin,
                   std::int32_t level);
    ~aacDinosaurLOD() override;

    void Update(float dt) override;
    void UpdateVisible(float dt) override;
    void Transform(gscGraphicContext& context) override;
    void Refresh() override;
    void Draw(gscGraphicContext& context) override;
    void Pick(gscGraphicContext& context, gscPickHits& hits) override;

    void AddAdornment(kgMesh* mesh, std::int32_t point, const kmMatrix& local);
    void SetAdornmentBone(std::int32_t point, const kmMatrix* boneMatrix);
    // Draws this level alone, under a white ambient light, into the render
    // texture through the context's camera, on a transparent background;
    // the viewport current before is current again afterwards.
    void DrawIntoTexture(kgRenderTextureID& texture, gscGraphicContext& context, std::int32_t width,
                         std::int32_t height);

    std::uint32_t GetTint() const { return m_Tint; }
    aacSkinMesh& GetMesh() { return m_Mesh; }
    aacDinosaurTexSelector* GetSelector() const { return m_pSelector; }
    gacDinosaurBillboard* GetBillboard() const { return m_pBillboard; }
    aacAdornement* GetAdornment(std::int32_t point) const { return m_Adornments[point]; }
    std::int32_t GetHeadBone() const { return m_HeadBone; }
    std::int32_t GetLevel() const { return m_Level; }
    std::uint32_t GetTriangleCount() const { return m_TriangleCount; }

private:
    gscDinosaurElement* m_pElement;
    std::int32_t m_HeadBone = -1;
    std::uint32_t m_Tint = 0xFFFFFFFFu;
    aacSkinMesh m_Mesh;
    kgSkeletonPose* m_pPose;
    aacDinosaurTexSelector* m_pSelector = nullptr;
    gacDinosaurBillboard* m_pBillboard = nullptr;
    aacAdornement* m_Adornments[35] = {};
    std::int32_t m_Level;
    std::uint32_t m_TriangleCount = 0;
};
